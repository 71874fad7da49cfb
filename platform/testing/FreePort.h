#pragma once

#include <QRandomGenerator>
#include <QTcpServer>

namespace zr::testing {

// A port free a moment ago on every address: taken and let go at once, so nothing listens on
// it. Chosen below the system's range of outgoing ports (32768 up), so that the many client
// connections of tests running at the same time cannot take it before the program does.
inline int freeTcpPort() {
    for (int i = 0; i < 500; ++i) {
        const int port = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(12000));
        QTcpServer s;
        if (s.listen(QHostAddress::Any, static_cast<quint16>(port)))
            return port;
    }
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace zr::testing
