/*
 * Builds a tracking client's core and keeps the state its users share: the connection, the
 * queries, the workplace record Post, the settings and the callbacks. The constructor goes from
 * translations to connection, database checks, settings, start-up queries, paths and
 * configurations, each step using the ones before. Without a connection the database steps are
 * skipped and the reasons go to the caller's message list. Settings come from the user's registry,
 * from a settings store behind the connection and from the workplace's own row. The other methods
 * turn dates into table names, estimate the server's time and translate period texts into date
 * ranges.
 */
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/SetariDateCDS.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "tracking/CampuriRand.h"
#include "tracking/ConfigClientSrv.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace zr {

namespace {

const QString kCategorieSetari = QStringLiteral("ZROrvellClientSrv");
const QString kCheieShellFolders =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");

// Parts of a text split at line feeds, a carriage return before the feed dropped.
QStringList liniiLF(const QString& AText, bool faraGoale, bool cuTrim) {
    QStringList l;
    // Split would return one empty part for an empty text; callers get no line at all.
    if (AText.isEmpty())
        return l;
    for (QString p : AText.split(u'\n')) {
        if (p.endsWith(u'\r'))
            p.chop(1);
        if (cuTrim)
            p = p.trimmed();
        // After cuTrim a line of blanks counts as empty and is dropped too; without it just a line
        // with no characters is.
        if (faraGoale && p.isEmpty())
            continue;
        l.append(p);
    }
    return l;
}

// A switch column: any non-blank text is on ("0" included); a Boolean column as it is.
bool comutatorText(ClientDataSet& ds, const QString& nume) {
    Field* f = ds.FindField(nume);
    // A missing column reads as off, the same as a null one.
    if (!f || f->IsNull())
        return false;
    if (f->DataType() == FieldType::Boolean)
        return f->AsBoolean();
    return !f->AsString().trimmed().isEmpty();
}

// Gives one border per line, blank lines included, so the n-th border belongs to the n-th line of
// the text.
QList<TZRBorder> borduriDinText(const QString& AText) {
    QList<TZRBorder> l;
    for (const QString& p : liniiLF(AText, false, false))
        l.append(TZRBorder::Create(p));
    return l;
}

// Pads the year to four digits (987 becomes "0987"), because AnDinNumeTabel reads a year back from
// exactly four final digits.
QString an4(const QDateTime& d) {
    return QStringLiteral("%1").arg(d.date().year(), 4, 10, QLatin1Char('0'));
}

} // namespace

// ---- station record --------------------------------------------------------------------------

void InitializeazaPost(TPost& APost) {
    // ElibereazaPost empties the lists, the borders and the data set; the lines below reset the
    // rest, so nothing of the previous workplace stays in the record.
    ElibereazaPost(APost);
    APost.UtilizatoriPermisi.clear();
    APost.swBlocarePeUtilizator = false;
    APost.swBifeazaCicluProd = false;
    APost.swBifeazaFerSauAccPerComanda = false;
    APost.swBlocareReScanare = false;
    APost.swBifeazaInOptimizare = false;
    APost.swLocatiiCcvInFormText = false;
    APost.swLocatiiBndStulpInFormText = false;
    APost.swFaraCantitate0InTabel = false;
    APost.MinuteLogout = 0;
    APost.TextLabel1.clear();
    APost.TextLabel2.clear();
    APost.TextLabel3.clear();
    APost.TipLimbajImpr1.clear();
    APost.TipLimbajImpr2.clear();
    APost.TipLimbajImpr3.clear();
    APost.TipCitiri = TTipCitiri::Fara;
    APost.TipCitiri2 = TTipCitiri::Fara;
    APost.TexteDefect.clear();
}

// Empties what holds memory of its own in lists and the data set. Switches and texts such as
// TextLabel1 keep their values until InitializeazaPost or a new reading sets them.
void ElibereazaPost(TPost& APost) {
    for (QStringList* l : {&APost.SListDocFer, &APost.SListDocAcc, &APost.SListDocTerm, &APost.SListTexteFer,
                           &APost.SListTexteAcc, &APost.SListNrIntreb, &APost.SListTextePr, &APost.SListImgPr,
                           &APost.SListTabPr, &APost.SListCoduriTabPr, &APost.SListTexteDefect})
        l->clear();
    APost.DocFerBorder.clear();
    APost.DocAccBorder.clear();
    APost.DocTermBorder.clear();
    APost.cdsTexteSup.reset();
}

// ---- creation --------------------------------------------------------------------------------

