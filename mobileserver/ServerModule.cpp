/*
 * Reads the server's settings from the machine's registry and turns their text into checked
 * numbers. Text that is not a number falls back to a default, while a number out of range raises
 * ERangeError and so ends the whole reading.
 */
#include "mobileserver/ServerModule.h"

#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <limits>

namespace zr {

namespace {

constexpr int kMajor = 17, kMinor = 1, kRelease = 61;
constexpr int kPortImplicit = 57000;
constexpr int kTimeoutImplicitMinute = 10;

} // namespace

QString TitluServerModule() {
    return QStringLiteral("ZROrvell PendarSrv %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRelease);
}

// Empty text gives 57000 and " 8080 " gives 8080; 0 is accepted and returned as it is.
int PortPendarSrvDinText(const QString& AText) {
    bool ok = false;
    const qlonglong n = AText.trimmed().toLongLong(&ok);
    if (!ok)
        return kPortImplicit;
    if (n < 0 || n > 65535)
        throw ERangeError(QStringLiteral("PortPendarSrv %1 is not a port (0..65535)").arg(n));
    return static_cast<int>(n);
}

int SessionTimeoutMsDinText(const QString& AText) {
    bool ok = false;
    qlonglong minute = AText.trimmed().toLongLong(&ok);
    // No time-out would end every browser session at once.
    if (!ok || minute <= 0)
        minute = kTimeoutImplicitMinute;
    // Checked before multiplying, because the result must fit an int: 35791 minutes pass, 35792
    // raise.
    if (minute > std::numeric_limits<qint32>::max() / 60000)
        throw ERangeError(
            QStringLiteral("PendarSrv_SessionTimeout %1 overflows in milliseconds").arg(minute));
    return static_cast<int>(minute * 60000);
}

TSetariServerModule CitesteSetariServerModule() {
    TSetariServerModule s;
    Registry r(RegistryRoot::LocalMachine);
    // When the key cannot be opened, the settings keep the values they were constructed with and
    // neither parser runs.
    if (!r.OpenKeyReadOnly(kCheieRegistryZROrvell))
        return s;
    s.PortPendarSrv = PortPendarSrvDinText(r.ReadString(QStringLiteral("PortPendarSrv")));
    s.SessionTimeoutMs = SessionTimeoutMsDinText(r.ReadString(QStringLiteral("PendarSrv_SessionTimeout")));
    s.Parola = r.ReadString(QStringLiteral("PendarSrv_Parola"));
    s.Conexiuni = CitesteSetariConexiuniSesiuni(QStringLiteral("PendarSrv"), kMaxConexiuniPendarSrv);
    return s;
}

} // namespace zr
