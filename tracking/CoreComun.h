#pragma once

// What a server's pages and devices need before a login, for all of its sessions at once: one
// business core with one database connection (the configurations behind "CONF:<code>", the
// start-up check, the login pages' lists and defaults), so an anonymous session opens nothing.
#include "tracking/DataModuleOrvellClient.h"

#include <QDateTime>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zr {

class TCoreComun {
public:
    explicit TCoreComun(const TOptiuniCoreOrvell& AOptiuni);
    ~TCoreComun();
    TCoreComun(const TCoreComun&) = delete;
    TCoreComun& operator=(const TCoreComun&) = delete;

    // Runs AFunctie with the shared core and its start-up messages (empty: connected and sound)
    // on the core's own thread (a connection belongs to its thread), one caller at a time, and
    // waits for it; its exception reaches the caller. The core is made at the first call; a core
    // that could not connect is made again at a call 10 s later at the earliest, so a database
    // that comes back is found. The configurations' lists are read again when older than 30 s.
    void Cu(const std::function<void(TDataModuleOrvellClient& ACore, const QStringList& AMesaje)>& AFunctie);

private:
    void Pregateste();
    void Ruleaza();

    TOptiuniCoreOrvell FOptiuni;
    std::mutex FLacat;
    std::condition_variable FSemnal;
    std::deque<std::function<void()>> FCoada;
    bool FOprit = false;
    std::thread FFir;
    std::unique_ptr<TDataModuleOrvellClient> FCore; // the thread's own
    QStringList FMesaje;
    QDateTime FCreat, FListeCitite;
};

} // namespace zr
