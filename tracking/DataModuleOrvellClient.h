#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/QKDefs.h"
#include "foundation/VerificaLoginZR.h"
#include "platform/db/ServerType.h"
#include "platform/db/SqlStatement.h"
#include "tracking/DataModuleOrvellClientElement.h"
#include "tracking/ZRQuery.h"
#include "translation/TZRTrsStringsV2.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zr {

class TConfigClientSrv;
class TConfigPendar;
class TZRConnection;
class TZRTrsEngineV2;
struct TZROrvellTableNames;

// Kind of element read and counted at a station (stored numbers 0..5).
enum class TTipCitiri : std::uint8_t { Fara, Ferestre, Rame, ProfileUnice, Termopane, Accesorii };
// How products are grouped when one text is written for all of them.
enum class TTipGrupareProduse : std::uint8_t { IDUnicOferta, CicluProd, ElementScanat };
// Window-code entry state.
enum TWndCodeReading : std::uint8_t { wcrNo, wcrRead, wcrOK };
// Which rows a defect operation writes.
enum class TTipDefect : std::uint8_t { FerAccTerm, Rama, Profil };
// Kind of summary list: lists of orders, lists of production cycles.
enum class TTipCentr : std::uint8_t { Comezi, Cicluri };

// The big result message of a scan. OutColor: 0 green, 1 blue, 2 red, 3 white.
struct TpnlMesajMare {
    bool Visible = false;
    QString Text;
    int OutColor = 0;
    bool InParteaDeJos = false;
};

// The current station's row of the stations table. The core owns every list and the table.
struct TPost {
    QStringList SListDocFer;
    QStringList SListDocAcc;
    QStringList SListDocTerm;
    QStringList SListTexteFer;
    QStringList SListTexteAcc;
    QStringList SListNrIntreb;
    QStringList SListTextePr;
    QStringList SListImgPr;
    QStringList SListTabPr;
    QStringList SListCoduriTabPr;
    QList<TZRBorder> DocFerBorder;
    QList<TZRBorder> DocAccBorder;
    QList<TZRBorder> DocTermBorder;
    std::unique_ptr<TQKClientDataSet> cdsTexteSup; // none when the blob is empty
    QString UtilizatoriPermisi;
    bool swBlocarePeUtilizator = false;
    bool swBifeazaCicluProd = false;
    bool swBifeazaFerSauAccPerComanda = false;
    bool swBlocareReScanare = false;
    bool swBifeazaInOptimizare = false;
    bool swLocatiiCcvInFormText = false;
    bool swLocatiiBndStulpInFormText = false;
    bool swFaraCantitate0InTabel = false;
    int MinuteLogout = 0;
    QString TextLabel1, TextLabel2, TextLabel3;
    QString TipLimbajImpr1, TipLimbajImpr2, TipLimbajImpr3;
    TTipCitiri TipCitiri = TTipCitiri::Fara;
    TTipCitiri TipCitiri2 = TTipCitiri::Fara;
    QString TexteDefect;
    QStringList SListTexteDefect;
};

// Empties the record (empty lists, switches off, kinds Fara).
void InitializeazaPost(TPost& APost);
// Frees the extra-texts table and empties the lists.
void ElibereazaPost(TPost& APost);

class DbTransaction;

// What a test or a host may put in place of the machine: clocks, computer name, program.
struct TOptiuniCoreOrvell {
    QString CaleProgram;                     // the program's folder; empty: the running program's
    QString NumeProgram;                     // empty: the running program's name without extension
    std::function<QDateTime()> CeasLocal;    // empty: the computer's clock
    std::function<QDateTime()> CeasServer;   // empty: asks the database server
    std::function<QString()> NumeCalculator; // empty: the computer's name
    // Commits a reading's transaction; empty: a plain commit. Lets a test lose the connection
    // during COMMIT, before or after the server committed.
    std::function<void(DbTransaction&)> CommitCitire;
};

// The business core of every program that tracks production: one per desktop program, one
// per browser or device session in the servers. Owns its connection, engine, queries, station
// record, counters and configuration objects. Used by one thread at a time; nothing is locked.
class TDataModuleOrvellClient {
public:
    enum class TTipTotalCitiri : std::uint8_t { Numar, Ore, Pret };
    struct TNrCitiriPost {
        double CititeAzi = 0;
        double CititeLuna = 0;
        double CititeAziSec = 0;
        double CititeLunaSec = 0;
    };

    using TProcIntarziereStart = std::function<void(int ASecunde)>;
    using TProcedura = std::function<void()>;
    using TProceduraInt = std::function<void(int)>;
    using TProcDefectInfo = std::function<void(bool ACuIntrodMesaj, TTipDefect& Tip, QString& Info)>;

