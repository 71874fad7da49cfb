#pragma once

// Raw loopback clients for the servers' tests: slow, idle and crafted ones. Each client may come
// from its own loopback address (127.0.0.2, 127.0.0.3...), so that a per-address cap can be
// told apart from the cap in all. Every wait is bounded.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace zr::testing {

// Tests that open thousands of sockets need more than the usual 1,024 descriptors.
inline void raiseDescriptorLimit() {
    rlimit l{};
    if (getrlimit(RLIMIT_NOFILE, &l) == 0 && l.rlim_cur < l.rlim_max) {
        l.rlim_cur = l.rlim_max;
        setrlimit(RLIMIT_NOFILE, &l);
    }
}

// A connected socket from the loopback source address (empty: any), or -1.
inline int connectFrom(const std::string& source, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (!source.empty()) {
        sockaddr_in src{};
        src.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &src.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof(src)) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

inline bool sendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one whole answer (head and Content-Length body); empty when the server closed first or
// nothing whole came within the time.
inline std::string readAnswer(int fd, std::chrono::milliseconds within = std::chrono::milliseconds(5000)) {
    std::string in;
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        const std::size_t head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
            std::size_t length = 0;
            std::string lower = in.substr(0, head);
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const std::size_t cl = lower.find("content-length:");
            if (cl != std::string::npos)
                length = std::stoul(lower.substr(cl + 15));
            if (in.size() >= head + 4 + length)
                return in.substr(0, head + 4 + length);
        }
        pollfd p{fd, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0)
            continue;
        char buf[8192];
        const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
        if (n <= 0)
            return {};
        in.append(buf, static_cast<std::size_t>(n));
    }
    return {};
}

// The status code of an answer ("HTTP/1.1 413 ..."), 0 when there is none.
inline int statusOf(const std::string& answer) {
    return answer.size() > 12 && answer.compare(0, 5, "HTTP/") == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

inline std::string bodyOf(const std::string& answer) {
    const std::size_t head = answer.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : answer.substr(head + 4);
}

// True when the server closed the connection within the time (unread data is skipped).
inline bool closedWithin(int fd, std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
            return true;
    }
    return false;
}

inline std::string request(const std::string& method, const std::string& path, const std::string& host,
                           const std::string& body = {}, const std::string& extraHeaders = {}) {
    return method + " " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sockets closed when the set goes.
struct Sockets {
    std::vector<int> fds;
    Sockets() = default;
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;
    ~Sockets() {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
};

// "127.0.0.<2 + i / perAddress>": spreads clients over addresses, perAddress each.
inline std::string spreadAddress(int i, int perAddress, int first = 2) {
    return "127.0." + std::to_string((first + i / perAddress) / 250) + "." +
           std::to_string((first + i / perAddress) % 250 + 1);
}

// A running server program against what a hostile or careless client does: 500 clients that
// send one header byte a second and 1,000 idle kept-alive connections stay open while the
// ordinary call (its answer: okStatus) is answered in under a second; a request naming another
// host or posted from another site is refused; the server answers afterwards.
inline void expectHoldsAgainstHostileClients(int port, const std::string& ordinaryCall, int okStatus) {
    using namespace std::chrono_literals;
    raiseDescriptorLimit();
    const std::string host = "127.0.0.1:" + std::to_string(port);
    Sockets slow, idle;
    for (int i = 0; i < 500; ++i) {
        const int fd = connectFrom(spreadAddress(i, 50), port);
        ASSERT_GE(fd, 0) << "slow client " << i;
        slow.fds.push_back(fd);
        ASSERT_TRUE(sendAll(fd, "GET / HTTP/1.1\r\nHost: " + host + "\r\nX-Slow: "));
    }
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectFrom(spreadAddress(i, 50, 20), port);
        ASSERT_GE(fd, 0) << "idle client " << i;
        idle.fds.push_back(fd);
        ASSERT_TRUE(sendAll(fd, request("GET", "/", host)));
        ASSERT_GT(statusOf(readAnswer(fd)), 0) << "idle client " << i;
    }
    const auto call = [&](const std::string& req) {
        const int fd = connectFrom({}, port);
        std::string answer;
        if (fd >= 0 && sendAll(fd, req))
            answer = readAnswer(fd, 5s);
        if (fd >= 0)
            ::close(fd);
        return answer;
    };
    for (int round = 0; round < 2; ++round) {
        for (int fd : slow.fds)
            sendAll(fd, "a");
        const auto t0 = std::chrono::steady_clock::now();
        const std::string answer = call(ordinaryCall);
        const auto took = std::chrono::steady_clock::now() - t0;
        EXPECT_EQ(statusOf(answer), okStatus) << answer;
        EXPECT_LT(took, 1s) << "round " << round;
        std::this_thread::sleep_for(1s);
    }
    EXPECT_EQ(statusOf(call(request("GET", "/", "evil.example"))), 403);
    EXPECT_EQ(statusOf(call(request("POST", "/api/session", host, "", "Origin: http://evil.example\r\n"))),
              403);
    EXPECT_EQ(statusOf(call(ordinaryCall)), okStatus) << "served afterwards";
}

} // namespace zr::testing
