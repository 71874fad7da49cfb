#pragma once

#include "platform/web/HttpTransport.h"
#include "platform/web/WebSessionStore.h"
#include "platform/web/WebSettings.h"

#include <QJsonObject>
#include <QString>

#include <memory>

namespace zr {

// The HTTP side of a web program. Routes:
//   GET  /, /<file>          the program's and the kit's static files (no session needed)
//   POST /api/session         opens a session: {"token", "actions"}; 503 beyond the cap
//   POST /api/event           {event, control, params} with header X-ZR-Session: {"actions"}
//   POST /api/poll            keeps nothing alive; {"actions": []} or a restart
//   POST /api/close           the page goes away (body: the token)
//   GET  /api/file/<name>     a file of the session's folder, with header X-ZR-Session
// An unknown or ended session is answered with the "restart" action.
class WebServer {
public:
    WebServer(const WebServerSettings& settings, WebSessionFactory factory, WebLogger logger = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Binds and serves; false when the port cannot be bound (taken by another program too).
    bool start();
    void stop();
    int port() const;
    bool tls() const;
    SessionStore& sessions() { return *m_sessions; }

    static constexpr const char* kSessionHeader = "X-ZR-Session";

private:
    void route(std::shared_ptr<const HttpRequest> req, HttpResponder respond);
    HttpResponse handle(const HttpRequest& req);
    HttpResponse openSession(const HttpRequest& req);
    void event(const HttpRequest& req, HttpResponder respond);
    HttpResponse sessionFile(const HttpRequest& req, const QString& name);
    HttpResponse staticFile(const QByteArray& rawPath) const;
    WebRequest requestOf(const HttpRequest& req) const;
    HttpResponse answer(const WebReply& reply, QJsonObject body) const;
    void log(const QString& text) const;

    WebServerSettings m_settings;
    WebLogger m_logger;
    std::unique_ptr<SessionStore> m_sessions;
    std::unique_ptr<HttpTransport> m_transport;
};

// The transport's part of a server's settings.
HttpTransportSettings transportSettings(const WebServerSettings& settings);

// The content type of a static file by its extension; "application/octet-stream" when unknown.
const char* contentTypeOf(const QString& fileName);

} // namespace zr