    // Connection and database-check failures go to Mesaje (cleared first), never raised. An
    // error raised by a later step (a start table that cannot be opened) reaches the caller.
    TDataModuleOrvellClient(const TProcIntarziereStart& ProcIntarziereStart,
                            const TFunctMsgDlg& AProcMessageDlg, QStringList& Mesaje,
                            const QString& ALangASCII, bool swWebServer,
                            const TOptiuniCoreOrvell& AOptiuni = {});
    // The web watch server's order of arguments; it gives no message callback.
    TDataModuleOrvellClient(const TProcIntarziereStart& ProcIntarziereStart, bool swWebServer,
                            const QString& ALangASCII, QStringList& Mesaje,
                            const TOptiuniCoreOrvell& AOptiuni = {})
        : TDataModuleOrvellClient(ProcIntarziereStart, TFunctMsgDlg{}, Mesaje, ALangASCII, swWebServer,
                                  AOptiuni) {}
    ~TDataModuleOrvellClient();
    TDataModuleOrvellClient(const TDataModuleOrvellClient&) = delete;
    TDataModuleOrvellClient& operator=(const TDataModuleOrvellClient&) = delete;

    // ---- creation and ownership ----------------------------------------------------------------
    void DeschideTabeleleLaStart();
    // Reopens a dropped connection and the start tables.
    void VerificaConectareaLaServer();
    // The per-user data folder ("AppData" + "Brendlor/ZROrvell_Client/"); AProgramDir only when
    // the user has no data folder at all.
    static QString GetRootPath(const QString& AProgramDir);
    void InitializeazaCai();
    TZRTrsStringsV2& TS();
    void ScrieInFisierTemp(const QString& AText);
    void NullProcedure() {}
    void NullProcedureInt(int) {}
    void NullProcedureString(const QString&) {}
    QString NullFunctionString() { return QString(); }
    // Info becomes empty and Tip FerAccTerm, so a caller never reads an unset value.
    void NullProcedureInfoDefect(bool ACuIntrodMesaj, TTipDefect& Tip, QString& Info);
    // ACod upper-cased, starting with "PRINTDOC".
    void ExecutaPRINTDOC(const QString& ACod);
    // Calls a slot; an emptied slot does nothing.
    static void Apeleaza(const TProcedura& AProc) {
        if (AProc)
            AProc();
    }
    void ApeleazaDEFECT_Info(bool ACuIntrodMesaj, TTipDefect& Tip, QString& Info);

    // ---- station record and settings -------------------------------------------------------------
    void CitesteSetariPost();
    void LoadSettings();
    void SaveSettings();
    void LoadSettingsSetariZROrvell();
    void SaveSettingsSetariZROrvell();
    QString NumePost(int ANumarPost);
    TQKVersion ZROrvellVersion(bool Proaspat);
    static TTipCitiri TipCitiriDinInt(int AValoare);
    static int TipCitiriDinText(const QString& AText);
    static QString ListaSQLDinLinii(const QString& AText);

    // ---- yearly table names and periods ----------------------------------------------------------
    QString NumeTabelFerestre(const QDateTime& AData) const;
    QString NumeTabelRame(const QDateTime& AData) const;
    QString NumeTabelProfileUnice(const QDateTime& AData) const;
    QString NumeTabelAccesorii(const QDateTime& AData) const;
    QString NumeTabelTermopane(const QDateTime& AData) const;
    QString NumeTabelProfile(const QDateTime& AData) const;
    QString NumeTabelConsumElement(const QDateTime& AData) const;
    QString NumeTabelLog(const QDateTime& AData) const;
    // The log table a row of AData goes to: its year's, else last year's; empty when neither exists.
    QString TabelLogPentru(const QDateTime& AData);
    QString NumeTabelFerestre2(const QDateTime& AData) const;
    QString NumeTabelAccesorii2(const QDateTime& AData) const;
    static QString NumeTabelOferte(const QDateTime& AData);
    static QString NumeTabelOferte2(const QDateTime& AData);
    static QString NumeTabelOptimizari(const QDateTime& AData);
    static QString NumeTabelStocProfile(int ANumar);
    static QString CreazaNumeTabelX_Saptamana(const QString& Nume, const QDateTime& Data);
    // The last four characters as a year; EConvertError when they are not digits.
    static int AnDinNumeTabel(const QString& ANumeTabelAn);
    // The element table of a reading kind (empty for Fara).
    QString NumeTabelTipCitiri(TTipCitiri ATip, const QDateTime& AData) const;
    QDateTime DataDePeServer();
    // ADataAnComplet / ADataStart invalid stand for the day count 0.
    void Perioada(const QString& ATextPerioada, QDateTime& ADataAnComplet, QDateTime& ADataStart,
                  QDateTime& ADataEnd, int& AAnStart, int& AAnEnd);
    void CompleteazaPerioadeOferte(QStringList& SList, bool APrimaLinieVida);

    // ---- operator login, logoff and log rows -----------------------------------------------------
    // ALogTime invalid: the server's time goes into Data and the local clock picks the table.
    void LogLocal(const QDateTime& ALogTime, int ACodUnicOferta, const QString& AIDUnicOferta,
                  const QString& AObiect, const QString& ACodBare, const QString& AActiune,
                  const QString& AMsg, const QString& AMsgColor, const QString& AText);
    // LogLocal with the operators named by the caller.
    void LogLocalCu(const QString& AUser, const QString& AUserSec, const QDateTime& ALogTime,
                    int ACodUnicOferta, const QString& AIDUnicOferta, const QString& AObiect,
                    const QString& ACodBare, const QString& AActiune, const QString& AMsg,
                    const QString& AMsgColor, const QString& AText);
    bool LoginZROrvell(const QString& sCodBare, bool swRefreshUserList);
    bool PoateFiCodLogin(const QString& sCodBare);
    // The log row of a refused badge or password: the action, where it came from (address or
    // device) and only the code's first two characters. Never throws: a refusal is answered
    // even when the row cannot be written.
    void LogLoginRefuzat(const QString& AActiune, const QString& ASursa, const QString& ACod) noexcept;
    void LogOffZROrvell();
    bool LoginZR(const QString& sUser, const QString& sPass, TMesajLogin& AMesajLogin);
    QString lblNumeUser();
    QList<int> RightsZR() const;
    // "Statie=..., Locatie=..., Post=N".
    QString TextStatie() const;

