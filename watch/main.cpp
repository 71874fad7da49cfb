// ZROrvell_Watch: the office's view of the production.
#include "watch/MainFormZROrvell_Watch.h"

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZROrvell_Watch"));
    const auto w = zr::PornesteWatch();
    // A null window means the start has already ended, so the process returns 1 and no event loop
    // runs.
    if (!w)
        return 1;
    return QApplication::exec();
}
