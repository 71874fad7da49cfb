/*
 * Serves HTTP/1.1 on one listening socket, over TLS when a certificate and key are set, and hands
 * requests that pass its address, host and origin checks to a handler. The acceptor runs on the
 * first I/O context and deals sockets to the contexts in turn; each Connection then cycles through
 * waiting, reading, dispatching and writing until it closes. Synchronous handlers run on a thread
 * pool and asynchronous ones on the I/O thread, and both answer through a responder that returns
 * to the connection's own context. State holds the settings, counts and threads they share, and is
 * set up by start and wound down by stop.
 */
#include "platform/web/HttpTransport.h"

#include "platform/web/WebSettings.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zr {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// The first header of that name, in any letter case. A missing header and an empty one both give
// an empty array, so callers cannot tell them apart.
QByteArray HttpRequest::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Connections and queued handlers refer to this by plain reference or pointer, so it must outlive
// them. The order of the members matters, since they are destroyed from the last to the first.
struct HttpTransport::State {
    // Adjusted in the constructor, then read without a lock by I/O and pool threads, so it must
    // not change while the server runs.
    HttpTransportSettings settings;
    HttpAsyncHandler handler;
    QStringList hosts;
    QString error;
    int port = 0;
    bool tls = false;
    bool started = false;

    std::mutex countMutex; // guards total and perAddress
    int total = 0;
    std::map<QString, int> perAddress;
    // Connection objects alive, readable without the mutex. It differs from total for a moment, as
    // take() counts a connection before its object is made.
    std::atomic<int> open{0};

    std::unique_ptr<net::ssl::context> ssl;
    std::unique_ptr<net::thread_pool> pool;
    std::vector<std::thread> ioThreads;
    // One context per I/O thread, each waiting on its own sockets: a ready socket is served by
    // the thread that saw it, with no hand-over. Last, so that they go first: the connections
    // still queued in them refer to the members above.
    std::vector<std::unique_ptr<net::io_context>> contexts;
    // Keeps run() from returning while a context has no work, as an idle server would otherwise
    // lose its I/O threads.
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keepRunning;
    std::atomic<unsigned> nextContext{0};
    // The acceptor and the timer are bound to the first context, so they are declared after the
    // contexts in order to be destroyed before them.
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> acceptPause;

    void log(const QString& text) const {
        if (settings.logger)
            settings.logger(text);
    }

    // Uses the configured refusal if there is one, otherwise plain text. It is called from I/O and
    // pool threads alike, so that callback must bear concurrent calls.
    HttpResponse refuse(int status, const QString& text) const {
        if (settings.refusal)
            return settings.refusal(status, text);
        HttpResponse r;
        r.status = status;
        r.contentType = "text/plain; charset=utf-8";
        r.body = text.toUtf8();
        return r;
    }

    // A place for one more connection of the address, or none beyond the caps.
    bool take(const QString& address) {
        const std::lock_guard<std::mutex> lock(countMutex);
        // The lookup creates an entry of zero for a new address. If the total cap then refuses it,
        // the entry is erased again, so that refused addresses do not pile up in the map.
        int& mine = perAddress[address];
        if (total >= settings.maxConnections || mine >= settings.maxConnectionsPerAddress) {
            if (mine == 0)
                perAddress.erase(address);
            return false;
        }
        ++mine;
        ++total;
        return true;
    }

    // Undoes one successful take(). An address leaves the map with its last connection: a count of
    // 2 drops to 1 and stays, a count of 1 drops to 0 and is erased.
    void give(const QString& address) {
        const std::lock_guard<std::mutex> lock(countMutex);
        --total;
        const auto it = perAddress.find(address);
        if (it != perAddress.end() && --it->second <= 0)
            perAddress.erase(it);
    }

    void accept();
    void accepted(tcp::socket socket);
};

