#pragma once

// The HTTP side every server of the system speaks: event-driven, so that a connection costs a
// socket and a timer, not a thread. Complete requests are handed to a small pool of handler
// threads, which may wait (for a session's worker, a file); slow, idle or many clients never
// hold one of them.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>

namespace zr {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method; // "GET", "POST"...
    QByteArray target; // as sent: path and query
    QByteArray path;   // percent-decoded, without the query
    HttpHeaders headers;
    QByteArray body;
    QString remoteAddress; // normalised
    bool tls = false;

    // The first header of that name (case ignored); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    HttpHeaders headers; // sent after the transport's own

    void addHeader(const QByteArray& name, const QByteArray& value) { headers.append({name, value}); }
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;
// Sends the answer of one request; callable from any thread, once.
using HttpResponder = std::function<void(HttpResponse)>;
// Called on an I/O thread: it must not wait. It answers at once, or hands the request on (to a
// session's worker, or to the pool with runOnPool) with the responder.
using HttpAsyncHandler = std::function<void(std::shared_ptr<const HttpRequest>, HttpResponder)>;
// The answer the transport sends when it refuses a request itself (413, 403...): each server
// words it in the shape its clients read.
using HttpRefusal = std::function<HttpResponse(int status, const QString& text)>;

struct HttpTransportSettings {
    QString bindAddress = QStringLiteral("0.0.0.0");
    int port = 0;                     // 0: a free port, chosen at start
    std::size_t maxPayload = 1 << 20; // request body
    std::size_t maxHeader = 16 * 1024;
    int requestSeconds = 10;        // the whole request, head and body, from its first byte
    int keepAliveSeconds = 10;      // idle time allowed between two requests of a connection
    int keepAliveMaxRequests = 100; // requests on one connection before it is closed
    int maxConnections = 4096;      // in all; beyond it a new connection is closed at once
    int maxConnectionsPerAddress = 128;
    int handlerThreads = 32;  // requests being answered at once
    int ioThreads = 0;        // 0: half the processors, 2 to 8
    QStringList whiteList;    // client addresses; empty accepts every address
    QStringList allowedHosts; // Host names; empty: this machine's names and addresses
    QString certificateFile;  // both set: HTTPS only
    QString keyFile;
    HttpHeaders defaultHeaders; // on every answer
    HttpRefusal refusal;        // empty: plain text
    std::function<void(const QString&)> logger;
};

class HttpTransport {
public:
    // The handler runs on the pool and may wait.
    HttpTransport(HttpTransportSettings settings, HttpHandler handler);
    HttpTransport(HttpTransportSettings settings, HttpAsyncHandler handler);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Binds and serves; false (with the reason in error()) when the port is taken, the address
    // is not this machine's, or the certificate cannot be read.
    bool start();
    void stop();
    int port() const;
    bool tls() const;
    QString error() const;
    int connections() const;
    // Work that may wait, on the pool of handler threads (after start()).
    void runOnPool(std::function<void()> work);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// This machine's names and addresses, and the loopback ones: the Host values a server accepts
// when its settings name none.
QStringList defaultAllowedHosts();
// The host part of a Host header ("Name:80", "[::1]:80", "10.0.0.5") in lower case, or empty
// when the header is not of that form.
QString hostOfHostHeader(const QByteArray& host);
// True when the Host header names one of the hosts (case ignored).
bool hostAllowed(const QStringList& allowed, const QByteArray& hostHeader);
// A state-changing request may come only from the server's own pages: true unless an Origin
// is present and names another scheme, host or port than the request was sent to.
bool originAllowed(const QByteArray& origin, const QByteArray& hostHeader, bool tls);

// Raises the process' open-file limit to its hard limit: a server holds a socket per client.
void raiseOpenFileLimit();

} // namespace zr