TDataModuleOrvellClient::TDataModuleOrvellClient(const TProcIntarziereStart& ProcIntarziereStart,
                                                 const TFunctMsgDlg& AProcMessageDlg, QStringList& Mesaje,
                                                 const QString& ALangASCII, bool swWebServer,
                                                 const TOptiuniCoreOrvell& AOptiuni)
    : FOptiuni(AOptiuni), FswWebServer(swWebServer) {
    // The list belongs to the caller. Each stage below appends its problems to it, and
    // FMesajeCreare takes a copy after each stage.
    Mesaje.clear();
    FMesajeCreare.clear();
    FCaleProgram =
        FOptiuni.CaleProgram.isEmpty() ? QCoreApplication::applicationDirPath() : FOptiuni.CaleProgram;
    FAppName = FOptiuni.NumeProgram.isEmpty()
                   ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                   : FOptiuni.NumeProgram;
    FProcMessageDlg = AProcMessageDlg;
    FZROrvellVersion.Major = 0;
    FdevicePixelRatio = 1.0;

    // The callbacks start with placeholders, so they can be called before the owner of the core
    // puts its own in their place.
    Proc_ReseteazaAfisari = [this] { NullProcedure(); };
    Proc_ExecutaSunetOK = [this] { NullProcedure(); };
    Proc_FormUrmarireAfiseaza = [this] { NullProcedure(); };
    Proc_FormDiverseAfiseaza = [this] { NullProcedure(); };
    for (TProcedura* p :
         {&Proc_DOC1, &Proc_DOC2, &Proc_DOC3, &Proc_DOC4, &Proc_DOC5, &Proc_PRINTDOC1, &Proc_PRINTDOC2,
          &Proc_PRINTDOC3, &Proc_PRINTDOC4, &Proc_PRINTDOC5, &Proc_PGUP, &Proc_PGDOWN, &Proc_CANCEL})
        *p = [this] { NullProcedure(); };
    Proc_DOC_ = [this](int n) { NullProcedureInt(n); };
    Proc_PRINTDOC_ = [this](int n) { NullProcedureInt(n); };
    PrintDocXAuto = 0;
    Proc_DEFECT_Info = [this](bool m, TTipDefect& t, QString& i) { NullProcedureInfoDefect(m, t, i); };

    ReseteazaNrCitiriPost();
    FVerificaSiPostSecundarLaContorCitiri = false;
    FVerificaPerStatieLaContorCitiri = false;
    FVerificaContorCitiri_TipTotal = TTipTotalCitiri::Numar;
    FCoefMulAfisCitiri = 1.0;
    FDoiUtilizatoriSimultan = false;
    FCitireBlocataPeUtilizator = false;
    FTempWndCode.clear();
    FWndCodeReading = wcrNo;
    InitializeazaPost(Post);

    FTrsPathV2 = QDir(FCaleProgram).filePath(QStringLiteral("Translation")) + u'/';
    ListTrsLanguages(FTrsPathV2, FLimbiUnicodeV2);
    QString limba = ALangASCII;
    // A language missing from the folder's list is replaced by English, but an empty list leaves
    // the request as it is. The list is searched for what NumeLimbaNativ returns, not for the name
    // passed in.
    if (!FLimbiUnicodeV2.isEmpty() && !FLimbiUnicodeV2.contains(NumeLimbaNativ(ALangASCII)))
        limba = QStringLiteral("English");
    FTrsEngV2 = std::make_unique<TZRTrsEngineV2>(FTrsPathV2, limba);

    QString sErr;
    // The connection receives a plain pointer to the translation engine, so the engine has to be
    // made first and has to outlive it.
    FZRConn = std::make_unique<TZRConnection>(swWebServer, FTrsEngV2.get(), sErr);
    FZRConn->MessageDlg = AProcMessageDlg;
    FZRConn->CeasLocal = FOptiuni.CeasLocal;
    FZRConn->CeasServer = FOptiuni.CeasServer;
    if (!sErr.isEmpty())
        Mesaje.append(sErr);
    FMesajeCreare = Mesaje;

    DbConnection* db = &FZRConn->ucDL();
    // The queries are tied to the connection's database object before it is connected; their SQL
    // follows in DeschideTabeleleLaStart or right before use, as with FuqPost.
    for (auto* q :
         {&FuqTemp, &FuqComanda, &FuqUser, &FuqUserZR, &FuqPost, &FuqPosturi, &FuqFerAccTerm, &FuqRame,
          &FuqProfileUnice, &FuqTermFer, &FuqBufferFerIntrePosturi, &FuqProfil, &FuqCentrCicluriProd_Campuri,
          &FuqCentrComenzi_Campuri, &FuqIntrebariFormular, &FuqExportWndCode})
        *q = std::make_unique<TZRQuery>(db);
    FBufferFerIntrePosturi_NrPost = 0;
    FBufferFerIntrePosturi_Statie.clear();

    CreeazaTabContorCitiri();

    // The delay has to pass before Connect is tried. Without a callback there is no delay, even if
    // one is configured.
    if (FZRConn->IntarzierePornire() > 0 && ProcIntarziereStart)
        ProcIntarziereStart(FZRConn->IntarzierePornire());

    FZRConn->Connect(sErr);
    if (!sErr.isEmpty())
        Mesaje.append(sErr);
    FMesajeCreare = Mesaje;

    if (FZRConn->Connected()) {
        // Both checks run before disconnecting, so both messages can be given.
        const TZROrvellTableNames& t = FZRConn->TblNames();
        // A database is rejected when it has the version table but lacks a table it must have:
        // Posturi here, Clienti for the other one. A database without a version table raises no
        // message at this point.
        const bool orvellRau =
            FZRConn->TableExists_Orvell(t.ZR_Ver, false) && !FZRConn->TableExists_Orvell(t.Posturi, false);
        const bool dlRau = FZRConn->TableExists_DL(QStringLiteral("ZR_Ver"), false) &&
                           !FZRConn->TableExists_DL(QStringLiteral("Clienti"), false);
        if (orvellRau)
            Mesaje.append(Format(FTrsEngV2->TranslateText(QStringLiteral(
                                     "Baza de date %s nu este o baza de date ZROrvell valida!")),
                                 {FZRConn->DatabaseOrvell()}));
        if (dlRau)
            Mesaje.append(Format(FTrsEngV2->TranslateText(QStringLiteral(
                                     "Baza de date %s nu este o baza de date Tavermo valida!")),
                                 {FZRConn->Database()}));
        // One wrong database closes the connection for both, so the core never works with half of
        // its data.
        if (orvellRau || dlRau)
            FZRConn->SetConnected(false);
        FMesajeCreare = Mesaje;
    }
    // Taken once, after the checks, so that both conditional blocks below decide alike even if the
    // connection drops between them.
    const bool conectatLaCreare = FZRConn->Connected();

    // One entry more than NrMaxPosturi: with 100 the valid indexes run from 0 to 100. A negative
    // maximum counts as 0 and leaves the single entry 0.
    FNrCitiriPost.assign(static_cast<size_t>(std::max(0, NrMaxPosturi.load())) + 1, TNrCitiriPost{});

    // Has to run before DeschideTabeleleLaStart, which ends by reading the row of the workplace
    // number FNrPost loaded here.
    LoadSettings();
    LoadSettingsSetariZROrvell();
    InitializeazaPost(Post);

    if (conectatLaCreare)
        DeschideTabeleleLaStart();

    // Sets FRootPath, which ends in a slash, so the file name on the next line can simply be
    // appended.
    InitializeazaCai();
    FFisierIni = FRootPath + QStringLiteral("ZROrvell_Client.ini");

    if (conectatLaCreare) {
        // The configurations take a reference to this core and use its connection, so they are
        // made last and just when there is a database to read.
        FConfigClient = std::make_unique<TConfigClientSrv>(*this);
        FConfigPendar = std::make_unique<TConfigPendar>(*this);
        FuqTabFerRamase = std::make_unique<TZRQuery>(db);
    }
}