namespace {

std::string toStd(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Copies the bytes, because the view points into the parsed message while the HttpRequest made
// from it may live on in a handler.
QByteArray fromView(beast::string_view v) {
    return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// The comparison is exact, so an unknown method, or "get" in lower case, counts as changing state
// and has its Origin checked.
bool changesState(const QByteArray& method) {
    return method != "GET" && method != "HEAD" && method != "OPTIONS";
}

// One client connection: a socket, a timer (inside the stream) and the request being read.
template <class Stream> class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    // The place must already have been won with take(), as the destructor gives it back. Each
    // pending operation and responder holds a shared pointer to the connection; when the last one
    // goes, the destructor runs and the socket closes.
    template <class... Args>
    Connection(HttpTransport::State& state, QString address, Args&&... args)
        : m_state(state), m_address(std::move(address)), m_stream(std::forward<Args>(args)...) {
        ++m_state.open;
    }
    ~Connection() {
        m_state.give(m_address);
        --m_state.open;
    }

    // The TLS handshake has the same time limit as a request. If it fails, the callback drops the
    // last pointer and the connection ends without an answer.
    void start() {
        if constexpr (kTls) {
            tcp().expires_after(std::chrono::seconds(m_state.settings.requestSeconds));
            m_stream.async_handshake(net::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code ec) {
                                         if (!ec)
                                             self->waitForRequest();
                                     });
        } else {
            waitForRequest();
        }
    }

private:
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    // The timeouts belong to the TCP stream, which under TLS lies beneath the encrypting layer.
    beast::tcp_stream& tcp() { return beast::get_lowest_layer(m_stream); }

    // Idle time between requests is bounded apart from the request itself: an idle kept-alive
    // connection goes after the keep-alive time, a started request must be whole in its time.
    void waitForRequest() {
        // Bytes left over from the last read are the start of a pipelined request. Waiting for the
        // socket here could stall, since the client may have nothing more to send.
        if (m_buffer.size() > 0)
            return readRequest();
        // A new connection gets the request time for its first bytes; after an answer the
        // keep-alive time applies.
        const int idle = m_served == 0 ? m_state.settings.requestSeconds : m_state.settings.keepAliveSeconds;
        tcp().expires_after(std::chrono::seconds(idle));
        m_stream.async_read_some(m_buffer.prepare(4096),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                     if (ec)
                                         return self->close();
                                     self->m_buffer.commit(n);
                                     self->readRequest();
                                 });
    }

