// ZROrvell_Client: the station program of one production station.
#include "platform/RegionalSettings.h"
#include "station/MainFormZROrvell_Client.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Without it every local date-time reads the zone file again.
    qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    zr::RegionalSettings::current() = zr::RegionalSettings::fromSystemLocale();
    zr::TFormZROrvell f;
    f.show();
    return app.exec();
}
