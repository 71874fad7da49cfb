/*
 * Turns HTTP requests into calls on web sessions and sends their replies back as JSON lists of
 * actions for the page. The transport hands a request to route(): an event is queued to its
 * session's worker and answered from there, while everything else goes through handle() on the
 * transport's pool. Events, polls and session files name their session by the token in the
 * kSessionHeader header; an event or poll whose session is gone gets the restart action. The
 * session store is built before the transport and torn down after the transport has stopped,
 * because the request handlers use it.
 */
#include "platform/web/WebServer.h"

#include "platform/web/WebCookies.h"
#include "platform/web/WebSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace zr {

namespace {

HttpResponse json(const QJsonObject& o, int status = 200) {
    HttpResponse res;
    res.status = status;
    res.addHeader("Cache-Control", "no-store");
    res.contentType = "application/json; charset=utf-8";
    res.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return res;
}

// The status stays 200, so the page handles a lost session like an ordinary list of actions and
// not as a failed request.
HttpResponse restart() {
    WebActions a;
    a.restart();
    return json({{QStringLiteral("actions"), a.list()}});
}

HttpResponse status(int code) {
    HttpResponse res;
    res.status = code;
    return res;
}

// The callers choose the caching: "no-store" for session files, so that no copy is kept, and
// "no-cache" for static files, which may be stored but must be revalidated before reuse.
HttpResponse fileAnswer(const QByteArray& data, const QString& name, const char* cache) {
    HttpResponse res;
    res.addHeader("Cache-Control", cache);
    res.contentType = contentTypeOf(name);
    res.body = data;
    return res;
}

// Plain relative paths only: no "..", no hidden names, no backslashes.
bool safeRelativePath(const QString& path) {
    if (path.isEmpty() || path.size() > 256 || path.contains(u'\\') || path.startsWith(u'/'))
        return false;
    for (const QString& part : path.split(u'/')) {
        // An empty part comes from "a//b" or a trailing slash, so both are refused along with the
        // dotted names.
        if (part.isEmpty() || part.startsWith(u'.'))
            return false;
        // isLetterOrNumber() also accepts letters of other scripts, such as 'é'; the limit of 127
        // narrows it to ASCII.
        for (QChar c : part)
            if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.') || c.unicode() > 127)
                return false;
    }
    return true;
}

} // namespace

// Only the text after the last dot counts, in lower case: "app.min.JS" is looked up as "js", and
// "a.tar.gz" as "gz", which has no entry.
const char* contentTypeOf(const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // The default headers send "nosniff", so browsers do not guess a type: a script served under
    // the fallback type would not run. A new kind of static file needs its entry here.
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

// The settings are corrected first because both the store and transportSettings() read them. The
// transport's callbacks capture this, so the transport must be stopped before the server goes
// away.
WebServer::WebServer(const WebServerSettings& settings, WebSessionFactory factory, WebLogger logger)
    : m_settings(settings), m_logger(std::move(logger)) {
    m_settings.keepAliveSeconds = clampKeepAliveSeconds(m_settings.keepAliveSeconds);
    if (m_settings.tempFolder.isEmpty())
        m_settings.tempFolder = QDir::tempPath() + QStringLiteral("/zrweb");
    m_sessions = std::make_unique<SessionStore>(m_settings, std::move(factory), m_logger);
    HttpTransportSettings t = transportSettings(m_settings);
    t.logger = [this](const QString& text) { log(text); };
    // No script-src is given, so default-src governs scripts: the page may load the server's own
    // script files but not run inline ones. Inline styles are allowed explicitly.
    t.defaultHeaders = {
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
        {"Referrer-Policy", "no-referrer"},
        {"Content-Security-Policy",
         "default-src 'self'; img-src 'self' blob: data:; media-src 'self' blob:; style-src 'self' "
         "'unsafe-inline'; connect-src 'self' ws: wss:; frame-src 'self' blob:; frame-ancestors 'none'"},
    };
    m_transport = std::make_unique<HttpTransport>(
        std::move(t), [this](std::shared_ptr<const HttpRequest> r, HttpResponder respond) {
            route(std::move(r), std::move(respond));
        });
}

// Requests stop first, then the sessions close. The store is reset while m_transport still exists,
// because a call that finishes during the closing may still use it, as the completion in event()
// does.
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
    if (!m_transport->start()) {
        log(m_transport->error());
        return false;
    }
    return true;
}