    void readRequest() {
        // A parser reads a single message, so each request on the connection needs a new one.
        // Bytes already in the buffer are parsed first.
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_state.settings.maxHeader));
        m_parser->body_limit(m_state.settings.maxPayload);
        tcp().expires_after(std::chrono::seconds(m_state.settings.requestSeconds));
        http::async_read(
            m_stream, m_buffer, *m_parser,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->read(ec); });
    }

    void read(beast::error_code ec) {
        // Refusals from here also end the connection: the rest of the message is unread, so the
        // start of a next request could not be found.
        if (ec == http::error::body_limit)
            return refuse(413, QStringLiteral("The request is too large."));
        if (ec == http::error::header_limit)
            return refuse(431, QStringLiteral("The request's header is too large."));
        // The parser's errors share one category, obtained here through bad_target. A client that
        // hung up, between requests or in the middle of one, is excepted and falls through to a
        // close without an answer.
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return refuse(400, QStringLiteral("Not a request this server reads."));
        if (ec)
            return close();
        dispatch(m_parser->release());
    }

    void refuse(int status, const QString& text) { write(m_state.refuse(status, text), false); }

    void dispatch(http::request<http::string_body> req) {
        ++m_served;
        // With a maximum of 100, requests 1 to 99 may keep the connection and the 100th is
        // answered with a close. A maximum of 1 closes after the first.
        const bool keepAlive = req.keep_alive() && m_served < m_state.settings.keepAliveMaxRequests;
        auto r = std::make_shared<HttpRequest>();
        r->method = fromView(req.method_string());
        r->target = fromView(req.target());
        // The query is cut off before decoding, so an encoded "%3F" stays part of the path. For
        // "/a%20b?x=1" the path is "/a b", while target keeps the whole text.
        const qsizetype q = r->target.indexOf('?');
        r->path = QByteArray::fromPercentEncoding(q < 0 ? r->target : r->target.left(q));
        for (const auto& f : req)
            r->headers.append({fromView(f.name_string()), fromView(f.value())});
        r->body = QByteArray(req.body().data(), static_cast<qsizetype>(req.body().size()));
        r->remoteAddress = m_address;
        r->tls = kTls;

        if (!addressAllowed(m_state.settings.whiteList, m_address))
            return write(m_state.refuse(403, QStringLiteral("This address may not use the server.")), false);
        const QByteArray host = r->header("Host");
        // HTTP/1.1 requires a Host, so its absence is refused there, whereas an HTTP/1.0 request
        // may come without one. A Host that is present must be in the list in either version.
        if (host.isEmpty() ? req.version() >= 11 : !hostAllowed(m_state.hosts, host))
            return write(m_state.refuse(403, QStringLiteral("This server does not answer to that name.")),
                         false);
        if (changesState(r->method) && !originAllowed(r->header("Origin"), host, kTls))
            return write(m_state.refuse(403, QStringLiteral("Requests from other sites are refused.")),
                         false);

        // The answer may come from any thread; it is written on this connection's strand.
        auto self = this->shared_from_this();
        // To be called once per request, as a second call would start another write on the same
        // stream. If all copies are dropped without a call, nothing holds the connection any
        // longer and it closes.
        HttpResponder respond = [self, keepAlive](HttpResponse answer) {
            net::post(self->m_stream.get_executor(), [self, answer = std::move(answer), keepAlive]() mutable {
                self->write(answer, keepAlive);
            });
        };
        // This catches only what is thrown before the handler returns. An asynchronous handler
        // runs here on the I/O thread, so blocking in it holds up the other connections of that
        // context.
        try {
            m_state.handler(std::move(r), respond);
        } catch (const std::exception& e) {
            m_state.log(QStringLiteral("error in a request: %1").arg(QString::fromUtf8(e.what())));
            respond(m_state.refuse(500, QStringLiteral("Internal error")));
        } catch (...) {
            m_state.log(QStringLiteral("unknown error in a request"));
            respond(m_state.refuse(500, QStringLiteral("Internal error")));
        }
    }

    // Copies the answer into a response of its own, so the caller may pass a temporary.
    void write(const HttpResponse& answer, bool keepAlive) {
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(11);
        res->result(static_cast<unsigned>(answer.status));
        // insert adds a field beside others of the same name, while set replaces them. So a
        // content type of the answer overrides a default one, but a header in the answer's list is
        // sent in addition to a default of that name.
        for (const auto& [n, v] : m_state.settings.defaultHeaders)
            res->insert(beast::string_view(n.constData(), static_cast<std::size_t>(n.size())),
                        beast::string_view(v.constData(), static_cast<std::size_t>(v.size())));
        if (kTls)
            res->set(http::field::strict_transport_security, "max-age=31536000");
        if (!answer.contentType.isEmpty())
            res->set(http::field::content_type, toStd(answer.contentType));
        for (const auto& [n, v] : answer.headers)
            res->insert(beast::string_view(n.constData(), static_cast<std::size_t>(n.size())),
                        beast::string_view(v.constData(), static_cast<std::size_t>(v.size())));
        res->body() = toStd(answer.body);
        res->keep_alive(keepAlive);
        // Derives the Content-Length from the body, so it has to follow the assignment of the
        // body.
        res->prepare_payload();
        tcp().expires_after(std::chrono::seconds(m_state.settings.requestSeconds));
        // The callback captures the response because async_write only refers to it; without that
        // it would be destroyed before it is sent.
        http::async_write(
            m_stream, *res,
            [self = this->shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
                if (ec || !keepAlive)
                    return self->close();
                self->waitForRequest();
            });
    }

    // Nothing closes the socket directly: the last operation started here holds the connection,
    // and its end releases it. Two seconds bound that wait.
    void close() {
        beast::error_code ignored;
        if constexpr (kTls) {
            tcp().expires_after(std::chrono::seconds(2));
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            // What the client still sends (the rest of a refused body) is read and dropped for a
            // moment, so that it reads the refusal instead of a reset.
            tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
            tcp().expires_after(std::chrono::seconds(2));
            drain();
        }
    }

    // The deadline set in close() covers the whole chain of reads and is not renewed. Reading also
    // ends on an error or once 16 MiB have been dropped, so a client that keeps sending cannot
    // hold its place.
    void drain() {
        m_buffer.clear();
        m_stream.async_read_some(m_buffer.prepare(65536),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                     self->m_drained += n;
                                     if (!ec && self->m_drained < kDrainLimit)
                                         self->drain();
                                 });
    }

    HttpTransport::State& m_state;
    QString m_address;
    Stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    int m_served = 0;
    std::size_t m_drained = 0;
    static constexpr std::size_t kDrainLimit = 16 << 20;
};

} // namespace