    // ---- reading counters ------------------------------------------------------------------------
    // Appends station ANrPost's counting over the yearly table of AOferta's kind and year.
    // Raises EArgumentOutOfRange for a station number outside 1..NrMaxPosturi.
    void AdaugaLaSQLCitiri(TZRQuery& uq, const QDateTime& DataOferta, TTipCitiri TipContor,
                           const QString& CoduriManopere, int ANrPost, const QString& User,
                           const QString& UserSec, const QString& TaraLivrare, const QString& FiltruSuplim,
                           const QDateTime& DataStart, const QDateTime& DataEnd, bool ADetaliat);
    void CreeazaTabContorCitiri();
    void ReseteazaNrCitiriPost();
    void CalculeazaNrCitiriPost(int ANrPost, TNrCitiriPost& R, const QDateTime& AMoment,
                                const QString& ACoduriManopere, TTipCitiri ATip);
    // Counts the current station (every station while the counters view is open) when the
    // counting is due: at the first call, a change of operators, workplace, settings or day,
    // and every SecundeRenumarareContor seconds of server time; in between, the counters are
    // moved by this session's own readings and cancels as they commit.
    void ActualizeazaNrCitiriPosturi();
    // 0: count at every call. Other stations' readings and corrections show after at most this.
    void SetSecundeRenumarareContor(int v) { FSecundeRenumarareContor = v; }
    // The next update counts again (after a change the session cannot follow row by row).
    void InvalideazaContor() { FContor.Valid = false; }
    void CompleteazaTabContorCitiri();
    // EArgumentOutOfRange outside 1..NrMaxPosturi.
    TNrCitiriPost NrCitiriPost(int ANrPost) const;
    TNrCitiriPost NrCitiriPostCurent() const;
    bool TrebuieVerificatSiPostSecundar() const;
    QString lblNrFerAziCaption(double ACoefMulAfisCitiri);
    static double SumaPrimaColoana(ClientDataSet& ADataSet);

    // ---- configurations ------------------------------------------------------------------------
    int NumarPostPendarSrv() const;

    // ---- summary lists (DataModuleOrvellClientCentralizator.cpp) -------------------------------
    // The lists of one kind with their column sums (not opened); opens dsCampuri. Column names
    // of the definitions reach SQL only as plain identifiers.
    void GenereazaSQL_ListaCentr(TZRQuery& uqListaCentr, TZRQuery& dsCampuri, TTipCentr TipCentr,
                                 int CodComSauCiclu);
    // Computes and writes the counter columns of uqCentr's current row (list Numar, key ANumar).
    void CompleteazaCampuriTotalCentralizator(ClientDataSet& uqCentr, TZRQuery& dsCampuri,
                                              const QString& AFieldNameCod, int ANumar);
    // Appends one total over the element table of DataOferta's year (nothing when it is missing).
    void AdaugaLaSQLTotal(TZRQuery& uq, const QDateTime& DataOferta, TTipCitiri TipContor,
                          const QString& CoduriManopere, const QString& FiltruSuplim,
                          const QString& GroupByField);
    static QString NumeTabelCentr(const TZROrvellTableNames& ANume, TTipCentr ATip);
    static QString NumeTabelCentr_Numar(const TZROrvellTableNames& ANume, TTipCentr ATip);
    static QString CampCheieCentr(TTipCentr ATip);

    // ---- buffer and remaining windows ----------------------------------------------------------
    void BufferFerIntrePosturi_Refresh();
    void BufferFerIntrePosturi_MarcheazaCaCitita();
    void RefreshTabFerRamase();

    // ---- statements, built per server type (kept apart so they can be checked as text) --------
    struct TSqlCitiri {
        ServerType Tip = ServerType::Unknown;
        QString Tabel;       // the element table T
        QString TabelConsum; // the consumption table C (hours and price)
        TTipCitiri TipContor = TTipCitiri::Fara;
        TTipTotalCitiri TipTotal = TTipTotalCitiri::Numar; // the counting kind K
        QStringList CoduriManopere;                        // trimmed, not empty
        int NrPost = 0;
        QString User, UserSec, TaraLivrare, FiltruSuplim, NumeStatie;
        QDateTime DataStart, DataEnd; // DataStart invalid: no period
        bool Detaliat = false;
        bool PerStatie = false;
        bool SiPostSecundar = false;
    };
    // Appends the counting lines (a "UNION ALL" first when ASQL has lines) and their values.
    static void SqlCitiri(QStringList& ASQL, SqlParams& AParams, const TSqlCitiri& A);
    // ARanduri rows: the first binds :1 to :18, row i binds :r<i>_1 to :r<i>_18.
    static QString SqlLogLocal(const QString& ATabel, bool ACuTimp, const QString& ASQL_NOW,
                               int ARanduri = 1);
    // Runs AUpdate and, in the same statement where the server allows it, the log insert.
    static QString SqlUpdateCuLog(ServerType ATip, const QString& AUpdate, const QString& AInsertLog);
    // ATabele: the yearly windows tables to read, newest first. The 20 oldest rows of their
    // union; the workplace filter is the parameter :Statie.
    static QString SqlBufferCandidati(ServerType ATip, const QStringList& ATabele, int B, int N,
                                      bool ACuStatie);
    // One buffer row by its order and element (parameters :I<AIndex>, :C<AIndex>); ATabelDoc
    // empty: the weekly documents table is missing and the texts are empty.
    static QString SqlBufferRand(const QString& ATabel, const QString& ATabelDoc, int B, int AIndex);
    static QString SqlTabFerRamase(const QString& ATabel, const QString& ATabelOferte, int N);