void WebServer::stop() {
    m_transport->stop();
}

int WebServer::port() const {
    return m_transport->port();
}

bool WebServer::tls() const {
    return m_transport->tls();
}

WebRequest WebServer::requestOf(const HttpRequest& req) const {
    WebRequest r;
    r.remoteAddress = req.remoteAddress;
    r.cookies = parseCookieHeader(req.header("Cookie"));
    return r;
}

// body carries the route's own fields, such as "token"; an "actions" field in it would be
// overwritten.
HttpResponse WebServer::answer(const WebReply& reply, QJsonObject body) const {
    body.insert(QStringLiteral("actions"), reply.actions.list());
    HttpResponse res = json(body);
    for (WebCookie c : reply.cookies) {
        // Under TLS every cookie becomes Secure; without TLS the handler's own choice stands.
        c.secure = c.secure || tls();
        res.addHeader("Set-Cookie", formatSetCookie(c));
    }
    return res;
}

void WebServer::route(std::shared_ptr<const HttpRequest> req, HttpResponder respond) {
    // An event goes straight to its session's worker, which answers; the rest may wait for a
    // file or a new session and runs on the pool.
    if (req->method == "POST" && req->path == "/api/event")
        return event(*req, std::move(respond));
    // The task takes over req and respond, which keeps the request alive after route() has
    // returned.
    m_transport->runOnPool([this, req = std::move(req), respond = std::move(respond)] {
        HttpResponse answer;
        try {
            answer = handle(*req);
        } catch (const std::exception& e) {
            log(QString::fromUtf8(e.what()));
            // The exception's text goes to the log only; the client gets a bare 500, and respond
            // is still called.
            answer.status = 500;
        }
        respond(std::move(answer));
    });
}

HttpResponse WebServer::handle(const HttpRequest& req) {
    const QByteArray& path = req.path;
    if (req.method == "POST") {
        if (path == "/api/session")
            return openSession(req);
        // find() does not touch the session, so polling never postpones its idle timeout.
        if (path == "/api/poll")
            return m_sessions->find(QString::fromLatin1(req.header(kSessionHeader)))
                       ? json({{QStringLiteral("actions"), QJsonArray()}})
                       : restart();
        if (path == "/api/close") {
            const QString token = QString::fromUtf8(req.body).trimmed();
            // A token is 32 hex digits, so other lengths skip the lookup. The answer is 204
            // whether or not a session was ended.
            if (token.size() == 32)
                m_sessions->end(token, SessionEnd::PageClosed);
            return status(204);
        }
        return status(404);
    }
    if (req.method != "GET")
        return status(405);
    // "/api/file/" has 10 characters, so "/api/file/a.pdf" leaves "a.pdf".
    if (path.startsWith("/api/file/"))
        return sessionFile(req, QString::fromUtf8(path.mid(10)));
    return staticFile(path.mid(1));
}

// create() returns null only when the session limit is reached; a folder that cannot be made
// throws instead and becomes the 500 in route().
HttpResponse WebServer::openSession(const HttpRequest& req) {
    WebReply reply;
    const std::shared_ptr<WebSession> session = m_sessions->create(requestOf(req), reply);
    if (!session) {
        HttpResponse res =
            json({{QStringLiteral("error"), QStringLiteral("The server is busy; try again later.")}}, 503);
        res.addHeader("Retry-After", "30");
        return res;
    }
    return answer(reply, {{QStringLiteral("token"), session->info().token}});
}

