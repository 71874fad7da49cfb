#pragma once

#include "platform/web/WebCookies.h"
#include "platform/web/WebProtocol.h"
#include "platform/web/WebSettings.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace zr {

// What the server knows of the request that carries an event.
struct WebRequest {
    QString remoteAddress; // normalised
    QMap<QString, QString> cookies;
};

// What a session answers to one request.
struct WebReply {
    WebActions actions;
    QList<WebCookie> cookies;
    bool endSession = false; // the session ends once the answer is built (log-out)
};

enum class SessionEnd { LoggedOut, TimedOut, PageClosed, ServerStopped };

struct WebSessionInfo {
    QString token;
    QString folderName;
    QString folder; // ends with "/"
};

// A program's side of one browser session. Created, called and destroyed on the session's own
// worker thread, so it may own a database connection.
class WebSessionHandler {
public:
    virtual ~WebSessionHandler() = default;
    // The first answer, when the page opens the session.
    virtual void opened(const WebRequest& request, WebReply& reply) = 0;
    virtual void event(const WebEvent& event, const WebRequest& request, WebReply& reply) = 0;
    // About once per reaper interval while the session lives; endSession ends it.
    virtual void tick(WebReply& reply) { (void)reply; }
    // The last call before destruction.
    virtual void ended(SessionEnd why) { (void)why; }
    // What the page is told when a call fails unhandled; the details are in the log under the
    // reference. A program answers in the session's language.
    virtual QString failureMessage(const QString& reference) {
        return QStringLiteral("Internal server error. (ref. %1)").arg(reference);
    }
};

using WebSessionFactory = std::function<std::unique_ptr<WebSessionHandler>(const WebSessionInfo&)>;
using WebLogger = std::function<void(const QString&)>;

// One browser session: a worker thread that owns the handler and runs its calls one at a time.
class WebSession {
public:
    WebSession(WebSessionInfo info, const WebSessionFactory& factory, WebLogger logger);
    ~WebSession(); // closes as ServerStopped when still open
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    const WebSessionInfo& info() const { return m_info; }
    // Runs the call on the worker and waits for it. False when the session closed before the
    // call ran. Exceptions of the call are logged and come back as a message action.
    bool call(const std::function<void(WebSessionHandler&, WebReply&)>& f, WebReply& reply);
    // Queues the call; done(ran, reply) follows on the worker, or with ran false wherever the
    // session closed before the call ran. done must not close this session.
    void callAsync(std::function<void(WebSessionHandler&, WebReply&)> f,
                   std::function<void(bool ran, WebReply& reply)> done);
    // Queues the call without waiting (timers).
    void post(const std::function<void(WebSessionHandler&, WebReply&)>& f);
    // Ends the handler on the worker (ended(why), destruction), joins the worker, deletes the
    // folder. Safe to call twice; never from the worker itself.
    void close(SessionEnd why);

    void touch();
    std::chrono::steady_clock::time_point lastActivity() const;
    std::chrono::steady_clock::time_point started() const { return m_started; }
    bool endRequested() const { return m_endRequested.load(); }
    bool busy() const { return m_busy.load() > 0; }

private:
    void run(const WebSessionFactory& factory);
    void log(const QString& text) const;

    WebSessionInfo m_info;
    WebLogger m_logger;
    std::unique_ptr<WebSessionHandler> m_handler; // worker thread only
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::atomic<bool> m_endRequested{false};
    std::atomic<int> m_busy{0};
    std::atomic<std::int64_t> m_lastActivity;
    const std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::once_flag m_closeOnce;
    std::thread m_thread;
};

// The sessions of one server: creation under a cap, look-up by token, idle reaping and ending.
class SessionStore {
public:
    SessionStore(const WebServerSettings& settings, WebSessionFactory factory, WebLogger logger = {});
    ~SessionStore(); // ends every session as ServerStopped
    SessionStore(const SessionStore&) = delete;
    SessionStore& operator=(const SessionStore&) = delete;

    // A new session with its first answer; none when the cap is reached.
    std::shared_ptr<WebSession> create(const WebRequest& request, WebReply& reply);
    std::shared_ptr<WebSession> find(const QString& token) const;
    // Removes and closes the session; false when the token is unknown.
    bool end(const QString& token, SessionEnd why);
    int count() const;
    // Ends sessions idle longer than the time-out, older than their lifetime or that asked to
    // end; ticks the others.
    void reap();

    static QString newToken();

private:
    void reaperLoop();
    bool expired(const WebSession& s, std::chrono::steady_clock::time_point now) const;

    WebServerSettings m_settings;
    WebSessionFactory m_factory;
    WebLogger m_logger;
    mutable std::mutex m_mutex;
    std::map<QString, std::shared_ptr<WebSession>> m_sessions;
    int m_reserved = 0; // sessions being created, counted against the cap
    std::mutex m_reaperMutex;
    std::condition_variable m_reaperCv;
    bool m_stopReaper = false;
    std::thread m_reaper;
};

} // namespace zr