    // ---- members -------------------------------------------------------------------------------
    TZRQuery& uqTemp() { return *FuqTemp; }
    TZRQuery& uqComanda() { return *FuqComanda; }
    TZRQuery& uqUser() { return *FuqUser; }
    TZRQuery& uqUserZR() { return *FuqUserZR; }
    TZRQuery& uqPost() { return *FuqPost; }
    TZRQuery& uqPosturi() { return *FuqPosturi; }
    TZRQuery& uqFerAccTerm() { return *FuqFerAccTerm; }
    TZRQuery& uqRame() { return *FuqRame; }
    TZRQuery& uqProfileUnice() { return *FuqProfileUnice; }
    TZRQuery& uqTermFer() { return *FuqTermFer; }
    TZRQuery& uqBufferFerIntrePosturi() { return *FuqBufferFerIntrePosturi; }
    TZRQuery& uqProfil() { return *FuqProfil; }
    TZRQuery& uqCentrCicluriProd_Campuri() { return *FuqCentrCicluriProd_Campuri; }
    TZRQuery& uqCentrComenzi_Campuri() { return *FuqCentrComenzi_Campuri; }
    TZRQuery& uqIntrebariFormular() { return *FuqIntrebariFormular; }
    TZRQuery& uqExportWndCode() { return *FuqExportWndCode; }
    // Null when the core was not connected at creation.
    TZRQuery* uqTabFerRamase() { return FuqTabFerRamase.get(); }
    TConfigClientSrv* ConfigClient() { return FConfigClient.get(); }
    TConfigPendar* ConfigPendar() { return FConfigPendar.get(); }
    TZRConnection& ZRConn() { return *FZRConn; }
    TZRTrsEngineV2& TrsEngV2() { return *FTrsEngV2; }
    TQKClientDataSet& cdsTabContorCitiri() { return *FcdsTabContorCitiri; }
    const QStringList& MesajeCreare() const { return FMesajeCreare; }
    const QStringList& LimbiUnicodeV2() const { return FLimbiUnicodeV2; }
    const QString& RootPath() const { return FRootPath; }
    const QString& FisierIni() const { return FFisierIni; }
    const QString& AppName() const { return FAppName; }
    const QString& ComputerName() const { return FComputerName; }
    const QString& CodBare() const { return FCodBare; }
    // Readings committed so far: a failure after the commit must not have the code read again.
    int CitiriInregistrate() const { return FCitiriInregistrate; }
    // The hit of the last lookup; commands act on it.
    const TElementGasit& Element() const { return FElement; }
    const QString& GasitOferte() const { return FElement.Oferte; }
    const QString& GasitFerestre() const { return FElement.Ferestre; }
    const QString& GasitFerestre2() const { return FElement.Ferestre2; }
    const QString& GasitRame() const { return FElement.Rame; }
    const QString& GasitProfileUnice() const { return FElement.ProfileUnice; }
    const QString& GasitAccesorii() const { return FElement.Accesorii; }
    const QString& GasitAccesorii2() const { return FElement.Accesorii2; }
    const QString& GasitTermopane() const { return FElement.Termopane; }
    const QString& GasitProfile() const { return FElement.Profile; }
    const QString& GasitProfile2() const { return FElement.Profile2; }
    const QString& GasitFerAccTerm() const { return FElement.FerAccTerm; }
    // Sets the hit's window table (the element lookup does this; tests too).
    void SetGasitFerestre(const QString& v) { FElement.Ferestre = v; }

