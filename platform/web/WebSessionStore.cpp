/*
 * Runs each web session on a worker thread of its own and keeps the table of live sessions. Calls
 * reach a session as queued tasks, so its handler is built, used and destroyed on one thread.
 * SessionStore finds sessions by token, limits their number and has a reaper thread that ends
 * idle, expired or finished ones and ticks the others. The table's lock is not held while a
 * session is called or closed, because closing waits for the worker, whose current call may take
 * long.
 */
#include "platform/web/WebSessionStore.h"

#include "platform/ErrorReference.h"
#include "platform/web/WebSessionFolder.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QtGlobal>

#include <exception>

namespace zr {

namespace {

// The steady clock keeps idle times right when the system time is changed.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// e must hold an exception; rethrowing a null pointer is undefined.
QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// ---- WebSession --------------------------------------------------------------------------------

WebSession::WebSession(WebSessionInfo info, const WebSessionFactory& factory, WebLogger logger)
    : m_info(std::move(info)), m_logger(std::move(logger)), m_lastActivity(nowMs()) {
    m_thread = std::thread([this, factory] { run(factory); });
}

WebSession::~WebSession() {
    close(SessionEnd::ServerStopped);
}

void WebSession::log(const QString& text) const {
    if (m_logger)
        m_logger(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

// When the factory fails the loop still runs, so callers get an answer from callAsync() and do not
// wait forever.
void WebSession::run(const WebSessionFactory& factory) {
    try {
        m_handler = factory(m_info);
    } catch (...) {
        log(QStringLiteral("session %1: not started: %2")
                .arg(m_info.folderName, errorText(std::current_exception())));
    }
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_cv.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // An empty queue here means that a stop was asked for and all tasks have run, so the
            // final task from close() is not lost.
            if (m_queue.empty())
                break;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Runs without the lock, so other threads can queue calls meanwhile.
        task();
    }
}

namespace {

// One call queued to a session's worker: it counts as activity while it waits or runs, and its
// completion is told exactly once, also when the session closes before the call ran.
class PendingCall {
public:
    PendingCall(std::atomic<int>& busy, std::function<void(bool, WebReply&)> done)
        : m_busy(busy), m_done(std::move(done)) {
        ++m_busy;
    }
    // Reached unfinished when the queued task is dropped; the caller then gets false and an empty
    // reply.
    ~PendingCall() {
        if (!m_finished) {
            WebReply none;
            finish(false, none);
        }
    }
    PendingCall(const PendingCall&) = delete;
    PendingCall& operator=(const PendingCall&) = delete;

    void finish(bool ran, WebReply& reply) {
        // Set first, so that the destructor does not tell the completion a second time.
        m_finished = true;
        --m_busy;
        m_done(ran, reply);
    }

private:
    std::atomic<int>& m_busy;
    std::function<void(bool, WebReply&)> m_done;
    bool m_finished = false;
};

} // namespace

// done runs on the worker after a call that ran, otherwise on the thread that queues or closes.
// close() drops waiting calls while holding m_mutex, so done must not call back into this session
// when ran is false.
void WebSession::callAsync(std::function<void(WebSessionHandler&, WebReply&)> f,
                           std::function<void(bool ran, WebReply& reply)> done) {
    // std::function needs a copyable task, and PendingCall cannot be copied, so the task shares
    // it.
    auto pending = std::make_shared<PendingCall>(m_busy, std::move(done));
    {
        std::unique_lock lock(m_mutex);
        if (m_stop) {
            // The completion runs inside reset(), so the lock is released first.
            lock.unlock();
            pending.reset(); // told "not run"
            return;
        }
        m_queue.emplace_back([this, f = std::move(f), pending] {
            WebReply reply;
            if (!m_handler) {
                reply.actions.message(QStringLiteral("The session could not be started."));
            } else {
                try {
                    f(*m_handler, reply);
                } catch (const std::exception& e) {
                    // The session goes on. A business rule's message is shown; any other failure
                    // is recorded and the page told only what happened.
                    if (isUserMessage(e)) {
                        // The cast is unchecked and relies on isUserMessage() accepting nothing
                        // but Exception objects.
                        reply.actions.message(static_cast<const Exception&>(e).message());
                    } else {
                        // The same reference goes to the log and to the page, so a user's report
                        // can be matched with its log entry.
                        const QString ref = newErrorReference();
                        log(QStringLiteral("ref %1: session %2: %3")
                                .arg(ref, m_info.folderName, QString::fromUtf8(e.what())));
                        reply.actions.message(m_handler->failureMessage(ref));
                    }
                } catch (...) {
                    const QString ref = newErrorReference();
                    log(QStringLiteral("ref %1: session %2: unknown exception").arg(ref, m_info.folderName));
                    reply.actions.message(m_handler->failureMessage(ref));
                }
            }
            // A session is idle from its last answer, so a slow call never counts against it.
            touch();
            // Comes after touch(), so once the reaper sees the session as not busy, its idle time
            // already counts from this answer.
            pending->finish(true, reply);
        });
    }
    m_cv.notify_one();
}

// Waiting in get() keeps the captured references valid. It must not be called on the session's own
// worker, which would wait for a task queued behind the current one.
bool WebSession::call(const std::function<void(WebSessionHandler&, WebReply&)>& f, WebReply& reply) {
    std::promise<bool> done;
    std::future<bool> result = done.get_future();
    callAsync([&f](WebSessionHandler& h, WebReply& r) { f(h, r); },
              [&done, &reply](bool ran, WebReply& r) {
                  if (ran)
                      reply = std::move(r);
                  done.set_value(ran);
              });
    return result.get();
}

// Nobody waits for the result: actions in the reply are discarded. It neither counts as busy nor
// touches the session, so the reaper's ticks do not keep an idle session alive.
void WebSession::post(const std::function<void(WebSessionHandler&, WebReply&)>& f) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stop)
            return;
        m_queue.emplace_back([this, f] {
            if (!m_handler)
                return;
            WebReply reply;
            try {
                f(*m_handler, reply);
            } catch (...) {
                log(QStringLiteral("session %1: %2")
                        .arg(m_info.folderName, errorText(std::current_exception())));
            }
            // The worker cannot close its own session, since close() joins it; the request is only
            // noted.
            if (reply.endSession)
                m_endRequested = true;
        });
    }
    m_cv.notify_one();
}

