#pragma once

// One browser session of the disposition pages: its translation engine and theme, and from a
// login on its business core with its own database connection and the disposition model. Lives
// on the session's worker thread; the pages reach it through ModulPrincipalCurent().

#include "foundation/BugetConexiuni.h"
#include "foundation/DefinitiiGeneraleZR.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace zr {

class TDispLivBaza;
class TZRTrsEngineV2;
class TZRTrsStringsV2;

class TUniMainModule {
public:
    explicit TUniMainModule(const TOptiuniCoreOrvell& AOptiuni);
    ~TUniMainModule();
    TUniMainModule(const TUniMainModule&) = delete;
    TUniMainModule& operator=(const TUniMainModule&) = delete;

    // Makes the core for a login, within the budget; false with the reason in the session's
    // language (AOcupat: the budget is spent) and the start-up messages in MesajeCreare.
    bool CreeazaCore(TBugetConexiuni& ABuget, QString& AMotiv, bool& AOcupat);
    void ElibereazaCore();
    bool AreCore() const { return FdmOrvellC != nullptr; }
    // An idle session gives its connection back; the next event takes a place again (false:
    // the budget is spent).
    void DaInapoiConexiunea();
    bool Redeschide(TBugetConexiuni& ABuget);
    bool ConexiuneDeschisa() const;
    TDataModuleOrvellClient& dmOrvellC() { return *FdmOrvellC; }
    const QStringList& MesajeCreare() const { return FMesajeCreare; }
    // The installed languages (native names).
    const QStringList& Limbi() const { return FLimbi; }
    TZRTrsEngineV2& TrsEngV2() { return *FTrsEngV2; }
    TDispLivBaza& DispLivBaza() { return *FDispLivBaza; }
    QString SQL_DB() const;
    TZRTrsStringsV2& TS();

    // The theme the pages are drawn in.
    const QString& Tema() const { return FTema; }
    void SetTema(const QString& ATema) { FTema = ATema; }

    // Nobody can answer a question in a browser session: every one is answered "no".
    static bool RaspunsMesaj(const QString& AMesaj, TMsgDlgType ATip);

private:
    TOptiuniCoreOrvell FOptiuni;
    QStringList FMesajeCreare, FLimbi;
    std::unique_ptr<TZRTrsEngineV2> FTrsLogin; // the login page's, before a core exists
    TLocBuget FLoc;
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    TZRTrsEngineV2* FTrsEngV2 = nullptr; // the core's once it exists
    std::unique_ptr<TDispLivBaza> FDispLivBaza;
    QString FTema = QStringLiteral("neptune");
};

// The module of the session whose call runs on this thread; null outside a session's call.
TUniMainModule* ModulPrincipalCurent();

// Makes AModul the current module of this thread while it lives.
class TModulCurent {
public:
    explicit TModulCurent(TUniMainModule* AModul);
    ~TModulCurent();
    TModulCurent(const TModulCurent&) = delete;
    TModulCurent& operator=(const TModulCurent&) = delete;

private:
    TUniMainModule* FVechi;
};

} // namespace zr