// The order matters: the configurations refer to this core, the queries use the connection and the
// connection uses the translation engine. Each is released before what it depends on.
TDataModuleOrvellClient::~TDataModuleOrvellClient() {
    FConfigClient.reset();
    FConfigPendar.reset();
    FuqTabFerRamase.reset();
    FcdsTabContorCitiri.reset();
    FMesajeCreare.clear();
    for (auto* q :
         {&FuqTemp, &FuqComanda, &FuqUser, &FuqUserZR, &FuqPost, &FuqPosturi, &FuqFerAccTerm, &FuqRame,
          &FuqProfileUnice, &FuqTermFer, &FuqBufferFerIntrePosturi, &FuqProfil, &FuqCentrCicluriProd_Campuri,
          &FuqCentrComenzi_Campuri, &FuqIntrebariFormular, &FuqExportWndCode})
        q->reset();
    FZRConn.reset();
    FTrsEngV2.reset();
    FLimbiUnicodeV2.clear();
    ElibereazaPost(Post);
}

// Gives the start-up queries their SQL and opens them; those passed false stay closed. It runs at
// creation and again after a reconnect, so it replaces the SQL instead of adding to it. Table
// names come from the connection, which must therefore be open.
void TDataModuleOrvellClient::DeschideTabeleleLaStart() {
    const TZROrvellTableNames& t = FZRConn->TblNames();
    const auto deschide = [](TZRQuery& q, const QString& sql, bool open) {
        q.ClearSQL();
        q.SQL().append(sql);
        if (open)
            q.Open();
    };
    const QString sel = QStringLiteral("SELECT * FROM ");
    deschide(*FuqUser, sel + t.Utilizatori, true);
    deschide(*FuqUserZR, QStringLiteral("SELECT * FROM UsersList"), false);
    deschide(*FuqPosturi, sel + t.Posturi, true);
    deschide(*FuqCentrCicluriProd_Campuri, sel + t.CentrCicluriProd_Campuri, true);
    deschide(*FuqCentrComenzi_Campuri, sel + t.CentrComenzi_Campuri, true);
    deschide(*FuqIntrebariFormular, sel + t.IntrebariFormular, true);
    deschide(*FuqExportWndCode, sel + t.ExportWndCode, false);
    // Comes last and fills Post again, so a reconnect also picks up changes made to the
    // workplace's row.
    CitesteSetariPost();
}

// Does nothing while the connection stands. Otherwise it connects and then reopens the start-up
// queries.
void TDataModuleOrvellClient::VerificaConectareaLaServer() {
    if (FZRConn->Connected())
        return;
    FZRConn->SetConnected(true);
    DeschideTabeleleLaStart();
}

// Returns the user's application data folder with the client's subfolder, or the program's folder
// when the registry gives no value. The result ends in a slash either way: "D:/prog" becomes
// "D:/prog/". Callers append file names without adding one.
QString TDataModuleOrvellClient::GetRootPath(const QString& AProgramDir) {
    Registry reg(RegistryRoot::CurrentUser);
    QString appData;
    if (reg.OpenKeyReadOnly(kCheieShellFolders))
        appData = reg.ReadString(QStringLiteral("AppData"));
    if (appData.isEmpty()) {
        QString d = AProgramDir;
        if (!d.endsWith(u'/'))
            d += u'/';
        return d;
    }
    if (!appData.endsWith(u'/'))
        appData += u'/';
    return appData + QStringLiteral("Brendlor/ZROrvell_Client/");
}