// Only the first call closes, and its reason counts; concurrent callers wait until it is done. It
// must not run on the worker, which cannot join itself.
void WebSession::close(SessionEnd why) {
    std::call_once(m_closeOnce, [this, why] {
        {
            std::lock_guard lock(m_mutex);
            // Calls still waiting are dropped: their promises break and the callers see "closed".
            m_queue.clear();
            // The handler is told and destroyed on the worker, the thread that built it. Each step
            // has its own try, so a failing ended() does not prevent the destruction.
            m_queue.emplace_back([this, why] {
                if (!m_handler)
                    return;
                try {
                    m_handler->ended(why);
                } catch (...) {
                    log(QStringLiteral("session %1: at its end: %2")
                            .arg(m_info.folderName, errorText(std::current_exception())));
                }
                try {
                    m_handler.reset();
                } catch (...) {
                    log(QStringLiteral("session %1: at its end: %2")
                            .arg(m_info.folderName, errorText(std::current_exception())));
                }
            });
            // Set under the same lock as the final task, so nothing can be queued behind it.
            m_stop = true;
        }
        m_cv.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        try {
            // Only after the join, when the handler is gone and no longer uses its files.
            removeFolderTree(m_info.folder);
        } catch (const std::exception& e) {
            log(QString::fromUtf8(e.what()));
        }
    });
}

void WebSession::touch() {
    m_lastActivity = nowMs();
}

std::chrono::steady_clock::time_point WebSession::lastActivity() const {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(m_lastActivity.load()));
}

// ---- SessionStore ------------------------------------------------------------------------------

SessionStore::SessionStore(const WebServerSettings& settings, WebSessionFactory factory, WebLogger logger)
    : m_settings(settings), m_factory(std::move(factory)), m_logger(std::move(logger)) {
    if (!m_settings.tempFolder.isEmpty()) {
        try {
            // Runs before any session exists. Every folder with a matching name goes, so two
            // running servers must not share a tempFolder.
            removeStaleSessionFolders(m_settings.tempFolder);
        } catch (const std::exception& e) {
            if (m_logger)
                m_logger(QString::fromUtf8(e.what()));
        }
    }
    m_reaper = std::thread([this] { reaperLoop(); });
}

// The reaper is joined first, so it cannot work on sessions during the closing. The table is
// emptied under the lock, and the sessions are closed outside it.
SessionStore::~SessionStore() {
    {
        std::lock_guard lock(m_reaperMutex);
        m_stopReaper = true;
    }
    m_reaperCv.notify_all();
    m_reaper.join();
    std::map<QString, std::shared_ptr<WebSession>> all;
    {
        std::lock_guard lock(m_mutex);
        all.swap(m_sessions);
    }
    for (auto& [token, s] : all)
        s->close(SessionEnd::ServerStopped);
}