void HttpTransport::State::accept() {
    // The context is picked before a client arrives, in turn: with three contexts the sockets go
    // to 0, 1, 2, 0 and so on.
    net::io_context& to = *contexts[nextContext++ % contexts.size()];
    acceptor->async_accept(to, [this](beast::error_code ec, tcp::socket socket) {
        // Ends the chain of accepts once the acceptor is closed. Otherwise the aborted accept
        // would be taken for a passing fault and tried again after the pause.
        if (!acceptor->is_open())
            return;
        if (ec) {
            // Out of descriptors or a passing fault: a short pause, not a busy loop.
            acceptPause->expires_after(std::chrono::milliseconds(100));
            acceptPause->async_wait([this](beast::error_code) { accept(); });
            return;
        }
        accepted(std::move(socket));
        accept();
    });
}

void HttpTransport::State::accepted(tcp::socket socket) {
    beast::error_code ec;
    // Fails when the client has already gone; the socket then closes on return, before a place is
    // taken.
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec)
        return;
    const QString address = normaliseAddress(QString::fromStdString(peer.address().to_string()));
    if (!take(address))
        return; // the socket closes here
    // Sends small answers at once instead of gathering them. A failure is ignored, as the
    // connection works without the option.
    socket.set_option(tcp::no_delay(true), ec);
    if (tls) {
        std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(*this, address, std::move(socket),
                                                                           *ssl)
            ->start();
    } else {
        std::make_shared<Connection<beast::tcp_stream>>(*this, address, std::move(socket))->start();
    }
}

// Wraps the blocking handler as an asynchronous one that runs on the pool. Several pool threads
// may call it at the same time, so it must be thread-safe.
HttpTransport::HttpTransport(HttpTransportSettings settings, HttpHandler handler)
    : HttpTransport(std::move(settings), HttpAsyncHandler()) {
    // A plain pointer, since a shared one kept in the state's own handler would form a cycle and
    // the state would never be freed. The pool is looked up per request because start() creates it
    // later.
    State* st = m_state.get();
    auto sync = std::make_shared<HttpHandler>(std::move(handler));
    m_state->handler = [st, sync](std::shared_ptr<const HttpRequest> r, HttpResponder respond) {
        net::post(*st->pool, [st, sync, r = std::move(r), respond = std::move(respond)] {
            HttpResponse answer;
            // The task runs after dispatch() has returned, so exceptions must be caught here; one
            // that left a pool thread would end the process.
            try {
                answer = (*sync)(*r);
            } catch (const std::exception& e) {
                st->log(QStringLiteral("error in a request: %1").arg(QString::fromUtf8(e.what())));
                answer = st->refuse(500, QStringLiteral("Internal error"));
            } catch (...) {
                st->log(QStringLiteral("unknown error in a request"));
                answer = st->refuse(500, QStringLiteral("Internal error"));
            }
            respond(std::move(answer));
        });
    };
}