void TDataModuleOrvellClient::InitializeazaCai() {
    FRootPath = GetRootPath(FCaleProgram);
    // Creates missing parent folders as well; writing a file later would not create them.
    QDir().mkpath(FRootPath);
}

TZRTrsStringsV2& TDataModuleOrvellClient::TS() {
    return FTrsEngV2->TS();
}

void TDataModuleOrvellClient::ScrieInFisierTemp(const QString& AText) {
    ScrieTextInFisier(AText, FRootPath + QStringLiteral("test.txt"), false, 0);
}

void TDataModuleOrvellClient::NullProcedureInfoDefect(bool, TTipDefect& Tip, QString& Info) {
    Tip = TTipDefect::FerAccTerm;
    Info.clear();
}

// Both results are set before the call, so a missing callback, or one that leaves them untouched,
// still yields FerAccTerm and an empty text instead of the caller's old values.
void TDataModuleOrvellClient::ApeleazaDEFECT_Info(bool ACuIntrodMesaj, TTipDefect& Tip, QString& Info) {
    Tip = TTipDefect::FerAccTerm;
    Info.clear();
    if (Proc_DEFECT_Info)
        Proc_DEFECT_Info(ACuIntrodMesaj, Tip, Info);
}

// PRINTDOC1 to PRINTDOC5 have their own callbacks, and other numbers go to the general one:
// PRINTDOC3 runs Proc_PRINTDOC3, PRINTDOC12 calls Proc_PRINTDOC_ with 12. The caller must pass a
// code that begins with PRINTDOC, because the prefix is skipped by its length and not checked.
void TDataModuleOrvellClient::ExecutaPRINTDOC(const QString& ACod) {
    static const QString kPrint = QStringLiteral("PRINTDOC");
    const TProcedura* sloturi[] = {&Proc_PRINTDOC1, &Proc_PRINTDOC2, &Proc_PRINTDOC3, &Proc_PRINTDOC4,
                                   &Proc_PRINTDOC5};
    for (int i = 0; i < 5; ++i)
        if (ACod == kPrint + QString::number(i + 1)) {
            Apeleaza(*sloturi[i]);
            return;
        }
    const int n = textToInt(QStringView(ACod).mid(kPrint.size()));
    if (Proc_PRINTDOC_)
        Proc_PRINTDOC_(n);
}

QDateTime TDataModuleOrvellClient::AcumLocal() const {
    return FOptiuni.CeasLocal ? FOptiuni.CeasLocal() : QDateTime::currentDateTime();
}

// ---- station record and settings --------------------------------------------------------------

void TDataModuleOrvellClient::CitesteSetariPost() {
    // Without a workplace number there is no row to look for; the record is emptied and the query
    // is left alone.
    if (FNrPost <= 0) {
        InitializeazaPost(Post);
        return;
    }
    TZRQuery& q = *FuqPost;
    q.ClearSQL();
    q.SQL().append(QStringLiteral("SELECT * FROM ") + FZRConn->TblNames().Posturi +
                   QStringLiteral(" WHERE Cod=:Cod"));
    q.Params().set(QStringLiteral("Cod"), FNrPost);
    q.Open();
    // Emptied after Open and not before, so that the old record survives if Open throws. An
    // unknown workplace number leaves it empty.
    InitializeazaPost(Post);
    if (q.IsEmpty())
        return;
    const auto lista = [&](const QString& col) {
        return ImparteTextInLista(textCamp(q, col), u',', true, false);
    };
    Post.SListDocFer = lista(QStringLiteral("NrDocFer"));
    Post.SListDocAcc = lista(QStringLiteral("NrDocAcc"));
    Post.SListDocTerm = lista(QStringLiteral("NrDocTerm"));
    Post.SListTexteFer = lista(QStringLiteral("NrTextFer"));
    Post.SListTexteAcc = lista(QStringLiteral("NrTextAcc"));
    Post.SListNrIntreb = lista(QStringLiteral("NrIntreb"));
    Post.SListTextePr = lista(QStringLiteral("NrTextPr"));
    Post.SListImgPr = lista(QStringLiteral("NrImgPr"));
    Post.SListTabPr = lista(QStringLiteral("NrTabPr"));
    // Codes are trimmed and blank lines dropped, while the borders and defect texts below keep
    // blank lines, since there a line's position counts.
    Post.SListCoduriTabPr = liniiLF(textCamp(q, QStringLiteral("CoduriTabPr")), true, true);
    Post.DocFerBorder = borduriDinText(textCamp(q, QStringLiteral("DocFerBorder")));
    Post.DocAccBorder = borduriDinText(textCamp(q, QStringLiteral("DocAccBorder")));
    Post.DocTermBorder = borduriDinText(textCamp(q, QStringLiteral("DocTermBorder")));
    // The column is optional: without it cdsTexteSup stays null, as InitializeazaPost left it.
    if (Field* f = q.FindField(u"cdsTexteSup"))
        Post.cdsTexteSup = CDSDinCampBlob(*f, false);
    Post.UtilizatoriPermisi = textCamp(q, QStringLiteral("UtilizatoriPermisi")).trimmed();
    Post.swBlocarePeUtilizator = comutatorText(q, QStringLiteral("BlocarePeUtilizator"));
    Post.swBifeazaCicluProd = comutatorText(q, QStringLiteral("BifeazaCicluProd"));
    Post.swBifeazaFerSauAccPerComanda = comutatorText(q, QStringLiteral("BifeazaFerSauAccPerComanda"));
    Post.swBlocareReScanare = comutatorText(q, QStringLiteral("BlocareRescanare"));
    Post.swBifeazaInOptimizare = comutatorText(q, QStringLiteral("BifeazaInOptimizare"));
    Post.swLocatiiCcvInFormText = comutatorText(q, QStringLiteral("LocatiiCcvInFormText"));
    Post.swLocatiiBndStulpInFormText = comutatorText(q, QStringLiteral("LocatiiBndStulpInFormText"));
    Post.swFaraCantitate0InTabel = FieldAsBoolIfExists(q, QStringLiteral("FaraCantitate0InTabel"), false);
    Post.MinuteLogout = FieldAsIntIfExists(q, QStringLiteral("MinuteLogout"), 0);
    Post.TextLabel1 = textCamp(q, QStringLiteral("TextLabel1"));
    Post.TextLabel2 = textCamp(q, QStringLiteral("TextLabel2"));
    Post.TextLabel3 = textCamp(q, QStringLiteral("TextLabel3"));
    Post.TipLimbajImpr1 = textCamp(q, QStringLiteral("TipLimbajImpr1"));
    Post.TipLimbajImpr2 = textCamp(q, QStringLiteral("TipLimbajImpr2"));
    Post.TipLimbajImpr3 = textCamp(q, QStringLiteral("TipLimbajImpr3"));
    Post.TipCitiri = TipCitiriDinInt(FieldAsIntIfExists(q, QStringLiteral("TipCitiri"), 0));
    Post.TipCitiri2 = TipCitiriDinInt(FieldAsIntIfExists(q, QStringLiteral("TipCitiri2"), 0));
    Post.TexteDefect = textCamp(q, QStringLiteral("TexteDefect"));
    // The list mirrors TexteDefect line by line, so both have to be set together.
    Post.SListTexteDefect = liniiLF(Post.TexteDefect, false, false);
}

