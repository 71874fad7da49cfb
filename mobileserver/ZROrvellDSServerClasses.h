#pragma once

// The remote-method API of the scanner app: one object per device session. From an accepted
// badge on it owns the session's business core (and so its database connection) and the scan
// operations; before that it holds only the language and configuration the device chose, and
// the configurations' lists come from the server's shared core. Used by one thread at a time:
// the session's worker.

#include "foundation/BugetConexiuni.h"
#include "foundation/ZROrvellConst.h"
#include "mobileserver/ExecutantPendar.h"
#include "mobileserver/ZROrvellClientMobile.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace zr {

class TCoreComun;
class TOrvellClientGestRest;
class TZRTrsEngineV2;

struct TMetodaPendar;

// "GREEN", "CYAN", "RED", "WHITE"; any other colour "???".
QString ColorCodeName(int AColor);
// "1,4,6," for the options 1, 4 and 6; member 0 is never written.
QString OptionSetToText(const TSetOfOptiuniPendar& AOptiuni);

// A call the session refuses before it reaches the database (no operator, an operation the
// configuration does not offer).
ZR_DECLARE_EXCEPTION(EPendarRefuz, Exception)

// What the device sessions of one server share.
struct TComunPendar {
    std::shared_ptr<TCoreComun> CoreComun;
    std::shared_ptr<TBugetConexiuni> Buget;
    int MsInactivConexiune = 10 * 60000; // a logged-in device idle so long gives its connection back
};

// The device sessions of one server: the shared parts missing from AComun are made here once
// (a budget of kMaxConexiuniPendarSrv).
TFabricaExecutantPendar FabricaSesiuniPendar(const TOptiuniCoreOrvell& AOptiuni, TComunPendar AComun = {});

class TDataSnapOrvellMobile : public TExecutantPendar {
public:
    // AOptiuni: what a test puts in place of the machine (clocks, program folder). Missing
    // shared parts are the session's own (a budget of one connection).
    explicit TDataSnapOrvellMobile(const TOptiuniCoreOrvell& AOptiuni = {}, TComunPendar AComun = {});
    ~TDataSnapOrvellMobile() override;
    TDataSnapOrvellMobile(const TDataSnapOrvellMobile&) = delete;
    TDataSnapOrvellMobile& operator=(const TDataSnapOrvellMobile&) = delete;

    // Provides the leftover-bar operation of each new session; empty: method 22 answers that
    // the operation is not available.