HttpTransport::HttpTransport(HttpTransportSettings settings, HttpAsyncHandler handler)
    : m_state(std::make_shared<State>()) {
    m_state->settings = std::move(settings);
    m_state->handler = std::move(handler);
    HttpTransportSettings& s = m_state->settings;
    // Zero or negative settings become 1, as they would otherwise mean instant timeouts, no
    // connections or a pool without threads.
    s.requestSeconds = std::max(1, s.requestSeconds);
    s.keepAliveSeconds = std::max(1, s.keepAliveSeconds);
    s.keepAliveMaxRequests = std::max(1, s.keepAliveMaxRequests);
    s.maxConnections = std::max(1, s.maxConnections);
    s.maxConnectionsPerAddress = std::max(1, s.maxConnectionsPerAddress);
    s.handlerThreads = std::max(1, s.handlerThreads);
    // Half the hardware threads, within 2 and 8: 6 give 3, 32 give 8, and an unknown count,
    // reported as 0, gives 2. A positive setting is taken as it is.
    if (s.ioThreads <= 0)
        s.ioThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 2, 8);
    for (int i = 0; i < s.ioThreads; ++i) {
        m_state->contexts.push_back(std::make_unique<net::io_context>(1));
        m_state->keepRunning.push_back(net::make_work_guard(*m_state->contexts.back()));
    }
    // Both files must be named; with only one of them the server speaks plain HTTP.
    m_state->tls = !s.certificateFile.isEmpty() && !s.keyFile.isEmpty();
}

HttpTransport::~HttpTransport() {
    stop();
}

// Returns true at once if already running. On failure it returns false with the reason in error(),
// before any thread has been started.
bool HttpTransport::start() {
    State& st = *m_state;
    if (st.started)
        return true;
    const HttpTransportSettings& s = st.settings;
    if (st.tls) {
        st.ssl = std::make_unique<net::ssl::context>(net::ssl::context::tls_server);
        st.ssl->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                            net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                            net::ssl::context::no_tlsv1_1);
        beast::error_code ec;
        st.ssl->use_certificate_chain_file(QFile::encodeName(s.certificateFile).toStdString(), ec);
        if (!ec)
            st.ssl->use_private_key_file(QFile::encodeName(s.keyFile).toStdString(), net::ssl::context::pem,
                                         ec);
        if (ec) {
            st.error = QStringLiteral("the certificate or its key cannot be read");
            st.log(st.error);
            return false;
        }
    }
    // The list is built once, before the I/O threads exist, which is why they can read it without
    // a lock. The loopback names are added even to a configured list.
    st.hosts = s.allowedHosts.isEmpty() ? defaultAllowedHosts() : s.allowedHosts;
    for (const char* loop : {"localhost", "127.0.0.1", "::1"})
        st.hosts.append(QString::fromLatin1(loop));
    QString bound = s.bindAddress.trimmed();
    // An IPv6 address may be given in brackets, so "[::1]" becomes "::1", the form make_address
    // reads. A wildcard address is not added to the hosts, as it names no particular machine.
    if (bound.startsWith(u'[') && bound.endsWith(u']'))
        bound = bound.mid(1, bound.size() - 2);
    if (!bound.isEmpty() && bound != u"0.0.0.0" && bound != u"::")
        st.hosts.append(bound.toLower());

    beast::error_code ec;
    const net::ip::address address =
        net::ip::make_address(bound.isEmpty() ? "0.0.0.0" : bound.toStdString(), ec);
    if (ec) {
        st.error = QStringLiteral("%1 is not an address of this machine").arg(s.bindAddress);
        return false;
    }
    // Kept local until it listens, so a failed start leaves no half-open acceptor in the state.
    auto acceptor = std::make_unique<tcp::acceptor>(*st.contexts[0]);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(s.port));
    acceptor->open(endpoint.protocol(), ec);
    // Reuse of a port left in TIME_WAIT only; never sharing a port another process listens on.
    if (!ec)
        acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec)
        acceptor->bind(endpoint, ec);
    if (!ec)
        acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        st.error = QStringLiteral("cannot listen on %1:%2 (%3)")
                       .arg(s.bindAddress)
                       .arg(s.port)
                       .arg(QString::fromStdString(ec.message()));
        return false;
    }
    // Asked of the socket because a configured port of 0 lets the system choose one.
    st.port = acceptor->local_endpoint().port();
    st.acceptor = std::move(acceptor);
    st.acceptPause = std::make_unique<net::steady_timer>(*st.contexts[0]);
    st.pool = std::make_unique<net::thread_pool>(static_cast<std::size_t>(s.handlerThreads));
    // The first accept is queued before the threads run, and the pool exists before a request can
    // reach a handler.
    st.accept();
    // Each context gets exactly one thread, so the callbacks of a connection never overlap and
    // need no lock.
    for (auto& context : st.contexts)
        st.ioThreads.emplace_back([c = context.get()] { c->run(); });
    st.started = true;
    return true;
}