// Reads the values kept per user in the registry. The workplace number and the two lists are read
// for a server as well, whereas station and location are left empty for it.
void TDataModuleOrvellClient::LoadSettings() {
    FProcessId = static_cast<quint32>(QCoreApplication::applicationPid());
    FComputerName = FOptiuni.NumeCalculator ? FOptiuni.NumeCalculator() : NumeCalculator();
    Registry reg(RegistryRoot::CurrentUser);
    reg.OpenKeyReadOnly(kCheieRegistryVeche);
    FNrPost = reg.ReadInteger(QStringLiteral("NrPost"), 0);
    FMemoPosturiFinalFer = reg.ReadString(QStringLiteral("MemoPosturiFinal"));
    FMemoPosturiFinalAcc = reg.ReadString(QStringLiteral("MemoPosturiFinalAcc"));
    if (FswWebServer) {
        // A server session names its workplace itself.
        FNumeStatie.clear();
        FLocatie.clear();
        return;
    }
    // A computer with no stored station or location goes by its own name for both.
    FNumeStatie = reg.ReadString(QStringLiteral("Statie"), FComputerName);
    FLocatie = reg.ReadString(QStringLiteral("Locatie"), FComputerName);
}

void TDataModuleOrvellClient::SaveSettings() {
    Registry reg(RegistryRoot::CurrentUser);
    // Checked before the first write, so a key that cannot be opened changes nothing.
    if (!reg.OpenKey(kCheieRegistryVeche, true))
        throw EWriteError(QStringLiteral("The registry key %1 cannot be written").arg(kCheieRegistryVeche));
    reg.WriteInteger(QStringLiteral("NrPost"), FNrPost);
    reg.WriteString(QStringLiteral("MemoPosturiFinal"), FMemoPosturiFinalFer);
    reg.WriteString(QStringLiteral("MemoPosturiFinalAcc"), FMemoPosturiFinalAcc);
    // Station and location of a server session are its own; written here, they would be loaded as
    // the names of a desktop client run by the same user.
    if (FswWebServer)
        return;
    reg.WriteString(QStringLiteral("Statie"), FNumeStatie);
    reg.WriteString(QStringLiteral("Locatie"), FLocatie);
}

void TDataModuleOrvellClient::LoadSettingsSetariZROrvell() {
    TSetariDateCDS* s = FZRConn->SetariZROrvell();
    // Without a connection or a settings store the members keep the values they have.
    if (!FZRConn->Connected() || !s)
        return;
    // Comes before the first read, so that the values below are taken from the refreshed store.
    s->ReimprospateazaDacaEstePeServer();
    FDefaultClientTheme =
        s->ReadValStr(kCategorieSetari, QStringLiteral("DefaultClientTheme"), QStringLiteral("neptune"));
    FDefaultClientLang =
        s->ReadValStr(kCategorieSetari, QStringLiteral("DefaultClientLang"), QStringLiteral("English"));
    FVerificaSiPostSecundarLaContorCitiri =
        s->ReadValBool(kCategorieSetari, QStringLiteral("VerificaSiPostSecundarLaContorCitiri"), false);
    FVerificaPerStatieLaContorCitiri =
        s->ReadValBool(kCategorieSetari, QStringLiteral("VerificaPerStatieLaContorCitiri"), false);
    const int tip = s->ReadValInt(kCategorieSetari, QStringLiteral("VerificaContorCitiri_TipTotal"), 0);
    // 1 gives Ore, 2 gives Pret and other numbers, such as 0 or 7, give Numar. Saving writes the
    // enum's own number, so Ore must stay 1 and Pret 2 for a stored choice to be read back.
    FVerificaContorCitiri_TipTotal =
        tip == 1 ? TTipTotalCitiri::Ore : (tip == 2 ? TTipTotalCitiri::Pret : TTipTotalCitiri::Numar);
    FCoefMulAfisCitiri = s->ReadValFloat(kCategorieSetari, QStringLiteral("CoefMulAfisCitiri"), 1.0);
    FListaPosturiAuto = TextInArrayIntregi(
        s->ReadValStr(kCategorieSetari, QStringLiteral("ListaPosturiAuto"), QString()), QStringLiteral(","));
}

