/*
 * Moves a browser session between two states. At first its texts come from a translation engine of
 * its own; CreeazaCore takes a place in the connection budget, connects a core and switches the
 * texts to the core's engine, and ElibereazaCore undoes this. In between, DaInapoiConexiunea and
 * Redeschide close and reopen only the connection. TModulCurent publishes the module per thread
 * for ModulPrincipalCurent.
 */
#include "mobileserver/pagini/MainModule.h"

#include "foundation/ZRConnection.h"
#include "mobileserver/DispLivBaza.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

#include <QCoreApplication>
#include <QDir>

namespace zr {

namespace {
thread_local TUniMainModule* tModulCurent = nullptr;
constexpr int kNrPostPagini = 1;
} // namespace

TUniMainModule::TUniMainModule(const TOptiuniCoreOrvell& AOptiuni) : FOptiuni(AOptiuni) {
    const QString cale =
        FOptiuni.CaleProgram.isEmpty() ? QCoreApplication::applicationDirPath() : FOptiuni.CaleProgram;
    const QString trs = QDir(cale).filePath(QStringLiteral("Translation")) + u'/';
    ListTrsLanguages(trs, FLimbi);
    FTrsLogin = std::make_unique<TZRTrsEngineV2>(trs, QStringLiteral("English"));
    FTrsEngV2 = FTrsLogin.get();
}

TUniMainModule::~TUniMainModule() {
    ElibereazaCore();
}

bool TUniMainModule::RaspunsMesaj(const QString&, TMsgDlgType) {
    return false;
}

bool TUniMainModule::CreeazaCore(TBugetConexiuni& ABuget, QString& AMotiv, bool& AOcupat) {
    AOcupat = false;
    if (FdmOrvellC)
        return true;
    // The place is taken before the connection is opened, so that sessions do not connect beyond
    // the budget.
    FLoc = ABuget.Ia();
    if (!FLoc) {
        AOcupat = true;
        AMotiv = TS().rsServerOcupat;
        return false;
    }
    // The connection settings are the machine's: the server flag is set.
    FdmOrvellC = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                           &TUniMainModule::RaspunsMesaj, FMesajeCreare,
                                                           FTrsLogin->LangASCIIName(), true, FOptiuni);
    if (!FdmOrvellC->ZRConn().Connected()) {
        AMotiv = TS().rsConexiuneaLaServerulSQLNuPoateFiFacuta;
        ElibereazaCore();
        return false;
    }
    FdmOrvellC->SetNrPost(kNrPostPagini);
    FDispLivBaza = std::make_unique<TDispLivBaza>(*FdmOrvellC);
    FTrsEngV2 = &FdmOrvellC->TrsEngV2();
    return true;
}

// The order matters: FTrsEngV2 leaves the core's engine before that engine dies, the model goes
// before the core it was built on, and the place is freed last, once the core is gone.
void TUniMainModule::ElibereazaCore() {
    FTrsEngV2 = FTrsLogin.get();
    FDispLivBaza.reset();
    FdmOrvellC.reset();
    FLoc.Elibereaza();
}

bool TUniMainModule::ConexiuneDeschisa() const {
    return FdmOrvellC && FdmOrvellC->ZRConn().Connected();
}

void TUniMainModule::DaInapoiConexiunea() {
    if (!ConexiuneDeschisa())
        return;
    FdmOrvellC->ZRConn().SetConnected(false);
    FLoc.Elibereaza();
}

bool TUniMainModule::Redeschide(TBugetConexiuni& ABuget) {
    if (!FdmOrvellC || FdmOrvellC->ZRConn().Connected())
        return true;
    FLoc = ABuget.Ia();
    if (!FLoc)
        return false;
    FdmOrvellC->VerificaConectareaLaServer();
    return true;
}

// Call it only while a core exists, as the name is read from the core's connection.
QString TUniMainModule::SQL_DB() const {
    return FdmOrvellC->ZRConn().SQL_DB_Orvell();
}

TZRTrsStringsV2& TUniMainModule::TS() {
    return FTrsEngV2->TS();
}

TUniMainModule* ModulPrincipalCurent() {
    return tModulCurent;
}

// The pointer found here is kept so that guards can nest: with A current, a guard for B puts A
// back when it ends.
TModulCurent::TModulCurent(TUniMainModule* AModul) : FVechi(tModulCurent) {
    tModulCurent = AModul;
}

TModulCurent::~TModulCurent() {
    tModulCurent = FVechi;
}

} // namespace zr