void HttpTransport::stop() {
    State& st = *m_state;
    if (!st.started)
        return;
    st.started = false;
    // The I/O threads are stopped and joined first, so that none of them is using the acceptor
    // when it is closed below.
    for (auto& context : st.contexts)
        context->stop();
    for (std::thread& t : st.ioThreads)
        t.join();
    st.ioThreads.clear();
    beast::error_code ignored;
    st.acceptor->close(ignored);
    // Answers still being made finish; they are queued to the stopped context and dropped.
    st.pool->join();
}

int HttpTransport::port() const {
    return m_state->port;
}

bool HttpTransport::tls() const {
    return m_state->tls;
}

QString HttpTransport::error() const {
    return m_state->error;
}

// Includes connections that are being shut down or drained, as they count until their object is
// destroyed.
int HttpTransport::connections() const {
    return m_state->open.load();
}

// Needs a successful start(), which creates the pool, and must come before stop(), which joins it.
void HttpTransport::runOnPool(std::function<void()> work) {
    net::post(*m_state->pool, std::move(work));
}

QStringList defaultAllowedHosts() {
    QStringList hosts;
    const QString name = QHostInfo::localHostName().toLower();
    if (!name.isEmpty()) {
        hosts.append(name);
        const QString domain = QHostInfo::localDomainName().toLower();
        if (!domain.isEmpty())
            hosts.append(name + u'.' + domain);
    }
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        QHostAddress plain = a;
        // Drops the interface from a link-local address: "fe80::1%eth0" becomes "fe80::1".
        plain.setScopeId(QString());
        hosts.append(normaliseAddress(plain.toString()));
    }
    return hosts;
}

// Gives the name without its port, in lower case, or an empty text for a malformed value.
// "Box.:8080" gives "box" and "[::1]:8080" gives "::1". The port itself is not examined.
QString hostOfHostHeader(const QByteArray& host) {
    QByteArray h = host.trimmed().toLower();
    if (h.isEmpty())
        return {};
    if (h.startsWith('[')) {
        const qsizetype end = h.indexOf(']');
        if (end < 0)
            return {};
        const QByteArray rest = h.mid(end + 1);
        if (!rest.isEmpty() && !rest.startsWith(':'))
            return {};
        return QString::fromLatin1(h.mid(1, end - 1));
    }
    const qsizetype colon = h.indexOf(':');
    if (colon >= 0) {
        if (h.indexOf(':', colon + 1) >= 0)
            return {}; // a bare IPv6 address is not a Host value
        h = h.left(colon);
    }
    if (h.endsWith('.'))
        h.chop(1);
    // The cast is needed because isalnum is undefined for negative values, which bytes above 127
    // are where char is signed.
    for (char c : h)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'))
            return {};
    return QString::fromLatin1(h);
}

bool hostAllowed(const QStringList& allowed, const QByteArray& hostHeader) {
    const QString host = hostOfHostHeader(hostHeader);
    if (host.isEmpty())
        return false;
    // The address is also tried in its normalised form, the one defaultAllowedHosts() uses. The
    // list's own entries are compared as they stand, apart from letter case.
    const QString normal = normaliseAddress(host);
    return std::any_of(allowed.begin(), allowed.end(), [&](const QString& a) {
        return a.compare(host, Qt::CaseInsensitive) == 0 || a.compare(normal, Qt::CaseInsensitive) == 0;
    });
}

bool originAllowed(const QByteArray& origin, const QByteArray& hostHeader, bool tls) {
    if (origin.isEmpty())
        return true;
    const QByteArray scheme = tls ? "https://" : "http://";
    const QByteArray o = origin.trimmed().toLower();
    if (!o.startsWith(scheme))
        return false;
    return o.mid(scheme.size()) == hostHeader.trimmed().toLower();
}

// Raises the soft limit of the whole process to the hard one, which needs no privilege, since each
// connection takes a descriptor. If it fails, the old limit stays and nothing is reported.
void raiseOpenFileLimit() {
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

} // namespace zr
