#pragma once

// The database connections one server's logged-in sessions may hold at once. A login beyond it
// is told the server is busy; what already holds a place keeps it.
#include "platform/Exceptions.h"

#include <QString>
#include <QtGlobal>

#include <atomic>

namespace zr {

class TBugetConexiuni;

// A login refused because the budget is spent: its text is "server busy, try again" in the
// user's language.
ZR_DECLARE_EXCEPTION(EServerOcupat, Exception)

// A place of the budget, given back when it goes. Move-only; empty when none was free.
class TLocBuget {
public:
    TLocBuget() = default;
    ~TLocBuget() { Elibereaza(); }
    TLocBuget(TLocBuget&& A) noexcept : FBuget(A.FBuget) { A.FBuget = nullptr; }
    TLocBuget& operator=(TLocBuget&& A) noexcept;
    TLocBuget(const TLocBuget&) = delete;
    TLocBuget& operator=(const TLocBuget&) = delete;

    explicit operator bool() const { return FBuget != nullptr; }
    void Elibereaza();

private:
    friend class TBugetConexiuni;
    explicit TLocBuget(TBugetConexiuni* ABuget) : FBuget(ABuget) {}
    TBugetConexiuni* FBuget = nullptr;
};

class TBugetConexiuni {
public:
    explicit TBugetConexiuni(int AMaxim) : FMaxim(AMaxim < 1 ? 1 : AMaxim) {}
    TBugetConexiuni(const TBugetConexiuni&) = delete;
    TBugetConexiuni& operator=(const TBugetConexiuni&) = delete;

    // A place, or an empty one when all are taken.
    TLocBuget Ia();
    int Folosite() const { return FFolosite.load(); }
    int Maxim() const { return FMaxim; }

private:
    friend class TLocBuget;
    const int FMaxim;
    std::atomic<int> FFolosite{0};
};

// A whole-number machine setting (for example "ClientSrv_MaxDbConnections"); missing, not a
// number or outside AMinim..AMaxim reads as AImplicit.
int CitesteSetareMasina(const QString& AValoare, int AImplicit, int AMinim, int AMaxim);

// What every server reads for its sessions' database connections, "<APrefix>_MaxDbConnections"
// (1..1000), "<APrefix>_DbIdleMinutes" (1..1440, default 10: a logged-in session idle so long
// gives its connection back) and "<APrefix>_SessionMaxHours" (1..168, default 12: a session's
// whole life).
struct TSetariConexiuniSesiuni {
    int MaxConexiuni = 0;
    int MsInactivConexiune = 10 * 60000;
    qint64 MsViataSesiune = 12LL * 3600000;
};
TSetariConexiuniSesiuni CitesteSetariConexiuniSesiuni(const QString& APrefix, int AMaxImplicit);

// Defaults that together stay well under PostgreSQL's 100 and MariaDB's 151 connections.
inline constexpr int kMaxConexiuniClientSrv = 40;
inline constexpr int kMaxConexiuniPendarSrv = 30;
inline constexpr int kMaxConexiuniWebServer = 20;

} // namespace zr