    double devicePixelRatio() const { return FdevicePixelRatio; }
    void SetdevicePixelRatio(double v) { FdevicePixelRatio = v; }
    int BufferFerIntrePosturi_NrPost() const { return FBufferFerIntrePosturi_NrPost; }
    void SetBufferFerIntrePosturi_NrPost(int v) { FBufferFerIntrePosturi_NrPost = v; }
    const QString& BufferFerIntrePosturi_Statie() const { return FBufferFerIntrePosturi_Statie; }
    void SetBufferFerIntrePosturi_Statie(const QString& v) { FBufferFerIntrePosturi_Statie = v; }
    int NrPost() const { return FNrPost; }
    void SetNrPost(int v) { FNrPost = v; }
    const QString& MemoPosturiFinalFer() const { return FMemoPosturiFinalFer; }
    void SetMemoPosturiFinalFer(const QString& v) { FMemoPosturiFinalFer = v; }
    const QString& MemoPosturiFinalAcc() const { return FMemoPosturiFinalAcc; }
    void SetMemoPosturiFinalAcc(const QString& v) { FMemoPosturiFinalAcc = v; }
    const QString& DefaultClientTheme() const { return FDefaultClientTheme; }
    void SetDefaultClientTheme(const QString& v) { FDefaultClientTheme = v; }
    const QString& DefaultClientLang() const { return FDefaultClientLang; }
    void SetDefaultClientLang(const QString& v) { FDefaultClientLang = v; }
    const QString& TempWndCode() const { return FTempWndCode; }
    void SetTempWndCode(const QString& v) { FTempWndCode = v; }
    TWndCodeReading WndCodeReading() const { return FWndCodeReading; }
    void SetWndCodeReading(TWndCodeReading v) { FWndCodeReading = v; }
    bool VerificaSiPostSecundarLaContorCitiri() const { return FVerificaSiPostSecundarLaContorCitiri; }
    void SetVerificaSiPostSecundarLaContorCitiri(bool v) { FVerificaSiPostSecundarLaContorCitiri = v; }
    bool VerificaPerStatieLaContorCitiri() const { return FVerificaPerStatieLaContorCitiri; }
    void SetVerificaPerStatieLaContorCitiri(bool v) { FVerificaPerStatieLaContorCitiri = v; }
    TTipTotalCitiri VerificaContorCitiri_TipTotal() const { return FVerificaContorCitiri_TipTotal; }
    void SetVerificaContorCitiri_TipTotal(TTipTotalCitiri v) { FVerificaContorCitiri_TipTotal = v; }
    double CoefMulAfisCitiri() const { return FCoefMulAfisCitiri; }
    void SetCoefMulAfisCitiri(double v) { FCoefMulAfisCitiri = v; }
    const QList<int>& ListaPosturiAuto() const { return FListaPosturiAuto; }
    void SetListaPosturiAuto(const QList<int>& v) { FListaPosturiAuto = v; }
    bool DoiUtilizatoriSimultan() const { return FDoiUtilizatoriSimultan; }
    void SetDoiUtilizatoriSimultan(bool v) { FDoiUtilizatoriSimultan = v; }
    bool DebitareDinOpti() const { return FDebitareDinOpti; }
    void SetDebitareDinOpti(bool v) { FDebitareDinOpti = v; }
    bool CitireBlocataPeUtilizator() const { return FCitireBlocataPeUtilizator; }
    const QString& NumeStatie() const { return FNumeStatie; }
    // Trimmed, at most 20 characters.
    void SetNumeStatie(const QString& v);
    const QString& Locatie() const { return FLocatie; }
    void SetLocatie(const QString& v);

    TPost Post;
    TpnlMesajMare pnlMesajMare;
    bool FormTabBufferVizibil = false;
    bool FormTabFerRamaseVizibil = false;
    bool FormTabContorCitiriVizibil = false;
    bool FormWndCodeVizibil = false;
    bool FormUrmarireVizibil = false;
    TProcedura Proc_ReseteazaAfisari, Proc_ExecutaSunetOK, Proc_FormUrmarireAfiseaza,
        Proc_FormDiverseAfiseaza;
    TProcedura Proc_DOC1, Proc_DOC2, Proc_DOC3, Proc_DOC4, Proc_DOC5;
    TProceduraInt Proc_DOC_;
    TProcedura Proc_PRINTDOC1, Proc_PRINTDOC2, Proc_PRINTDOC3, Proc_PRINTDOC4, Proc_PRINTDOC5;
    TProceduraInt Proc_PRINTDOC_;
    int PrintDocXAuto = 0;
    TProcedura Proc_PGUP, Proc_PGDOWN, Proc_CANCEL;
    TProcDefectInfo Proc_DEFECT_Info;
    QString CaleFisierBarcodeTXT;

private:
    QDateTime AcumLocal() const;
    void AdunaCitiriPost(int ANrPost, const QDateTime& AStart, const QDateTime& AEnd,
                         const QDateTime& AMoment, const QString& ACoduriManopere, TTipCitiri ATip,
                         double& ASuma, double& ASumaSec);
    void VerificaNrPostContor(int ANrPost) const;
    bool EsteTabelFerestreAnual(const QString& ATabel);

