/*
 * Runs callers' functions against one shared core on a single worker thread. Cu queues a task and
 * blocks on its future; Ruleaza takes the tasks in order, and each first lets Pregateste create,
 * replace or refresh the core. FLacat guards just the queue and the stop flag, because the core,
 * its messages and its time stamps are used on the worker alone.
 */
#include "tracking/CoreComun.h"

#include "foundation/ZRConnection.h"
#include "tracking/ConfigClientSrv.h"

#include <future>

namespace zr {

TCoreComun::TCoreComun(const TOptiuniCoreOrvell& AOptiuni) : FOptiuni(AOptiuni) {
    FFir = std::thread([this] { Ruleaza(); });
}

TCoreComun::~TCoreComun() {
    {
        const std::lock_guard<std::mutex> lacat(FLacat);
        FOprit = true;
    }
    FSemnal.notify_one();
    FFir.join();
}

void TCoreComun::Ruleaza() {
    for (;;) {
        std::function<void()> sarcina;
        {
            std::unique_lock<std::mutex> lacat(FLacat);
            FSemnal.wait(lacat, [this] { return FOprit || !FCoada.empty(); });
            // Stopping waits for an empty queue, so callers already queued still get their answer.
            if (FCoada.empty())
                break;
            sarcina = std::move(FCoada.front());
            FCoada.pop_front();
        }
        sarcina();
    }
    FCore.reset();
}

void TCoreComun::Pregateste() {
    const QDateTime acum = QDateTime::currentDateTimeUtc();
    const bool sanatos = FCore && FMesaje.isEmpty() && FCore->ZRConn().Connected();
    // The 10 s count from the creation, so an older core that loses its connection is replaced at
    // the next call.
    if (!FCore || (!sanatos && FCreat.msecsTo(acum) >= 10000)) {
        FCore.reset();
        // Nobody to ask on a server: every question of the core is answered "no".
        const TFunctMsgDlg nu = [](const QString&, TMsgDlgType) { return false; };
        FCore = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{}, nu,
                                                          FMesaje, QString(), true, FOptiuni);
        FCore->SetNrPost(1);
        FCreat = FListeCitite = acum;
    } else if (sanatos && FListeCitite.msecsTo(acum) >= 30000) {
        if (TConfigClientSrv* c = FCore->ConfigClient())
            c->RefreshListeCodDen();
        if (TConfigPendar* c = FCore->ConfigPendar())
            c->RefreshListeCodDen();
        FListeCitite = acum;
    }
}

void TCoreComun::Cu(
    const std::function<void(TDataModuleOrvellClient& ACore, const QStringList& AMesaje)>& AFunctie) {
    // AFunctie must not call Cu itself: the worker would wait for its own queue.
    std::promise<void> gata;
    std::future<void> rezultat = gata.get_future();
    {
        const std::lock_guard<std::mutex> lacat(FLacat);
        FCoada.emplace_back([&] {
            try {
                Pregateste();
                AFunctie(*FCore, FMesaje);
                gata.set_value();
            } catch (...) {
                gata.set_exception(std::current_exception());
            }
        });
    }
    FSemnal.notify_one();
    rezultat.get();
}

} // namespace zr
