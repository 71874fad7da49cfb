#include "mobileserver/pagini/MainModule.h"

#include "foundation/ZRConnection.h"
#include "mobileserver/DispLivBaza.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

namespace {
thread_local TUniMainModule* tModulCurent = nullptr;
constexpr int kNrPostPagini = 1;
} // namespace

TUniMainModule::TUniMainModule(const TOptiuniCoreOrvell& AOptiuni) {
    UniGUIMainModuleCreate(AOptiuni);
}

TUniMainModule::~TUniMainModule() {
    UniGUIMainModuleDestroy();
}

bool TUniMainModule::RaspunsMesaj(const QString&, TMsgDlgType) {
    return false;
}

void TUniMainModule::UniGUIMainModuleCreate(const TOptiuniCoreOrvell& AOptiuni) {
    FMesajeCreare.clear();
    // The connection settings are the machine's: the server flag is set.
    FdmOrvellC = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                           &TUniMainModule::RaspunsMesaj, FMesajeCreare,
                                                           QString(), true, AOptiuni);
    FdmOrvellC->SetNrPost(kNrPostPagini);
    FDispLivBaza = std::make_unique<TDispLivBaza>(*FdmOrvellC);
    FTrsEngV2 = &FdmOrvellC->TrsEngV2();
}

void TUniMainModule::UniGUIMainModuleDestroy() {
    FTrsEngV2 = nullptr;
    FDispLivBaza.reset();
    FdmOrvellC.reset();
    FMesajeCreare.clear();
}

QString TUniMainModule::SQL_DB() const {
    return FdmOrvellC->ZRConn().SQL_DB_Orvell();
}

TZRTrsStringsV2& TUniMainModule::TS() {
    return FdmOrvellC->TS();
}

TUniMainModule* ModulPrincipalCurent() {
    return tModulCurent;
}

TModulCurent::TModulCurent(TUniMainModule* AModul) : FVechi(tModulCurent) {
    tModulCurent = AModul;
}

TModulCurent::~TModulCurent() {
    tModulCurent = FVechi;
}

} // namespace zr
