// ZROrvell_Client: the station program of one production station.
#include "foundation/ZRConnection.h"
#include "platform/RegionalSettings.h"
#include "platform/Registry.h"
#include "station/MainFormZROrvell_Client.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Without it every local date-time reads the zone file again.
    qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    zr::RegionalSettings::current() = zr::RegionalSettings::fromSystemLocale();
    zr::TServiciiStatie servicii;
    {
        // Serial devices the system does not list (udev links, pseudo-terminals), comma separated.
        zr::Registry reg(zr::RegistryRoot::CurrentUser);
        if (reg.OpenKeyReadOnly(zr::kCheieRegistryVeche))
            servicii.PorturiSuplimentare =
                reg.ReadString(QStringLiteral("PorturiSuplimentare")).split(u',', Qt::SkipEmptyParts);
    }
    zr::TFormZROrvell f(servicii);
    f.show();
    return app.exec();
}
