#pragma once

// A loopback relay in front of a server: programs connect to the relay's port, and a test takes
// the server away (Stop: every connection cut, new ones refused) and brings it back (Start on
// the same port) without touching the real server. Its thread stops with the object.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace zr::testing {

class TcpRelay {
public:
    explicit TcpRelay(int ATargetPort) : m_target(ATargetPort) { Start(); }
    ~TcpRelay() { Stop(); }
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int Port() const { return m_port; }
    bool Running() const { return m_thread.joinable(); }

    // Listens again (on the same port after the first start) and relays.
    bool Start() {
        if (Running())
            return true;
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            return false;
        const int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = address(m_port);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 16) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return false;
        }
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_stop = false;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    // The server is gone: the listener closes and every relayed connection is cut.
    void Stop() {
        if (!Running())
            return;
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        m_listen = -1;
        for (auto& [a, b] : m_pairs) {
            ::close(a);
            ::close(b);
        }
        m_pairs.clear();
    }

private:
    static sockaddr_in address(int APort) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(APort));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }

    void run() {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const auto& [a, b] : m_pairs) {
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                const auto [a, b] = m_pairs[i];
                const bool ok =
                    forward(fds[1 + 2 * i].revents, a, b) && forward(fds[2 + 2 * i].revents, b, a);
                if (ok) {
                    kept.emplace_back(a, b);
                } else {
                    ::close(a);
                    ::close(b);
                }
            }
            m_pairs = std::move(kept);
            // After the pairs, whose events were polled in this order.
            if (fds[0].revents & POLLIN)
                accept();
        }
    }

    void accept() {
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = address(m_target);
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        m_pairs.emplace_back(client, server);
    }

    static bool forward(short AEvents, int AFrom, int ATo) {
        if (!(AEvents & (POLLIN | POLLHUP | POLLERR)))
            return true;
        char buf[16384];
        const ssize_t n = ::read(AFrom, buf, sizeof buf);
        if (n <= 0)
            return false;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(ATo, buf + done, static_cast<size_t>(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }

    int m_target;
    int m_port = 0;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<std::pair<int, int>> m_pairs; // client, server; touched by the thread while it runs
};

} // namespace zr::testing
