#pragma once

// What the mobile server reads once when its service starts: its title, the browser pages'
// port and session time-out, and the devices' shared password, from the machine's settings.

#include "foundation/BugetConexiuni.h"

#include <QString>

namespace zr {

struct TSetariServerModule {
    int PortPendarSrv = 57000;
    int SessionTimeoutMs = 600000; // the browser sessions' idle time-out
    QString Parola;                // the devices' shared remote-method password
    // "PendarSrv_MaxDbConnections" (default 30), "PendarSrv_DbIdleMinutes", "PendarSrv_SessionMaxHours".
    TSetariConexiuniSesiuni Conexiuni{kMaxConexiuniPendarSrv};
};

// "ZROrvell PendarSrv 17.1.61".
QString TitluServerModule();

// A port above 65535 or below 0 raises ERangeError; so does a time-out whose milliseconds
// overflow 32 bits. A missing or non-numeric value, and a time-out of 0 or below, give the
// default.
int PortPendarSrvDinText(const QString& AText);
int SessionTimeoutMsDinText(const QString& AText);

// From the key "\SOFTWARE\Brendlor\ZROrvell" of the machine's settings.
TSetariServerModule CitesteSetariServerModule();

} // namespace zr
