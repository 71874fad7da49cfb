#pragma once

#include "platform/web/WebSessionStore.h"
#include "platform/web/WebSettings.h"

#include <QString>

#include <memory>
#include <thread>

namespace httplib {
class Server;
}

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

    // Binds and serves on a thread of its own; false when the port cannot be bound.
    bool start();
    void stop();
    int port() const { return m_port; }
    bool tls() const { return m_tls; }
    SessionStore& sessions() { return *m_sessions; }

    static constexpr const char* kSessionHeader = "X-ZR-Session";

private:
    void routes();
    void log(const QString& text) const;

    WebServerSettings m_settings;
    WebLogger m_logger;
    std::unique_ptr<SessionStore> m_sessions;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_tls = false;
};

// The content type of a static file by its extension; "application/octet-stream" when unknown.
const char* contentTypeOf(const QString& fileName);

} // namespace zr
