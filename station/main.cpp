// ZROrvell_Client: the station program of one production station.
#include "platform/RegionalSettings.h"
#include "station/MainFormZROrvell_Client.h"

#include <QApplication>
#include <QtDebug>

#include <exception>

namespace {

// The last net under every event: a failure that escaped its handler is logged and the station
// keeps running, since a worker at a station has nobody to restart it.
class AplicatieStatie : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* AReceiver, QEvent* AEvent) override {
        try {
            return QApplication::notify(AReceiver, AEvent);
        } catch (const std::exception& e) {
            qCritical("station: unhandled failure: %s", e.what());
        } catch (...) {
            qCritical("station: unhandled failure");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    // Without it every local date-time reads the zone file again.
    qputenv("TZ", ":/etc/localtime");
    AplicatieStatie app(argc, argv);
    zr::RegionalSettings::current() = zr::RegionalSettings::fromSystemLocale();
    zr::TFormZROrvell f;
    f.show();
    return app.exec();
}