    QString FAppName;
    QString FCaleProgram;
    TOptiuniCoreOrvell FOptiuni;
    bool FswWebServer = false;
    // Destroyed in reverse: the queries and configurations before the connection, the
    // connection before the engine it keeps.
    QString FTrsPathV2;
    std::unique_ptr<TZRTrsEngineV2> FTrsEngV2;
    std::unique_ptr<TZRConnection> FZRConn;
    std::unique_ptr<TZRQuery> FuqTemp, FuqComanda, FuqUser, FuqUserZR, FuqPost, FuqPosturi, FuqFerAccTerm,
        FuqRame, FuqProfileUnice, FuqTermFer, FuqBufferFerIntrePosturi;
    int FBufferFerIntrePosturi_NrPost = 0;
    QString FBufferFerIntrePosturi_Statie;
    std::unique_ptr<TZRQuery> FuqProfil, FuqCentrCicluriProd_Campuri, FuqCentrComenzi_Campuri,
        FuqIntrebariFormular, FuqExportWndCode;
    std::unique_ptr<TConfigClientSrv> FConfigClient;
    std::unique_ptr<TConfigPendar> FConfigPendar;
    quint32 FProcessId = 0;
    QString FComputerName;
    TFunctMsgDlg FProcMessageDlg;
    QStringList FMesajeCreare;
    int FNrPost = 0;
    QString FMemoPosturiFinalFer, FMemoPosturiFinalAcc;
    QString FCodBare;
    TElementGasit FElement;
    // The documents tables of the last hits, the newest first: the next code most often comes
    // from one of the weeks being worked on.
    QStringList FUltimProfile2, FUltimFerestre2;
    QString FNumeStatie, FLocatie;
    QString FDefaultClientTheme = QStringLiteral("neptune");
    QString FDefaultClientLang = QStringLiteral("English");
    std::vector<TNrCitiriPost> FNrCitiriPost;
    bool FVerificaSiPostSecundarLaContorCitiri = false;
    bool FVerificaPerStatieLaContorCitiri = false;
    TTipTotalCitiri FVerificaContorCitiri_TipTotal = TTipTotalCitiri::Numar;
    double FCoefMulAfisCitiri = 1.0;
    QList<int> FListaPosturiAuto;
    bool FDoiUtilizatoriSimultan = false;
    bool FDebitareDinOpti = false;
    bool FCitireBlocataPeUtilizator = false;
    QString FRootPath;
    QString FFisierIni;
    std::unique_ptr<TZRQuery> FuqTabFerRamase;
    std::unique_ptr<TQKClientDataSet> FcdsTabContorCitiri;
    QString FTempWndCode;
    TWndCodeReading FWndCodeReading = wcrNo;
    QStringList FLimbiUnicodeV2;
    // What the last full counting of the current station was made for; while it holds, the
    // session's writes move the counters instead of a new counting.
    struct TStareContor {
        bool Valid = false;
        QDateTime Numarat;
        QDate Zi;
        QString User, UserSec, NumeStatie;
        bool PerStatie = false, SiSec = false;
        int NrPost = 0;
        int Conectare = 0; // the connection's opening it was counted on
        TTipCitiri Tip = TTipCitiri::Fara;
        QStringList Tabele;          // the counted element tables (this year's and last year's)
        bool ToatePosturile = false; // every station counted, for the counters table
    };
    // The kind of element a station counts, from the stations' list (the station recording
    // may be another than the one whose settings are loaded, as on the mobile server).
    TTipCitiri TipCitiriPost(int ANrPost);
    // The counted columns of the rows a write is about to change, and the server's time of it.
    struct TMiscareContor {
        struct Rand {
            QString P, PS, PT;
            QDateTime Data;
        };
        QList<Rand> Inainte;
        QDateTime Acum;
        bool Citire = true; // a reading (else a cancel)
    };
    bool ContorValabil(const QDateTime& AMoment);
    // Inside the write's transaction, before its UPDATE: the rows of a counted table it names.
    void CitesteMiscareContor(const QString& ATabel, const QString& AWhere, const SqlParams& AParams,
                              TMiscareContor& AMiscare);
    // The counted columns of ATabel for a select of the rows; empty when it is not counted.
    QString SqlColoaneMiscareContor(const QString& ATabel) const;
    // The rows' counted columns, from column ADe of a select that took SqlColoaneMiscareContor.
    static void AdaugaMiscareContor(const DbResult& AR, int ADe, TMiscareContor& AMiscare);
    // Log rows of a write, sent together after its updates (while FLogAmanat is set).
    struct TRandLog {
        QString Tabel;
        bool CuTimp = false;
        SqlParams Params;
    };
    QList<TRandLog>* FLogAmanat = nullptr;
    // After the commit: the rows' counting before and after the write.
    void AplicaMiscareContor(const TMiscareContor& AMiscare);
    TStareContor FContor;
    int FSecundeRenumarareContor = 60;
    bool FInScanare = false; // a code is being dispatched: the server's time is asked once
    int FCitiriInregistrate = 0;
    QDateTime FAcumScanare;
    // The server's clock as last read, carried on by this computer's monotonic clock: a scan
    // asks the server only once a minute, near midnight and after a reconnection.
    QDateTime FCeasServerCitit;
    QElapsedTimer FCeasServerDeLa;
    int FCeasServerConectare = -1;
    QDateTime CeasServerEstimat();
    TQKVersion FZROrvellVersion;
    double FdevicePixelRatio = 1.0;

    // --- scan road: lookup, recording, dispatch ---
public:
    // A statement with its bound values: UPDATE Tabel SET Set WHERE Where. Empty Tabel: none.
    struct TComandaSQL {
        QString Tabel;
        QString Set;
        QString Where;
        SqlParams Params;    // the values of Where
        SqlParams ParamsSet; // the values of Set
        bool Gol() const { return Tabel.isEmpty(); }
        QString Text() const;
        SqlParams TotiParametrii() const;
    };
    // One assignment of a reading's UPDATE.
    struct TAtribuireSQL {
        enum class Fel : std::uint8_t {
            Valoare,  // Coloana := the bound Valoare
            Acum,     // Coloana := the server's time
            AutoDaca, // Coloana := Valoare (or the time when Valoare is null) only in rows whose
                      // column Conditie is still 'NO'; the others keep theirs
        };
        QString Coloana;
        Fel Tip = Fel::Valoare;
        QVariant Valoare;
        QString Conditie;
    };
    using TListaAtribuiri = QList<TAtribuireSQL>;
    struct TSqlUpdateCitire {
        TComandaSQL Element, Rame, ProfileUnice;
    };

