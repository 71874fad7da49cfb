#pragma once

// The remote-method hosting of the scanner app: devices authenticate with the shared password,
// each device has at most one live session (a worker thread owning the session's API object),
// and the HTTP calls "POST /datasnap/rest/TDataSnapOrvellMobile/<Method>" reach it.

#include "mobileserver/ExecutantPendar.h"
#include "platform/web/HttpTransport.h"
#include "platform/web/WebSettings.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

#include <memory>
#include <mutex>

namespace zr {

class SessionStore;
class TLimitareLogin;

// One call as the transport hands it over.
struct TCererePendar {
    QString Cale;          // the request path
    QByteArray Autorizare; // the Authorization header
    QByteArray Sesiune;    // the session header ("dssession=<id>"), empty on the first call
    QByteArray Corp;
    QString Adresa; // the device's address, for the login throttle
};

struct TRaspunsPendar {
    int Status = 200;
    QByteArray Corp;
    QByteArray Sesiune; // the session header to send back
};

class TDataModuleDSServer {
public:
    // ASetari: sessions (cap, idle time-out, reaper, temp folder); AParola: the shared password.
    TDataModuleDSServer(const WebServerSettings& ASetari, const QString& AParola,
                        TFabricaExecutantPendar AFabrica);
    ~TDataModuleDSServer();
    TDataModuleDSServer(const TDataModuleDSServer&) = delete;
    TDataModuleDSServer& operator=(const TDataModuleDSServer&) = delete;

    // Serves one call. Thread-safe: the HTTP threads call it at once; a session's calls run one
    // at a time on its worker.
    TRaspunsPendar Trateaza(const TCererePendar& ACerere);

    // The prefix (case-sensitive) and the password (compared in constant time).
    bool UserAuthenticate(const QString& AUser, const QString& AParola) const;
    static QString DeviceIdFromUserName(const QString& AUser);
    void SetDeviceSession(const QString& ADevice, const QString& ASesiune);
    QString GetDeviceSession(const QString& ADevice) const;
    int NumarSesiuni() const;
    // The throttle of the devices' password and of badges (shared with the pages; not owned) and
    // the server log that gets each refusal. Set before the server starts.
    void SetLimitare(TLimitareLogin* ALimitare, std::function<void(const QString&)> AJurnal);

private:
    // False (and the refusal logged) when the throttle makes this attempt wait.
    bool PermisDeLimitare(const QString& AAdresa, const QString& ACont, const QString& AActiune,
                          const QString& ACod);
    void Jurnal(const QString& AText) const;

    TLimitareLogin* FLimitare = nullptr;
    std::function<void(const QString&)> FJurnal;
    QString FParola;
    TFabricaExecutantPendar FFabrica;
    std::unique_ptr<SessionStore> FSesiuni;
    mutable std::mutex FMonitor;         // guards FSessionsIDs and FDispozitive
    QMap<QString, QString> FSessionsIDs; // device -> its live session
    QMap<QString, QString> FDispozitive; // session -> its device
};

// The HTTP side of the remote-method server: the kit's transport, TLS when a certificate is set.
class TServerApiPendar {
public:
    TServerApiPendar(const WebServerSettings& ASetari, TDataModuleDSServer& AModul);
    ~TServerApiPendar();
    TServerApiPendar(const TServerApiPendar&) = delete;
    TServerApiPendar& operator=(const TServerApiPendar&) = delete;

    // Binds and serves; false when the port cannot be bound.
    bool start();
    void stop();
    int port() const;
    bool tls() const;

private:
    TDataModuleDSServer& FModul;
    std::unique_ptr<HttpTransport> FTransport;
};

} // namespace zr
