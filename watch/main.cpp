// ZROrvell_Watch: the office's view of the production.
#include "watch/MainFormZROrvell_Watch.h"

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZROrvell_Watch"));
    zr::TFormZROrvell_Watch w;
    if (!w.FormShow())
        return 1;
    w.show();
    return QApplication::exec();
}