    // ---- element lookup ----
    bool CautaCodBare(const QString& sCodBare);
    bool CautaCodBareExact(const QString& sCodBare);
    bool CautaFerestreAccesoriiSauTermopane();
    bool CautaProfileUnice();
    bool CautaRame(bool AToateRamele);
    // An UPDATE of ATabel on the rows the condition names (its SET still empty).
    static TComandaSQL ComandaPe(const QString& ATabel, const TConditieSQL& AConditie);
    bool FerAccTerm_EsteDefect();
    bool ProfileUnice_EsteDefect();
    void ReseteazaCodBareGasit();
    QString NumeTabelAnGasit(const QString& ABaza) const;
    QString StarePostRama();
    QString StarePostProfilUnic();
    // What the code's statement reads besides the hit: the order's unique-profile row and the
    // window row with its documents, from the tables of the code's year.
    struct TCitireImpreuna {
        QString ProfileUnice;  // empty: not read
        QString Ferestre;      // windows
        QStringList Ferestre2; // the window documents tables expected
        QList<int> DocFer, TexteFer;
    };
    // The profile hit's select: columns of A (the yearly codes table) and of B (its documents).
    // With AImpreuna the columns of the hit (ANrColoaneHit of them) are followed by A's
    // NumeFisProfile2, then the marker ZrU and the unique-profile row U.* (when asked) and the
    // marker ZrE and the window row E.* with its documents (when asked). With several documents
    // tables expected, each is joined where the row names it and every column is the one of the
    // table the row names (null when it is none of them).
    static QString SqlProfilGasit(const QString& AProfile, const QStringList& AProfile2, const TPost& APost,
                                  const TCitireImpreuna* AImpreuna = nullptr, int* ANrColoaneHit = nullptr);
    static QString SqlProfilGasit(const QString& AProfile, const QString& AProfile2, const TPost& APost,
                                  const TCitireImpreuna* AImpreuna = nullptr, int* ANrColoaneHit = nullptr) {
        return SqlProfilGasit(AProfile, AProfile2.isEmpty() ? QStringList() : QStringList{AProfile2}, APost,
                              AImpreuna, ANrColoaneHit);
    }
    // How many documents tables of each kind the lookup expects: codes of a few weeks at once.
    static constexpr int kDocumenteAsteptate = 3;

    // ---- recording a reading ----
    void InregistreazaCitirea(const TArrayOfString& ARaspunsuri);
    void SalveazaRaspunsuri(const TArrayOfString& ARaspunsuri);
    TSqlUpdateCitire GenereazaSQL_UpdateCitire(const TListaAtribuiri& SE, const TListaAtribuiri& SP,
                                               const TListaAtribuiri& ARaspunsuri, bool ADoarElementul);
    // "SET" text of an assignment list; values go into AParams under APrefix + index.
    static QString SqlAtribuiri(const TListaAtribuiri& A, const QString& ASQL_NOW, const QString& APrefix,
                                SqlParams& AParams);
    // The rows a reading moves, with their place and history, locked until the reading commits.
    static QString SqlRanduriLocatie(ServerType ATip, const QString& ATabel, const QString& AWhere,
                                     const QStringList& ACheie, const QString& AAlteColoane = QString());

    // ---- dispatch ----
    bool VerificaCodBare_FiindLogat(const QString& sCodBare);
    bool VerificaCodBare_FiindLogat_NrPostPendarSrv(const QString& sCodBare);
    void MarcheazaCodBareNegasit();
    static void ReseteazaMesajMare(TpnlMesajMare& AMesaj);

private:
    bool EsteUtilizatorInfoSauAdmin() const;
    // The one check of a table name read from a row: the server's spelling of SQL_DB_Orvell +
    // ANume when it is a table of the product database. Otherwise EDatabaseError when
    // AObligatoriu (after a fresh look at the table list), else empty.
    QString TabelDinRand(const QString& ANume, bool AObligatoriu);
    // The same for a name that carries its database prefix.
    QString TabelOrvellReal(const QString& ATabel, bool AObligatoriu);
    struct TListeDocumente {
        QList<int> DocFer, TexteFer, DocAcc, TexteAcc, DocTerm;
    };
    TListeDocumente ListeDocumente() const;
    // The documents table of the hit's window ACodFereastra; empty when it has none.
    QString DocumenteFereastra(const QVariant& ACodFereastra);
    void AdaugaDocumenteFer2(QStringList& ASelect, const TListeDocumente& AListe,
                             const QString& AColoanaFereastra) const;
    // The element row with the station's documents and texts, one per element kind.
    void IncarcaDocumenteFereastra();
    void IncarcaDocumenteAccesoriu();
    void IncarcaDocumenteTermopan();
    bool AplicaBlocari();
    // The one writer of a place: locks the rows the statement names (its keys plus ACheie),
    // checks the place against the column and carries each row's history on.
    // The updates in order, then the log rows: the last update and the rows in one statement
    // where the server allows it. With ACommit the last statement commits it, in one exchange.
    void ScrieCuLog(const QList<TComandaSQL>& AComenzi, const QList<TRandLog>& ALog,
                    DbTransaction* ACommit = nullptr);
    // With AMiscare the lock also reads the rows' counted columns, and the place of a single
    // row goes into ACmd's SET for the caller's UPDATE of that row instead of its own.
    void ScrieLocatiaPeRanduri(TComandaSQL& ACmd, const QStringList& ACheie, const QString& ALocatie,
                               TMiscareContor* AMiscare = nullptr);
    // The automatic print of a committed reading; its failure becomes the big message.
    void TiparesteDupaCitire();
    // After a COMMIT whose outcome is unknown: reconnects and tells whether this reading's rows
    // (the station column rewritten by this operator and its log row) are on the server.
    bool CitireaAFostInregistrata(const QString& ATabel, const TConditieSQL& ACond,
                                  const QVariant& ADataVeche);
    // The element row's name for log rows: "Denumire (NrBucataFereastra)".
    QString ObiectElement();
    void ScrieBarcodeTXT();
    // CANCEL, DEFECT..., NOTDEFECT and CORRECTED on the hit of the last lookup.
    void ExecutaComandaElement(const QString& U);
    // The big message for a command that did nothing: the code and why.
    void MarcheazaComandaRefuzata(const QString& ACod, const QString& AMotiv);
    // --- end scan road ---