    void KeppAlive() {}
    bool LoginZROrvell(const QString& sCodBare);
    void LogOffZROrvell(QDateTime& OutLogTime);
    void SetLanguage(const QString& ALangASCII);
    void InregProdFinit_PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                           QDateTime& OutLogTime);
    void InregProdFinit_PrelucreazaCodBareProfileUnice(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                       QDateTime& OutLogTime);
    void InregProdFinit_PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                               QDateTime& OutLogTime);
    void InregProdFinit_SeteazaLocatiePrestabilita(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                   QDateTime& OutLogTime);
    void InregProdFinit_Reseteaza(QDateTime& OutLogTime);
    void Livrare_PrelucreazaCodBare(const QString& sBC, QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                    bool& OutLivrareFinalizata, QDateTime& OutLogTime);
    bool Livrare_SetNrDispLivrare(int Value, QString& OutCodTransport, QString& OutItems);
    bool Livrare_SetNrDispLivrare2(int Value, QString& OutCodTransport, QString& OutItems,
                                   bool& OutLivrareFinalizata);
    bool Livrare_SetGrupaDispLivrare(int Value, QString& OutCoduriTransport, QString& OutItems,
                                     bool& OutLivrareFinalizata);
    QString PachetMobile_NumarArticoleIntroduse();
    void PachetMobile_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                         QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime);
    void PachetMobile_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems,
                                          QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                          QDateTime& OutLogTime);
    void PachetMobile_StergeLista(QDateTime& OutLogTime);
    void ContinutPachet_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                           QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime);
    void ContinutPachet_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems,
                                            QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                            QDateTime& OutLogTime);
    bool LocatiiComanda_PrelucreazaCodIntern(const QString& sCodIntern, QString& OutItems,
                                             QString& OutCoduriInterne, QString& OutMsg);
    bool LocatiiTocCcv_PrelucreazaCodBare(const QString& sCodBare, QString& OutListaRame, QString& OutMsg,
                                          int& OutMsgColor);
    void GestRest_PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                     QDateTime& OutLogTime);
    int CodUnicitatePendar();
    QString ListaCodConfigPendar();
    QString ListaDenConfigPendar();
    void SetConfigPendar(const QString& ACod);
    QString OptiuniPendar();
    bool EsteUserOrvellAdmin();

    // One remote call: the inputs in declared order in, the outputs then the result back.
    // Scanning methods without an operator, or not offered by the selected configuration, are
    // refused: those with a colour answer it red with the reason and write nothing; the others
    // raise EPendarRefuz.
    QVariantList Apeleaza(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) override;
    QString Traduce(const QString& ARomana) override;
    void Tick() override;

    // The core exists while an operator is logged in.
    bool AreCore() const { return FdmOrvellC != nullptr; }
    TDataModuleOrvellClient& dmOrvellC() { return *FdmOrvellC; }
    const QStringList& MesajeCreare() const { return FMesajeCreare; }
    TOrvellClientInregProdFinit& MobInregProdFinit() { return *FMobInregProdFinit; }
    TOrvellClientLivrare& MobLivrare() { return *FMobLivrare; }
    TOrvellClientPachetMobile& MobPachetMobile() { return *FMobPachetMobile; }

private:
    QDateTime Acum() const;
    TZRTrsStringsV2& TS();
    // The session's core and scan operations for a badge; raises EServerOcupat beyond the budget.
    void CreeazaCore();
    void ElibereazaCore();
    // A call after an idle pause takes a place of the budget again.
    void Redeschide();
    // AFunctie with the session's core when it has one, else with the shared one.
    void CuCore(const std::function<void(TDataModuleOrvellClient&)>& AFunctie);
    // The reason a scanning method is refused; empty when it may run.
    QString MotivRefuz(const TMetodaPendar& AMetoda);
    QVariantList Executa(const TMetodaPendar& AMetoda, const QVariantList& AIntrari);
    void LogScanare(const QDateTime& ATimp, int ACodUnicOf, const QString& AIDUnicOf, const QString& AObj,
                    const QString& sBC, const QString& AActiune, const QString& AMsg, int AColor);
    // Times a scan, runs it (it names the order, element and offer it touched) and logs it.
    void ScanareLogata(const QString& sBC, const QString& AActiune, QString& OutMsg, int& OutMsgColor,
                       QDateTime& OutLogTime, const std::function<void(QString&, QString&, int&)>& AScanare);

    TOptiuniCoreOrvell FOptiuni;
    TComunPendar FComun;
    QStringList FMesajeCreare;
    std::unique_ptr<TZRTrsEngineV2> FTrs; // the session's language before a login
    QString FCodConfig;
    TLocBuget FLoc;
    QDateTime FUltimulApel;
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    std::unique_ptr<TOrvellClientInregProdFinit> FMobInregProdFinit;
    std::unique_ptr<TOrvellClientLivrare> FMobLivrare;
    std::unique_ptr<TOrvellClientPachetMobile> FMobPachetMobile;
    std::unique_ptr<TOrvellClientContinutPachet> FMobContinutPachet;
    std::unique_ptr<TOrvellClientLocatiiComanda> FMobLocatiiComanda;
    std::unique_ptr<TOrvellClientLocatiiTocCcv> FMobLocatiiTocCcv;
    std::unique_ptr<TOrvellClientGestRest> FMobGestRest;
};

} // namespace zr
