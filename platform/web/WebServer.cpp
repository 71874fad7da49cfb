#include "platform/web/WebServer.h"

#include "platform/web/WebCookies.h"
#include "platform/web/WebSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace zr {

namespace {

QString fromStd(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void sendJson(httplib::Response& res, const QJsonObject& o, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    res.set_content(body.constData(), static_cast<size_t>(body.size()), "application/json; charset=utf-8");
}

void sendRestart(httplib::Response& res) {
    WebActions a;
    a.restart();
    sendJson(res, {{QStringLiteral("actions"), a.list()}});
}

// Plain relative paths only: no "..", no hidden names, no backslashes.
bool safeRelativePath(const QString& path) {
    if (path.isEmpty() || path.size() > 256 || path.contains(u'\\') || path.startsWith(u'/'))
        return false;
    for (const QString& part : path.split(u'/')) {
        if (part.isEmpty() || part.startsWith(u'.'))
            return false;
        for (QChar c : part)
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') || c.unicode() > 127)
                return false;
    }
    return true;
}

} // namespace

const char* contentTypeOf(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    static const std::pair<const char*, const char*> types[] = {{"html", "text/html; charset=utf-8"},
                                                                {"js", "text/javascript; charset=utf-8"},
                                                                {"mjs", "text/javascript; charset=utf-8"},
                                                                {"css", "text/css; charset=utf-8"},
                                                                {"json", "application/json"},
                                                                {"png", "image/png"},
                                                                {"jpg", "image/jpeg"},
                                                                {"jpeg", "image/jpeg"},
                                                                {"gif", "image/gif"},
                                                                {"svg", "image/svg+xml"},
                                                                {"ico", "image/x-icon"},
                                                                {"wav", "audio/wav"},
                                                                {"mp3", "audio/mpeg"},
                                                                {"ogg", "audio/ogg"},
                                                                {"pdf", "application/pdf"},
                                                                {"txt", "text/plain; charset=utf-8"},
                                                                {"woff", "font/woff"},
                                                                {"woff2", "font/woff2"}};
    for (const auto& [e, t] : types)
        if (ext == QLatin1String(e))
            return t;
    return "application/octet-stream";
}

WebServer::WebServer(const WebServerSettings& settings, WebSessionFactory factory, WebLogger logger)
    : m_settings(settings), m_logger(std::move(logger)) {
    m_settings.keepAliveSeconds = clampKeepAliveSeconds(m_settings.keepAliveSeconds);
    if (m_settings.tempFolder.isEmpty())
        m_settings.tempFolder = QDir::tempPath() + QStringLiteral("/zrweb");
    m_sessions = std::make_unique<SessionStore>(m_settings, std::move(factory), m_logger);
    m_tls = !m_settings.certificateFile.isEmpty() && !m_settings.keyFile.isEmpty();
    if (m_tls)
        m_server =
            std::make_unique<httplib::SSLServer>(QFile::encodeName(m_settings.certificateFile).constData(),
                                                 QFile::encodeName(m_settings.keyFile).constData());
    else
        m_server = std::make_unique<httplib::Server>();
    routes();
}

WebServer::~WebServer() {
    stop();
    m_sessions.reset();
}

void WebServer::log(const QString& text) const {
    if (m_logger)
        m_logger(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

bool WebServer::start() {
    if (m_tls && !static_cast<httplib::SSLServer&>(*m_server).is_valid()) {
        log(QStringLiteral("the certificate or its key cannot be read"));
        return false;
    }
    const std::string host = m_settings.bindAddress.toStdString();
    if (m_settings.port == 0) {
        m_port = m_server->bind_to_any_port(host);
        if (m_port <= 0)
            return false;
    } else {
        if (!m_server->bind_to_port(host, m_settings.port))
            return false;
        m_port = m_settings.port;
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that is already listening.
    while (!m_server->is_running())
        std::this_thread::yield();
    return true;
}

void WebServer::stop() {
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

void WebServer::routes() {
    httplib::Server& s = *m_server;
    const int threads = qMax(2, m_settings.threads);
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    // Answers are small and written in pieces: without it Nagle's rule and the peer's delayed
    // acknowledgement hold each answer back by tens of milliseconds.
    s.set_tcp_nodelay(true);
    s.set_keep_alive_timeout(m_settings.keepAliveSeconds);
    s.set_keep_alive_max_count(static_cast<size_t>(qMax(1, m_settings.keepAliveMaxRequests)));
    s.set_read_timeout(m_settings.readTimeoutSeconds);
    s.set_write_timeout(m_settings.readTimeoutSeconds);
    s.set_payload_max_length(m_settings.maxPayload);
    s.set_default_headers({
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' blob: data:; media-src 'self' blob:; style-src 'self' "
         "'unsafe-inline'; connect-src 'self' ws: wss:; frame-src 'self' blob:; frame-ancestors 'none'"},
    });

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (addressAllowed(m_settings.whiteList, fromStd(req.remote_addr)))
            return httplib::Server::HandlerResponse::Unhandled;
        res.status = 403;
        res.set_content("This address may not use the server.", "text/plain; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            log(QString::fromUtf8(x.what()));
        } catch (...) {
            log(QStringLiteral("unknown error in a request"));
        }
        res.status = 500;
        res.set_content("Internal error", "text/plain");
    });

    const auto requestOf = [](const httplib::Request& req) {
        WebRequest r;
        r.remoteAddress = normaliseAddress(fromStd(req.remote_addr));
        r.cookies = parseCookieHeader(QByteArray::fromStdString(req.get_header_value("Cookie")));
        return r;
    };
    const auto answer = [this](httplib::Response& res, const WebReply& reply, QJsonObject body) {
        for (WebCookie c : reply.cookies) {
            c.secure = c.secure || m_tls;
            res.set_header("Set-Cookie", formatSetCookie(c).toStdString());
        }
        body.insert(QStringLiteral("actions"), reply.actions.list());
        sendJson(res, body);
    };
    const auto sessionOf = [this](const httplib::Request& req) {
        return m_sessions->find(fromStd(req.get_header_value(kSessionHeader)));
    };

    s.Post("/api/session", [this, requestOf, answer](const httplib::Request& req, httplib::Response& res) {
        WebReply reply;
        const std::shared_ptr<WebSession> session = m_sessions->create(requestOf(req), reply);
        if (!session) {
            res.set_header("Retry-After", "30");
            sendJson(res, {{QStringLiteral("error"), QStringLiteral("The server is busy; try again later.")}},
                     503);
            return;
        }
        answer(res, reply, {{QStringLiteral("token"), session->info().token}});
    });

    s.Post("/api/event",
           [this, requestOf, answer, sessionOf](const httplib::Request& req, httplib::Response& res) {
               const std::shared_ptr<WebSession> session = sessionOf(req);
               if (!session)
                   return sendRestart(res);
               const std::optional<WebEvent> ev = parseWebEvent(QByteArray::fromStdString(req.body));
               if (!ev) {
                   sendJson(res, {{QStringLiteral("error"), QStringLiteral("Not an event")}}, 400);
                   return;
               }
               session->touch();
               const WebRequest request = requestOf(req);
               WebReply reply;
               const WebEvent& e = *ev;
               if (!session->call([&](WebSessionHandler& h, WebReply& r) { h.event(e, request, r); }, reply))
                   return sendRestart(res);
               if (reply.endSession) {
                   m_sessions->end(session->info().token, SessionEnd::LoggedOut);
                   reply.actions.restart();
               }
               answer(res, reply, {});
           });

    s.Post("/api/poll", [sessionOf](const httplib::Request& req, httplib::Response& res) {
        if (!sessionOf(req))
            return sendRestart(res);
        sendJson(res, {{QStringLiteral("actions"), QJsonArray()}});
    });

    s.Post("/api/close", [this](const httplib::Request& req, httplib::Response& res) {
        const QString token = fromStd(req.body).trimmed();
        if (token.size() == 32)
            m_sessions->end(token, SessionEnd::PageClosed);
        res.status = 204;
    });

    s.Get(R"(/api/file/([A-Za-z0-9_.-]{1,64}))",
          [sessionOf](const httplib::Request& req, httplib::Response& res) {
              const std::shared_ptr<WebSession> session = sessionOf(req);
              const QString name = fromStd(req.matches[1]);
              if (!session || !isSafeFileName(name)) {
                  res.status = 404;
                  return;
              }
              QFile f(session->info().folder + name);
              if (!f.open(QIODevice::ReadOnly)) {
                  res.status = 404;
                  return;
              }
              const QByteArray data = f.readAll();
              res.set_header("Cache-Control", "no-store");
              res.set_content(data.constData(), static_cast<size_t>(data.size()), contentTypeOf(name));
          });

    s.Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        QString path = fromStd(req.matches[1]);
        if (path.isEmpty())
            path = m_settings.indexFile;
        if (!safeRelativePath(path)) {
            res.status = 404;
            return;
        }
        QStringList roots = m_settings.staticRoots;
        QString rel = path;
        const qsizetype slash = path.indexOf(u'/');
        if (slash > 0 && m_settings.mounts.contains(path.left(slash))) {
            roots = {m_settings.mounts.value(path.left(slash))};
            rel = path.mid(slash + 1);
        }
        for (const QString& root : roots) {
            QFile f(QDir(root).filePath(rel));
            if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray data = f.readAll();
            res.set_header("Cache-Control", "no-cache");
            res.set_content(data.constData(), static_cast<size_t>(data.size()), contentTypeOf(path));
            return;
        }
        res.status = 404;
    });
}

} // namespace zr