// Runs on the thread that called route(), so it only looks up, parses and queues, and never waits
// for the handler.
void WebServer::event(const HttpRequest& req, HttpResponder respond) {
    std::shared_ptr<WebSession> session = m_sessions->find(QString::fromLatin1(req.header(kSessionHeader)));
    if (!session)
        return respond(restart());
    const std::optional<WebEvent> ev = parseWebEvent(req.body);
    if (!ev)
        return respond(json({{QStringLiteral("error"), QStringLiteral("Not an event")}}, 400));
    session->touch();
    const WebRequest request = requestOf(req);
    // The event and the request data are copied into the call, since req is not kept beyond this
    // method. The completion holds the session, which keeps it alive until the answer is given.
    session->callAsync([e = *ev, request](WebSessionHandler& h, WebReply& r) { h.event(e, request, r); },
                       [this, session, respond](bool ran, WebReply& reply) {
                           if (!ran)
                               return respond(restart());
                           if (!reply.endSession)
                               return respond(answer(reply, {}));
                           // Ending the session joins its worker, on which this runs.
                           m_transport->runOnPool([this, session, respond, reply]() mutable {
                               m_sessions->end(session->info().token, SessionEnd::LoggedOut);
                               // Added last, so the page first applies what the handler sent. If
                               // another request has already ended the session, end() just returns
                               // false and the answer is the same.
                               reply.actions.restart();
                               respond(answer(reply, {}));
                           });
                       });
}

HttpResponse WebServer::sessionFile(const HttpRequest& req, const QString& name) {
    const std::shared_ptr<WebSession> session =
        m_sessions->find(QString::fromLatin1(req.header(kSessionHeader)));
    // A missing session gives 404 here and not a restart, since the caller expects a file. The
    // name is checked before it is appended to the folder, whose path already ends with "/".
    if (!session || name.size() > 64 || !isSafeFileName(name))
        return status(404);
    QFile f(session->info().folder + name);
    if (!f.open(QIODevice::ReadOnly))
        return status(404);
    return fileAnswer(f.readAll(), name, "no-store");
}

// The index file from the settings passes the same path check as a requested one.
HttpResponse WebServer::staticFile(const QByteArray& rawPath) const {
    QString path = QString::fromUtf8(rawPath);
    if (path.isEmpty())
        path = m_settings.indexFile;
    if (!safeRelativePath(path))
        return status(404);
    QStringList roots = m_settings.staticRoots;
    QString rel = path;
    const qsizetype slash = path.indexOf(u'/');
    // A mount replaces the static roots and does not add to them: with a mount "kit", "kit/a.js"
    // is looked up as "a.js" in that folder alone.
    if (slash > 0 && m_settings.mounts.contains(path.left(slash))) {
        roots = {m_settings.mounts.value(path.left(slash))};
        rel = path.mid(slash + 1);
    }
    for (const QString& root : roots) {
        QFile f(QDir(root).filePath(rel));
        // The first root that has a readable file wins, so earlier roots override later ones; a
        // folder of that name is passed over.
        if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
            continue;
        return fileAnswer(f.readAll(), path, "no-cache");
    }
    return status(404);
}

HttpTransportSettings transportSettings(const WebServerSettings& s) {
    HttpTransportSettings t;
    t.bindAddress = s.bindAddress;
    t.port = s.port;
    t.maxPayload = s.maxPayload;
    t.requestSeconds = s.readTimeoutSeconds;
    t.keepAliveSeconds = s.keepAliveSeconds;
    t.keepAliveMaxRequests = s.keepAliveMaxRequests;
    t.maxConnections = s.maxConnections;
    t.maxConnectionsPerAddress = s.maxConnectionsPerAddress;
    // At least two threads, even for a setting of 0 or 1: openSession() blocks its pool thread
    // until the handler has opened, and other requests need one meanwhile.
    t.handlerThreads = std::max(2, s.threads);
    t.whiteList = s.whiteList;
    t.allowedHosts = s.allowedHosts;
    t.certificateFile = s.certificateFile;
    t.keyFile = s.keyFile;
    return t;
}

} // namespace zr