// Uses the same names as LoadSettingsSetariZROrvell. A name changed in just one of the two makes
// the next reading miss the saved value and take the default.
void TDataModuleOrvellClient::SaveSettingsSetariZROrvell() {
    TSetariDateCDS* s = FZRConn->SetariZROrvell();
    if (!FZRConn->Connected() || !s)
        return;
    s->WriteValStr(kCategorieSetari, QStringLiteral("DefaultClientTheme"), FDefaultClientTheme);
    s->WriteValStr(kCategorieSetari, QStringLiteral("DefaultClientLang"), FDefaultClientLang);
    s->WriteValBool(kCategorieSetari, QStringLiteral("VerificaSiPostSecundarLaContorCitiri"),
                    FVerificaSiPostSecundarLaContorCitiri);
    s->WriteValBool(kCategorieSetari, QStringLiteral("VerificaPerStatieLaContorCitiri"),
                    FVerificaPerStatieLaContorCitiri);
    s->WriteValInt(kCategorieSetari, QStringLiteral("VerificaContorCitiri_TipTotal"),
                   static_cast<int>(FVerificaContorCitiri_TipTotal));
    s->WriteValFloat(kCategorieSetari, QStringLiteral("CoefMulAfisCitiri"), FCoefMulAfisCitiri);
    s->WriteValStr(kCategorieSetari, QStringLiteral("ListaPosturiAuto"),
                   ArrayIntregiInText(FListaPosturiAuto, QStringLiteral(",")));
    s->SalveazaSetari();
}

// Trimming comes before the cut to 20 characters, so leading blanks do not use up places.
void TDataModuleOrvellClient::SetNumeStatie(const QString& v) {
    FNumeStatie = v.trimmed().left(20);
}

void TDataModuleOrvellClient::SetLocatie(const QString& v) {
    FLocatie = v.trimmed().left(20);
}

// Searches the shared open query and then returns to the row it stood on, so code that is stepping
// through FuqPosturi keeps its place. A closed query or an unknown number gives an empty name.
QString TDataModuleOrvellClient::NumePost(int ANumarPost) {
    TZRQuery& q = *FuqPosturi;
    if (!q.Active())
        return QString();
    const auto bm = q.GetBookmark();
    QString nume;
    if (q.Locate(QStringLiteral("Cod"), ANumarPost))
        nume = textCamp(q, QStringLiteral("Nume"));
    if (q.BookmarkValid(bm))
        q.GotoBookmark(bm);
    return nume;
}

// The version is stored as one number with three digits each for minor and release: 5012034 is
// 5.12.34. It is kept after the first reading. Major 0 means not yet read, so a null or a number
// below 1000000 is asked for again at each call.
TQKVersion TDataModuleOrvellClient::ZROrvellVersion(bool Proaspat) {
    if (Proaspat || FZROrvellVersion.Major == 0) {
        const QVariant v =
            FZRConn->ucDL().scalar(QStringLiteral("SELECT Ver FROM ") + FZRConn->TblNames().ZR_Ver);
        const qint64 n = v.isNull() ? 0 : v.toLongLong();
        FZROrvellVersion.Major = static_cast<int>(n / 1000000);
        FZROrvellVersion.Minor = static_cast<int>((n % 1000000) / 1000);
        FZROrvellVersion.Release = static_cast<int>(n % 1000);
        FZROrvellVersion.Build = 0;
    }
    return FZROrvellVersion;
}

TTipCitiri TDataModuleOrvellClient::TipCitiriDinInt(int AValoare) {
    // The cast relies on the enum numbering its five kinds from 1 to 5. Values outside, such as 0,
    // 6 or -1, become Fara.
    return AValoare >= 1 && AValoare <= 5 ? static_cast<TTipCitiri>(AValoare) : TTipCitiri::Fara;
}

// Returns the position in the list plus one, the numbering TipCitiriDinInt accepts: "Termopan"
// gives 4. The comparison respects case, and an unknown text gives 0, which that method turns into
// Fara.
int TDataModuleOrvellClient::TipCitiriDinText(const QString& AText) {
    static const char16_t* const kNume[] = {u"Ferestre", u"Rame", u"ProfileUnice", u"Termopan", u"Accesorii"};
    for (int i = 0; i < 5; ++i)
        if (AText == QStringView(kNume[i]))
            return i + 1;
    return 0;
}