    // --- cancel, defects, locations, window codes, documents ---
public:
    // ---- cancel and defects (each one transaction with its log row) ----
    // Takes the station's reading of the hit back; false when refused (rights, no hit, code).
    bool AnuleazaCitirea();
    // AOperatie: 0 DEFECT, 1 NOTDEFECT, 2 CORRECTED. False when refused.
    bool InregistreazaDefect(int AOperatie, TTipDefect ATip, const QString& AText);
    // Whether the defect operation would be done now (hit, rights, the defect's owner), asked
    // before the operator is asked for the defect's text. False: the reason is MotivRefuz().
    bool PoateInregistraDefect(int AOperatie);
    // Why the last cancel or defect command was refused, in the operator's language.
    const QString& MotivRefuz() const { return FMotivRefuz; }

    // ---- locations ----
    // Moves the hit (alone, or its order or production cycle) to ALocatie; each row carries
    // its own history on. AFerAccTerm: the open element row (EDataSetError when none).
    void SetLocatieElementCitit(const QString& ALocatie, ClientDataSet& AFerAccTerm);
    QString GetLocatieElementCitit();
    QString ListaLocatiiCercevele();
    QString ListaLocatiiBndStulp();

    // ---- window codes and Text20 ----
    QString ReadWndCode();
    // True when stored; with no window loaded nothing is stored and the big message says so.
    bool WriteWndCode(const QString& Value);
    // Leaves a window-code entry under way (at logoff): the state follows the hit again.
    void IncheieCitireWndCode();
    void SeteazaText20(TTipGrupareProduse AGrupare, const QString& AText);
    QString TextPentruModifText20(const QString& APrefix);

    // ---- documents, pictures, texts and tables of the hit ----
    // Null when the hit has no such document.
    Field* BlobFieldDocument(int AIndexDoc);
    // A document is shown and printed only when it is a picture: its first byte says metafile,
    // PNG or JPEG; anything else has nothing to show.
    static bool DocumentCuImagine(const QByteArray& ABytes);
    // A read stream over a copy of the blob, or null.
    std::unique_ptr<QIODevice> CreateBlobStreamDocument(int AIndexDoc);
    std::unique_ptr<QIODevice> CreateBlobStreamImagine(int AIndexImg);
    TZRBorder GetDocBorder(int AIndexDoc) const;
    QString TextPentruFormText();
    bool SalveazaRaportOpti(const QString& AFileN);
    // The shown-tables object, made on first use.
    class TTabeleAfisate& TabeleAfisate();
    // "Doc<d>", "Doc<d>Acc" or "Doc<d>Term" of the combined document index; empty beyond it.
    static QString NumeColoanaDocument(const TPost& APost, int AIndexDoc);
    // The margins of that document; zero when none is configured.
    static TZRBorder DocBorder(const TPost& APost, int AIndexDoc);
    // Statement texts for the server type at hand (its time function ASQL_NOW); every value is
    // a parameter: :User, :Info, :Statie for a defect; :Loc, :LocUser, :LocTrec for a place;
    // :1 the code, :2 the order, :3 the element, for a window code.
    static QString SqlSetDefect(int AOperatie, const QString& ASQL_NOW);
    static QString SqlLocatieRand(const QString& ATabel, const QString& AWhere, const QString& ASQL_NOW);
    static QStringList SqlWndCode(const QString& ATabelFerestre, const QString& ATabelExport);

private:
    // The hit a command acts on: a profile row, an element row, a code of 12 to 14 characters.
    // Else false, with the reason in FMotivRefuz.
    bool AreHitPentruComanda();
    QString FMotivRefuz;
    std::shared_ptr<class TTabeleAfisate> FTabeleAfisate;
    // --- end cancel, defects, locations, window codes, documents ---
};

} // namespace zr
