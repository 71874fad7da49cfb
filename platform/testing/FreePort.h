#pragma once

#include <QTcpServer>

namespace zr::testing {

// A loopback port free a moment ago: taken and let go at once, so nothing listens on it.
inline int freeTcpPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace zr::testing