// Makes a list of SQL text literals: the lines A1, a blank one and O'B give 'A1','O''B'. An inner
// quote is doubled because it would otherwise end its literal. A text without any filled line
// gives an empty result, which a caller has to handle before writing it between the brackets of an
// IN.
QString TDataModuleOrvellClient::ListaSQLDinLinii(const QString& AText) {
    QStringList l;
    for (const QString& p : liniiLF(AText, true, true)) {
        QString t = p;
        t.replace(u'\'', QStringLiteral("''"));
        l.append(u'\'' + t + u'\'');
    }
    return l.join(u',');
}

// ---- yearly table names and periods ----------------------------------------------------------

QString TDataModuleOrvellClient::NumeTabelFerestre(const QDateTime& AData) const {
    // Yearly tables are named by base name, underscore and the year of the date, so a base X gives
    // X_2024. The base comes from the connection's table names.
    return FZRConn->TblNames().ferestre + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelRame(const QDateTime& AData) const {
    return FZRConn->TblNames().rame + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelProfileUnice(const QDateTime& AData) const {
    return FZRConn->TblNames().profileunice + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelAccesorii(const QDateTime& AData) const {
    return FZRConn->TblNames().accesorii + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelTermopane(const QDateTime& AData) const {
    return FZRConn->TblNames().termopane + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelProfile(const QDateTime& AData) const {
    return FZRConn->TblNames().profile + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelConsumElement(const QDateTime& AData) const {
    return FZRConn->TblNames().consumelement + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelLog(const QDateTime& AData) const {
    return FZRConn->TblNames().log + u'_' + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelFerestre2(const QDateTime& AData) const {
    // These tables are split by week, so their year is the week's year and can differ from the
    // calendar year of AData.
    return CreazaNumeTabelX_Saptamana(FZRConn->TblNames().ferestre2, AData);
}
QString TDataModuleOrvellClient::NumeTabelAccesorii2(const QDateTime& AData) const {
    return CreazaNumeTabelX_Saptamana(FZRConn->TblNames().accesorii2, AData);
}
// The name is fixed and does not depend on the connection's table names. CompleteazaPerioadeOferte
// lists a year when this table and its Oferte2 partner both exist.
QString TDataModuleOrvellClient::NumeTabelOferte(const QDateTime& AData) {
    return QStringLiteral("Oferte_") + an4(AData);
}
QString TDataModuleOrvellClient::NumeTabelOferte2(const QDateTime& AData) {
    return QStringLiteral("Oferte2_") + an4(AData);
}
// Split by month, with two digits: March 2024 gives Optimizari_2024_03.
QString TDataModuleOrvellClient::NumeTabelOptimizari(const QDateTime& AData) {
    return QStringLiteral("Optimizari_") + an4(AData) +
           QStringLiteral("_%1").arg(AData.date().month(), 2, 10, QLatin1Char('0'));
}
// Numbers 0 to 9 get a leading zero, so 7 gives StocProfile07 and 12 gives StocProfile12.
QString TDataModuleOrvellClient::NumeTabelStocProfile(int ANumar) {
    return QStringLiteral("StocProfile") + (ANumar >= 0 && ANumar < 10 ? QStringLiteral("0") : QString()) +
           QString::number(ANumar);
}

QString TDataModuleOrvellClient::CreazaNumeTabelX_Saptamana(const QString& Nume, const QDateTime& Data) {
    int anSaptamana = 0;
    // Qt counts ISO weeks, which can belong to a neighbouring year: 30 December 2024 lies in week
    // 1 of 2025 and gives _2025_01. Using the calendar year here would mix it with the first week
    // of 2024.
    const int saptamana = Data.date().weekNumber(&anSaptamana);
    return Nume + QStringLiteral("_%1_%2")
                      .arg(anSaptamana, 4, 10, QLatin1Char('0'))
                      .arg(saptamana, 2, 10, QLatin1Char('0'));
}

// Reads the year back from a yearly table's name: X_2024 gives 2024. Names by month or week do not
// qualify: Optimizari_2024_03 ends in "4_03" and throws, as does a name shorter than four
// characters.
int TDataModuleOrvellClient::AnDinNumeTabel(const QString& ANumeTabelAn) {
    const QString ultimele = ANumeTabelAn.right(4);
    bool cifre = ultimele.size() == 4;
    // Each character is tested because toInt alone would also accept a sign, as in "+123".
    for (QChar c : ultimele)
        cifre = cifre && c >= u'0' && c <= u'9';
    if (!cifre)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(ultimele));
    return ultimele.toInt();
}

QString TDataModuleOrvellClient::NumeTabelTipCitiri(TTipCitiri ATip, const QDateTime& AData) const {
    switch (ATip) {
    case TTipCitiri::Ferestre:
        return NumeTabelFerestre(AData);
    case TTipCitiri::Rame:
        return NumeTabelRame(AData);
    case TTipCitiri::ProfileUnice:
        return NumeTabelProfileUnice(AData);
    case TTipCitiri::Termopane:
        return NumeTabelTermopane(AData);
    case TTipCitiri::Accesorii:
        return NumeTabelAccesorii(AData);
    case TTipCitiri::Fara:
        break;
    }
    // Fara has no table; a caller must check for the empty name before building SQL with it.
    return QString();
}

QDateTime TDataModuleOrvellClient::DataDePeServer() {
    // One code is one moment: the lookup, the buffer and the counters of a scan share it.
    if (FInScanare) {
        // The first request of a scan fixes the moment, and later ones return it until
        // FAcumScanare is made invalid again.
        if (!FAcumScanare.isValid())
            FAcumScanare = CeasServerEstimat();
        return FAcumScanare;
    }
    return FZRConn->DataDePeServer();
}

// Saves a query per scan by adding the time elapsed to the last reading: a clock read as 10:00:00
// gives 10:00:25 after 25 s. A reading serves for less than 60 s.
QDateTime TDataModuleOrvellClient::CeasServerEstimat() {
    constexpr qint64 kCitireMs = 60 * 1000;
    constexpr int kMargineZi = 5; // seconds around midnight when the day is asked of the server
    // A clock supplied through the options is asked each time, since it need not advance with the
    // elapsed time.
    if (FZRConn->CeasServer)
        return FZRConn->DataDePeServer();
    const auto citeste = [this] {
        FCeasServerCitit = FZRConn->DataDePeServer();
        // Started once the answer is there, so the estimate lags by the time the answer took to
        // arrive. The connection count is taken after the reading, so a reconnect during it is
        // already included.
        FCeasServerDeLa.start();
        FCeasServerConectare = FZRConn->NrConectari();
        return FCeasServerCitit;
    };
    // Reads again when there is no earlier reading, when it is 60 s old, or when the connection
    // has been made anew and the reading belongs to the one before.
    if (!FCeasServerCitit.isValid() || !FCeasServerDeLa.isValid() || FCeasServerDeLa.elapsed() >= kCitireMs ||
        FCeasServerConectare != FZRConn->NrConectari())
        return citeste();
    const QDateTime t = FCeasServerCitit.addMSecs(FCeasServerDeLa.elapsed());
    const int secunda = t.time().msecsSinceStartOfDay() / 1000;
    // Close to midnight a small error would move a scan to another day, and so perhaps to another
    // weekly or yearly table. Seconds 0 to 4 and 86395 to 86399 of the day therefore ask the
    // server.
    if (secunda < kMargineZi || secunda >= 24 * 3600 - kMargineZi)
        return citeste();
    return t;
}

// Turns a period text into dates and years. A year number gives that whole year and sets
// ADataAnComplet; a named period counts back from the server's time; another text, the empty one
// included, leaves the start open and ends now.
void TDataModuleOrvellClient::Perioada(const QString& ATextPerioada, QDateTime& ADataAnComplet,
                                       QDateTime& ADataStart, QDateTime& ADataEnd, int& AAnStart,
                                       int& AAnEnd) {
    const std::optional<int> an = readInt32(ATextPerioada);
    // The limits match the four digits of the yearly names. Texts such as "0" or "12345" are
    // treated as no year.
    if (an && *an > 0 && *an <= 9999) {
        ADataAnComplet = QDateTime(QDate(*an, 1, 1), QTime(0, 0));
        ADataStart = ADataAnComplet;
        // Midnight at the start of 31 December: it names the last day, not its last moment.
        ADataEnd = QDateTime(QDate(*an, 12, 31), QTime(0, 0));
    } else {
        ADataAnComplet = QDateTime();
        ADataEnd = DataDePeServer();
        // The text is compared with the current translations, so it must come from a list filled
        // in the same language.
        const TZRTrsStringsV2& ts = TS();
        int luni = 0;
        if (ATextPerioada == ts.rsPerioada3Luni)
            luni = 3;
        else if (ATextPerioada == ts.rsPerioada6Luni)
            luni = 6;
        else if (ATextPerioada == ts.rsPerioada1An)
            luni = 12;
        else if (ATextPerioada == ts.rsPerioada2An)
            luni = 24;
        else if (ATextPerioada == ts.rsPerioada3An)
            luni = 36;
        // Qt keeps the day where the month has it and otherwise takes the month's last day: 31 May
        // less 3 months is 28 or 29 February.
        ADataStart = luni > 0 ? ADataEnd.addMonths(-luni) : QDateTime();
    }
    // An invalid date has no usable year, so an open start is given as 1899, which keeps AAnStart
    // below AAnEnd.
    AAnStart = ADataStart.isValid() ? ADataStart.date().year() : 1899;
    AAnEnd = ADataEnd.date().year();
}

// Fills the choice of periods with texts that Perioada understands: an empty line if wanted, three
// named periods, then years from the server's current one backwards.
void TDataModuleOrvellClient::CompleteazaPerioadeOferte(QStringList& SList, bool APrimaLinieVida) {
    SList.clear();
    if (APrimaLinieVida)
        SList.append(QString());
    const TZRTrsStringsV2& ts = TS();
    SList << ts.rsPerioada3Luni << ts.rsPerioada6Luni << ts.rsPerioada1An;
    QDateTime d = DataDePeServer();
    // A bound keeps a broken catalog from looping for ever.
    for (int i = 0; i < 200 && d.isValid(); ++i, d = d.addYears(-1)) {
        // Both tables of a year must exist, and the first year without them ends the list: with
        // tables for 2024, 2023 and 2021, just 2024 and 2023 appear. If the current year has none
        // yet, no year is listed.
        if (!FZRConn->TableExists_DL(NumeTabelOferte(d), false) ||
            !FZRConn->TableExists_DL(NumeTabelOferte2(d), false))
            break;
        SList.append(an4(d));
    }
}

} // namespace zr
