// ZROrvell_Pendar17: the hand-held scanner app. Files delivered in "StartUp" beside the program
// reach the home folder before anything else reads it.
#include "mobileapp/widgets/Main.h"
#include "mobileapp/LimbaPendar.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZROrvell_Pendar17"));
    zr::CopiazaStartUp(QCoreApplication::applicationDirPath() + QStringLiteral("/StartUp/"),
                       QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + u'/');
    zr::TMainForm form;
    form.show();
    return app.exec();
}