// Two 64-bit words are 16 bytes, giving the 32 hex digits that the server's close route expects.
QString SessionStore::newToken() {
    quint64 words[2];
    QRandomGenerator::system()->fillRange(words, 2);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof(words)).toHex());
}

std::shared_ptr<WebSession> SessionStore::create(const WebRequest& request, WebReply& reply) {
    {
        std::lock_guard lock(m_mutex);
        // m_reserved counts sessions still being built outside the lock. With a limit of 10, 9 in
        // the table and 1 reserved, the next caller gets null, so parallel callers cannot exceed
        // the limit.
        if (static_cast<int>(m_sessions.size()) + m_reserved >= m_settings.maxSessions)
            return nullptr;
        ++m_reserved;
    }
    std::shared_ptr<WebSession> s;
    try {
        WebSessionInfo info;
        info.token = newToken();
        info.folder = createSessionFolder(m_settings.tempFolder, &info.folderName);
        s = std::make_shared<WebSession>(info, m_factory, m_logger);
    } catch (...) {
        std::lock_guard lock(m_mutex);
        --m_reserved;
        throw;
    }
    {
        std::lock_guard lock(m_mutex);
        // The reservation turns into a table entry under one lock, so the total never dips in
        // between.
        --m_reserved;
        m_sessions.emplace(s->info().token, s);
    }
    s->call([&request](WebSessionHandler& h, WebReply& r) { h.opened(request, r); }, reply);
    // A handler may end its session while opening. The caller still gets the session and the
    // reply's actions, but find() no longer knows the token.
    if (reply.endSession) {
        end(s->info().token, SessionEnd::LoggedOut);
        reply.endSession = false;
    }
    return s;
}

// Counts from the start of the session, whatever its activity.
bool SessionStore::expired(const WebSession& s, std::chrono::steady_clock::time_point now) const {
    return now - s.started() > std::chrono::milliseconds(m_settings.sessionLifetimeMs);
}

std::shared_ptr<WebSession> SessionStore::find(const QString& token) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(token);
    // A session past its lifetime is gone for its caller at once; the reaper closes it.
    if (it == m_sessions.end() || expired(*it->second, std::chrono::steady_clock::now()))
        return nullptr;
    // The shared pointer keeps the object valid if the session is ended meanwhile; a later
    // callAsync() then reports "not run".
    return it->second;
}

bool SessionStore::end(const QString& token, SessionEnd why) {
    std::shared_ptr<WebSession> s;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_sessions.find(token);
        if (it == m_sessions.end())
            return false;
        s = it->second;
        // Erased before closing, so new lookups fail at once, and of two callers only one gets
        // true.
        m_sessions.erase(it);
    }
    s->close(why);
    return true;
}

int SessionStore::count() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_sessions.size());
}

void SessionStore::reap() {
    std::vector<std::shared_ptr<WebSession>> all;
    {
        std::lock_guard lock(m_mutex);
        // Works on a copy, because end() takes m_mutex itself and changes the table.
        for (auto& [token, s] : m_sessions)
            all.push_back(s);
    }
    const auto now = std::chrono::steady_clock::now();
    const auto timeout = std::chrono::milliseconds(m_settings.sessionTimeoutMs);
    for (auto& s : all) {
        // A waiting or running call protects the session even past its lifetime; a later pass ends
        // it.
        if (s->busy())
            continue;
        if (now - s->lastActivity() > timeout || expired(*s, now))
            end(s->info().token, SessionEnd::TimedOut);
        else if (s->endRequested())
            end(s->info().token, SessionEnd::LoggedOut);
        else
            s->post([](WebSessionHandler& h, WebReply& r) { h.tick(r); });
    }
}

void SessionStore::reaperLoop() {
    // At least 10 ms, so a setting of 0 or less does not make the loop spin.
    const auto interval = std::chrono::milliseconds(qMax(10, m_settings.reaperIntervalMs));
    std::unique_lock lock(m_reaperMutex);
    while (!m_stopReaper) {
        // The predicate is tested before waiting, so a stop set during reap() is noticed although
        // its notification has passed.
        m_reaperCv.wait_for(lock, interval, [this] { return m_stopReaper; });
        if (m_stopReaper)
            break;
        lock.unlock();
        reap();
        lock.lock();
    }
}

} // namespace zr
