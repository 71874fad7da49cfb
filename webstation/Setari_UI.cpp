/*
 * Runs the settings page of a web session: it sends grids, labels and values to the browser as
 * actions and handles the events that come back. UniFormCreate opens the page, Eveniment
 * dispatches events while it is open, and UniFormDestroy stores the page-wide values only if
 * loading reached its end. Grid edits, margins, forms and sounds go to the database at once, while
 * the closing values go to the data module and to cookies. The codes of the selected configuration
 * and post are the shared state: handlers move the dataset's cursor back to them before they use a
 * row.
 */
#include "webstation/Setari_UI.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/TabeleAdmin.h"
#include "foundation/ZRConnection.h"
#include "platform/NumberText.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebGrid.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/DocumentMostra.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "webstation/AgentTiparire.h"
#include "webstation/EditareForma_UI.h"
#include "webstation/Frames_UI.h"
#include "webstation/ImagineCuMargini.h"
#include "webstation/MainModule.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cmath>

namespace zr {

// The columns of a configuration that an edit from the browser may write, each with the kind that
// decides how its text is checked. Cod is not among them, so an edit cannot change a row's key.
// FisierSunetOK is not either: it is written at the end of an upload.
const QList<TColoanaEditabila> kColoaneEditabileConfig = {
    {u"Denumire", TTipColoana::Text},
    {u"Post", TTipColoana::Intreg},
    {u"ExVizualizare", TTipColoana::Bifa},
    {u"DoiUtilizatoriSimultan", TTipColoana::Bifa},
    {u"Forma", TTipColoana::Text},
    {u"Urmarire_PosturiFinalFer", TTipColoana::Text},
    {u"Urmarire_PosturiFinalAcc", TTipColoana::Text},
    {u"Urmarire_ListaOf", TTipColoana::Bifa},
    {u"Urmarire_ListaDesenFer", TTipColoana::Bifa},
    {u"Urmarire_DetaliiFer", TTipColoana::Bifa},
    {u"Urmarire_ListaAcc", TTipColoana::Bifa},
    {u"BufferFerIntrePosturi_NrPost", TTipColoana::Intreg},
    {u"BufferFerIntrePosturi_Statie", TTipColoana::Text},
    {u"PrefixModifText20", TTipColoana::Text},
    {u"RaportOpti_RaportSecundar", TTipColoana::Bifa},
};

// The two border columns hold one line of margins for each document number, so an edit made in the
// grid replaces the lines of all documents together. DocTermBorder is not listed and is changed
// through the margin fields.
const QList<TColoanaEditabila> kColoaneEditabilePosturi = {
    {u"Nume", TTipColoana::Text},         {u"NrDocFer", TTipColoana::Text},
    {u"NrDocAcc", TTipColoana::Text},     {u"DocFerBorder", TTipColoana::Text},
    {u"DocAccBorder", TTipColoana::Text},
};

namespace {

// The grids' own columns; the configurations' hidden ones are still bound to the side fields.
const QStringList kColoaneConfig = {QStringLiteral("Cod"),
                                    QStringLiteral("Denumire"),
                                    QStringLiteral("Post"),
                                    QStringLiteral("ExVizualizare"),
                                    QStringLiteral("DoiUtilizatoriSimultan"),
                                    QStringLiteral("FisierSunetOK"),
                                    QStringLiteral("BufferFerIntrePosturi_NrPost"),
                                    QStringLiteral("BufferFerIntrePosturi_Statie")};
const QStringList kAscunseConfig = {QStringLiteral("FisierSunetOK"),
                                    QStringLiteral("BufferFerIntrePosturi_NrPost"),
                                    QStringLiteral("BufferFerIntrePosturi_Statie")};
// Every field of a configurations row the page shows: the grid's and the side fields'.
const QStringList kCampuriConfig = [] {
    // Starts from the grid's columns and adds the editable ones that are not there yet, such as
    // Forma, which has no grid column but must reach its side field. Objects of one source file
    // are initialised from top to bottom, so both source lists have to stay above this one.
    QStringList l = kColoaneConfig;
    for (const TColoanaEditabila& e : kColoaneEditabileConfig)
        if (!l.contains(QStringView(e.Nume)))
            l.append(QString::fromUtf16(e.Nume));
    return l;
}();
const QStringList kColoanePosturi = {QStringLiteral("Cod"),          QStringLiteral("Nume"),
                                     QStringLiteral("NrDocFer"),     QStringLiteral("NrDocAcc"),
                                     QStringLiteral("DocFerBorder"), QStringLiteral("DocAccBorder")};

// The page's labels and their Romanian texts, sent through the message table.
const struct {
    const char* control;
    // UTF-8 text that is handed to Tr as it stands, so a changed wording is also looked up
    // differently in the translations.
    const char* text;
} kEtichete[] = {
    {"stTabConfig", "Configurații"},
    {"stTabDoc", "Ajustare documente"},
    {"stTabLocal", "Setări locale"},
    {"stTabServer", "Setări pe server"},
    {"stTabInfo", "Informații"},
    {"stLblForma", "Forma"},
    {"stModificaForma", "Modifică"},
    {"stLblExVizualizare", "Exclus din vizualizare"},
    {"stLblDoiUtilizatori", "Permite conectarea simultan a doi utilizatori"},
    {"stLblSunet", "Fișier de sunet la înregistrarea citirii:"},
    {"stUpload", "Upload"},
    {"stGrUrmarire", "Urmărire"},
    {"stLblFinalFer", "Posturi afișate ca final pentru ferestre:"},
    {"stLblFinalAcc", "Posturi afișate ca final pentru accesorii:"},
    {"stLblListaOf", "Listă oferte"},
    {"stLblListaDesenFer", "Listă desene cu ferestre"},
    {"stLblDetaliiFer", "Detalii fereastră"},
    {"stLblListaAcc", "Listă accesorii"},
    {"stGrBuffer", "Buffer ferestre de la un post anterior"},
    {"stLblBufferNrPost", "Număr post"},
    {"stLblBufferStatie", "Nume stație"},
    {"stGrText20", "Setare Text 20 (ca mesaj între posturi)"},
    {"stLblPrefix", "Prefix mesaj"},
    {"stGrOpti", "Raport optimizare"},
    {"stLblRaportSecundar", "Raport secundar"},
    {"stMargini", "Margini"},
    {"stFerestre", "Ferestre"},
    {"stAccesorii", "Accesorii"},
    {"stTermopane", "Termopane"},
    {"stLblStanga", "Stânga"},
    {"stLblDreapta", "Dreapta"},
    {"stLblSus", "Sus"},
    {"stLblJos", "Jos"},
    {"stAplica", "Aplică"},
    {"stTexteSupTitlu", "Texte suplimentare pentru listarea la imprimantă"},
    {"stTexteSupSave", "Salvează"},
    {"stNotaLocal",
     "Aceste setări sunt reținute în \"cookies\" și de aceea sunt reținute separat pentru fiecare "
     "utilizator al sistemului de operare în care browser-ul web rulează"},
    {"stLblStatie", "Cod stație"},
    {"stLblLocatie", "Locație"},
    {"stGrImprimare", "Listarea documentelor la imprimantă"},
    {"stLblPrinterSrv", "Server ZROrvell_ClientPrinter"},
    {"stLblDoc1", "Document 1"},
    {"stLblDoc2", "Document 2"},
    {"stLblDoc3", "Document 3"},
    {"stLblDoc4", "Document 4"},
    {"stLblDoc5", "Document 5"},
    {"stLblDocAuto", "Document tipărit automat la înregistrarea citirii"},
    {"stNotaServer", "Aceste setări sunt comune tuturor celor care se conectează la acest server."},
    {"stGrInitiale", "Setări inițiale la pornire"},
    {"stLblLimba", "Limbă"},
    {"stLblTema", "Temă"},
    {"stLblPosturiAuto",
     "Listă de posturi separate cu virgulă și ordonată în ordinea de execuție pentru marcarea "
     "automată ca fiind citite a celor din urmă care nu au fost marcate"},
    {"stGrContor", "Afișare contor Citiri"},
    {"stLblSecundar", "Verifică și citirea secundară (utilizatorul 2)"},
    {"stLblPerStatie", "Verifică per stație (nu per utilizator)"},
    {"stLblCoef", "Coeficient de multiplicare:"},
    {"stGrContorizare", "Contorizare"},
    {"stLblNrCitiri", "Număr de citiri"},
    {"stLblOre", "Ore de manoperă"},
    {"stLblPret", "Preț manoperă"},
    {"stLblLatime", "Lățime"},
    {"stLblInaltime", "Înălțime"},
    {"stLblRaport", "Raport pixeli"},
    {"stLblVersiune", "Versiune"},
    {"btnSetariInchide", "Închide"},
    {"efTitlu", "Modificare formă"},
    {"efSplit", "Împarte"},
    {"efDelete", "Șterge"},
    {"efLblWidth", "Lățime"},
    {"efLblHeight", "Înălțime"},
    {"efLblRegion", "Poziție"},
    {"efLblPanelType", "Tip cadran"},
    {"efOK", "OK"},
    {"efAnuleaza", "Anulează"},
};

// The sound kinds offered: the extension and the bytes such a file starts with.
bool sunetPotrivit(const QString& AExt, const QByteArray& B) {
    // Twelve bytes are the least that hold both tags. The four bytes between them are the RIFF
    // size, which is not compared.
    if (AExt == u"wav")
        return B.size() >= 12 && B.startsWith("RIFF") && B.mid(8, 4) == "WAVE";
    if (AExt == u"ogg")
        return B.startsWith("OggS");
    // An ID3 tag is enough by itself. Without one the first two bytes decide: FF FB passes, since
    // FB & E0 is E0 and FB & 06 is 02, while FF E0 fails because its layer bits are zero.
    if (AExt == u"mp3") {
        if (B.startsWith("ID3"))
            return true;
        // A bare MPEG audio frame: eleven sync bits, a layer that is not "reserved".
        return B.size() >= 2 && static_cast<quint8>(B[0]) == 0xFF &&
               (static_cast<quint8>(B[1]) & 0xE0) == 0xE0 && (static_cast<quint8>(B[1]) & 0x06) != 0;
    }
    // Every other extension is refused, an empty one included, whatever the bytes are.
    return false;
}

// Finds a column by name in any letter case; nullptr means that it may not be edited. The result
// points into the list passed in, so it must not outlive that list.
const TColoanaEditabila* editabila(const QList<TColoanaEditabila>& AEditabile, const QString& ANume) {
    for (const TColoanaEditabila& e : AEditabile)
        if (ANume.compare(QStringView(e.Nume), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The grid's columns under the names the page knows, whatever letter case the server gives.
QJsonArray coloane(const ClientDataSet& ASet, const QStringList& ANume, const QStringList& AAscunse,
                   const QList<TColoanaEditabila>& AEditabile, const TTraducere& ACaption) {
    const QJsonArray toate = gridColumns(ASet, ACaption, AAscunse);
    QJsonArray out;
    // The outer loop runs over the wanted names, so the page gets the columns in this order and
    // not in the dataset's. A name that the dataset lacks gives no column and no error.
    for (const QString& n : ANume)
        for (const QJsonValue& v : toate) {
            QJsonObject c = v.toObject();
            if (c.value(QStringLiteral("field")).toString().compare(n, Qt::CaseInsensitive) != 0)
                continue;
            const TColoanaEditabila* e = editabila(AEditabile, n);
            c.insert(QStringLiteral("field"), n);
            // The page is told which columns it may edit, but this is only for display:
            // ValoareEditata checks the column again when the edit arrives.
            c.insert(QStringLiteral("editable"), e != nullptr);
            if (e && e->Tip == TTipColoana::Bifa)
                c.insert(QStringLiteral("checkbox"), true);
            out.append(c);
        }
    return out;
}

// The rows with the fields the page shows, under their names; check boxes as "X" or "".
QJsonArray randuri(ClientDataSet& ASet, const QStringList& ANume,
                   const QList<TColoanaEditabila>& AEditabile) {
    QJsonArray out;
    for (const QJsonValue& v : gridRows(ASet)) {
        const QJsonObject r = v.toObject();
        QJsonObject o;
        // A field that is not in ANume is dropped here and does not reach the page.
        for (auto it = r.begin(); it != r.end(); ++it)
            for (const QString& n : ANume) {
                if (it.key().compare(n, Qt::CaseInsensitive) != 0)
                    continue;
                const TColoanaEditabila* e = editabila(AEditabile, n);
                QJsonValue val = it.value();
                // A check box may come as a boolean or as text. True and any text that is not
                // blank become "X"; false and blanks become the empty string, the two forms that
                // ValoareEditata accepts back.
                if (e && e->Tip == TTipColoana::Bifa)
                    val = (val.isBool() ? val.toBool() : !val.toString().trimmed().isEmpty())
                              ? QStringLiteral("X")
                              : QString();
                o.insert(n, val);
            }
        out.append(o);
    }
    return out;
}

// Writes one column of the current row: the row is changed only once the server took it.
void scrieCamp(DbConnection& ADb, const QString& ATabel, ClientDataSet& ASet, const QString& AColoana,
               const QVariant& AValoare) {
    ASet.Edit();
    try {
        Field* f = ASet.FieldByName(AColoana);
        // A null value stands for a whole number that the user emptied, and it clears the column.
        if (AValoare.isNull())
            f->Clear();
        else
            f->SetValue(AValoare);
        // Only this one column is handed over for writing, under the dataset's own spelling of its
        // name. Post comes after it, so an exception from the server skips Post and goes to the
        // Cancel below.
        ScrieRandAdmin(ADb, ATabel, QStringLiteral("Cod"), ASet, {f->FieldName()});
        ASet.Post();
    } catch (...) {
        // Cancel takes the dataset out of its edit state, so the next edit starts from the stored
        // row. The exception goes on to Eveniment, which shows it to the user.
        ASet.Cancel();
        throw;
    }
}

} // namespace

// Turns the text of an edit into the value to store. No result and a null result differ: the first
// refuses the edit, the second is an emptied number that is to be stored.
std::optional<QVariant> ValoareEditata(const QList<TColoanaEditabila>& AColoane, const ClientDataSet& ASet,
                                       const QString& AColoana, const QString& AText) {
    const TColoanaEditabila* c = editabila(AColoane, AColoana);
    // The editable list is asked before the dataset, so a column outside the list is refused even
    // if the table has it.
    const Field* f = c ? ASet.FindField(AColoana) : nullptr;
    if (!f)
        return std::nullopt;
    switch (c->Tip) {
    case TTipColoana::Intreg: {
        const QString t = AText.trimmed();
        if (t.isEmpty())
            return QVariant();
        if (const std::optional<int> v = readInt32(t))
            return QVariant(*v);
        return std::nullopt;
    }
    case TTipColoana::Bifa:
        // The comparison is exact: a lower case "x" or a space is refused, which keeps the stored
        // check boxes to two forms.
        if (AText == u"X" || AText.isEmpty())
            return QVariant(AText);
        return std::nullopt;
    case TTipColoana::Text:
        // A size of 0 is taken as no limit. Otherwise the length is counted in UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (f->Size() > 0 && AText.size() > f->Size())
            return std::nullopt;
        return QVariant(AText);
    }
    return std::nullopt;
}

// Rebuilds the empty table of extra print texts. Closing it and clearing the definitions first
// lets the same object be used again: without that, the fields would be added a second time.
void CreeazaCdsTexteSup(ClientDataSet& T) {
    T.Close();
    T.FieldDefs().Clear();
    T.FieldDefs().Add(QStringLiteral("NrDoc"), FieldType::Integer);
    T.FieldDefs().Add(QStringLiteral("Variabila"), FieldType::WideString, 30);
    T.FieldDefs().Add(QStringLiteral("X"), FieldType::Integer);
    T.FieldDefs().Add(QStringLiteral("Y"), FieldType::Integer);
    T.FieldDefs().Add(QStringLiteral("FontSize"), FieldType::Integer);
    T.CreateDataSet();
    // The table is stored as a whole, so no log of single changes is needed.
    T.SetLogChanges(false);
}

// Reads the page's rows into T. All rows are checked in a list of their own before T is rebuilt,
// so a bad row throws while T still has its old content. Text that holds no JSON array gives zero
// rows.
void TexteSupDinJson(const QString& AJson, ClientDataSet& T, const TTraducere& Tr) {
    const QJsonArray randuri = QJsonDocument::fromJson(AJson.toUtf8()).array();
    struct Rand {
        int v[4];
        QString variabila;
    };
    QList<Rand> citite;
    for (qsizetype i = 0; i < randuri.size(); ++i) {
        const QJsonObject r = randuri.at(i).toObject();
        Rand x;
        // The order of these names fixes the meaning of v: 0 is NrDoc, 1 is X, 2 is Y and 3 is
        // FontSize. The writing loop at the end relies on it.
        const char* numere[] = {"NrDoc", "X", "Y", "FontSize"};
        for (int k = 0; k < 4; ++k) {
            const QJsonValue v = r.value(QLatin1String(numere[k]));
            std::optional<int> n;
            if (v.isDouble()) {
                const double d = v.toDouble();
                // JSON numbers arrive as doubles: 12.0 is taken as 12, while 12.5 is refused. The
                // range is tested before the cast because converting a double that does not fit an
                // int is undefined.
                if (d == std::floor(d) && d >= INT_MIN && d <= INT_MAX)
                    n = static_cast<int>(d);
            } else if (v.isString()) {
                n = readInt32(v.toString().trimmed());
            }
            // A missing field, a blank text and a fraction all end here. The message counts rows
            // from 1, so the fault in the element with index 2 is reported for row 3.
            if (!n)
                throw EConvertError(Tr(QStringLiteral("Rândul %1: \"%2\" nu este un număr întreg."))
                                        .arg(i + 1)
                                        .arg(QLatin1String(numere[k])));
            x.v[k] = *n;
        }
        x.variabila = r.value(QStringLiteral("Variabila")).toString();
        // The comparison respects letter case, so "Date" is refused. The grid offers the same two
        // values in AfiseazaTexteSup; a new variable has to be added in both places.
        if (x.variabila != u"date" && x.variabila != u"time")
            throw EConvertError(
                Tr(QStringLiteral("Rândul %1: variabila poate fi doar \"date\" sau \"time\".")).arg(i + 1));
        citite.append(x);
    }
    CreeazaCdsTexteSup(T);
    for (const Rand& x : citite) {
        T.Append();
        T.FieldByName(u"NrDoc")->SetAsInteger(x.v[0]);
        T.FieldByName(u"Variabila")->SetAsString(x.variabila);
        T.FieldByName(u"X")->SetAsInteger(x.v[1]);
        T.FieldByName(u"Y")->SetAsInteger(x.v[2]);
        T.FieldByName(u"FontSize")->SetAsInteger(x.v[3]);
        T.Post();
    }
}

// Line n of the text holds the margins of document n. Splitting at the line feed leaves a carriage
// return at the end of a line, which trimmed removes.
TZRBorder MargineDocument(const QString& AText, int ANrDoc) {
    const QStringList linii = AText.split(u'\n');
    // A document without a line of its own gets a default border. An empty text still splits into
    // one empty line, so document 1 passes this test and Create receives an empty string.
    if (ANrDoc < 1 || ANrDoc > linii.size())
        return {};
    return TZRBorder::Create(linii.at(ANrDoc - 1).trimmed());
}

// Replaces the line of one document and keeps the others. ANrDoc must be at least 1, as it is used
// as an index without a test; Eveniment keeps it within 1 to 9. For an empty text and document 3,
// two empty lines are added, the third is set, and the result is two line breaks followed by the
// margins.
QString AplicaMargineDocument(const QString& AText, int ANrDoc, const TZRBorder& AMargine) {
    QStringList linii = AText.split(u'\n');
    while (linii.size() < ANrDoc)
        linii.append(QString());
    linii[ANrDoc - 1] = AMargine.AsString();
    QString t;
    // Each line is trimmed before the break is added; otherwise the carriage returns left by the
    // split would be doubled at every save.
    for (const QString& l : linii)
        t += l.trimmed() + QStringLiteral("\r\n");
    // Leading empty lines stay: every line keeps its document number.
    qsizetype n = t.size();
    while (n > 0 && (t.at(n - 1).isSpace()))
        --n;
    return t.left(n);
}

// Gives the file name to store, or an empty string if the upload is refused. The name, the size
// and the content must all pass.
QString NumeSunetAcceptat(const QString& ANumeBrowser, const QByteArray& AOcteti) {
    // Some browsers send a path, with either kind of slash, and only the part after the last one
    // is kept: "a\b/ok.wav" becomes "ok.wav". Without a slash the index is -1, and mid(0) keeps
    // the whole name.
    const qsizetype slash = qMax(ANumeBrowser.lastIndexOf(u'/'), ANumeBrowser.lastIndexOf(u'\\'));
    const QString nume = ANumeBrowser.mid(slash + 1).trimmed();
    if (!isSafeFileName(nume) || AOcteti.isEmpty() || AOcteti.size() > kMarimeMaximaSunet)
        return QString();
    // The extension is lowered for the test only: "Bip.WAV" is checked as wav and returned with
    // its own letter case.
    const QString ext = QFileInfo(nume).suffix().toLower();
    return sunetPotrivit(ext, AOcteti) ? nume : QString();
}

// Stores the bytes without overwriting another file and returns the name used, or an empty string
// on failure. If "ok.wav" exists with other content, "ok_2.wav" is tried, then "ok_3.wav", up to
// 1000.
QString CopiazaSunet(const QString& AFolder, const QString& ANume, const QByteArray& AOcteti) {
    const QDir dir(AFolder);
    if (!dir.mkpath(QStringLiteral(".")))
        return QString();
    // The complete base name keeps inner dots, so "a.b.wav" becomes "a.b_2.wav".
    const QFileInfo fi(ANume);
    for (int i = 1; i <= 1000; ++i) {
        const QString nume =
            i == 1 ? ANume : QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(i).arg(fi.suffix());
        const QString cale = dir.filePath(nume);
        QFile existent(cale);
        if (existent.exists()) {
            // A file with the same bytes is used again, so repeating an upload adds no copies. The
            // sizes are compared first, which spares reading files that cannot be equal.
            if (existent.open(QIODevice::ReadOnly) && existent.size() == AOcteti.size() &&
                existent.readAll() == AOcteti)
                return nume;
            continue;
        }
        // QSaveFile writes to a temporary file and renames it at commit, so a write that fails
        // leaves no partial sound under the final name.
        QSaveFile f(cale);
        if (!f.open(QIODevice::WriteOnly) || f.write(AOcteti) != AOcteti.size() || !f.commit())
            return QString();
        return nume;
    }
    // All the candidate names are taken by other content; the caller treats this like a failed
    // write.
    return QString();
}

// The host comes from a cookie, which the browser can set to anything. A blank one, or one that
// isSafeHost refuses, falls back to the user's own computer.
QString GazdaAgentTiparire(const WebRequest& ARequest) {
    const QString host = TUniMainModule::CitesteCookie(ARequest, QStringLiteral("PrinterSrv")).trimmed();
    return host.isEmpty() || !isSafeHost(host) ? QStringLiteral("localhost") : host;
}

// Tells whether this browser has any print setting: a host, an automatic document or one of the
// five printers. One cookie that is neither blank nor "0" is enough.
bool AgentTiparireAles(const WebRequest& ARequest) {
    QStringList cookies{QStringLiteral("PrinterSrv"), QStringLiteral("PrintDocXAuto")};
    for (int i = 1; i <= 5; ++i)
        cookies.append(QStringLiteral("Doc%1PrnName").arg(i));
    return std::any_of(cookies.cbegin(), cookies.cend(), [&ARequest](const QString& c) {
        const QString v = TUniMainModule::CitesteCookie(ARequest, c).trimmed();
        return !v.isEmpty() && v != u"0";
    });
}

TfrmSetari::TfrmSetari(TUniMainModule& AModul) : FModul(AModul), FdmOrvellC(AModul.dmOrvellC()) {}

TfrmSetari::~TfrmSetari() = default;

QString TfrmSetari::Tr(const QString& ARomana) const {
    return FModul.Tr(ARomana);
}

// A new control of this page needs a name that starts with "st", or one that the form editor
// claims, to be recognised here.
bool TfrmSetari::EsteControlulMeu(const QString& AControl) {
    return AControl.startsWith(QLatin1String("st")) || TfrmEditareForma::EsteControlulMeu(AControl);
}

// A folder from the options wins; then comes "files" under the configured program folder, then
// under the folder of the executable. SetariServerWeb mounts "files" from the program folder, so
// the default is a served folder when both are given the same program path.
QString TfrmSetari::FolderFisiere() const {
    const QString f = FModul.Optiuni().FolderFisiere;
    if (!f.isEmpty())
        return f;
    QString prog = FModul.Optiuni().OptiuniCore.CaleProgram;
    if (prog.isEmpty())
        prog = QCoreApplication::applicationDirPath();
    return QDir(prog).filePath(QStringLiteral("files"));
}

// Moves the cursor to a configuration and remembers its code. On failure the remembered code stays
// as it was, so callers that want no selection clear it themselves.
bool TfrmSetari::SelecteazaConfig(const QString& ACod) {
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    if (!cfg || ACod.isEmpty())
        return false;
    TZRQuery& q = cfg->uqConfigClient();
    // The code found is compared once more, exactly, so a row that Locate matched loosely, for
    // instance in another letter case, is not taken for the wanted one.
    if (!q.Active() || !q.Locate(QStringLiteral("Cod"), ACod) || q.FieldByName(u"Cod")->AsString() != ACod)
        return false;
    FCodConfig = ACod;
    return true;
}

// Same contract as SelecteazaConfig, but this key is a number: text that is not a whole number is
// refused before the search. The code is remembered as text, the form in which the page sends it.
bool TfrmSetari::SelecteazaPost(const QString& ACod) {
    TZRQuery& q = FdmOrvellC.uqPosturi();
    const std::optional<int> cod = readInt32(ACod);
    if (!cod || !q.Active() || !q.Locate(QStringLiteral("Cod"), *cod))
        return false;
    FCodPost = ACod;
    return true;
}

QString TfrmSetari::TitluColoana(const QString& ACamp) const {
    // The configurations' station column has no caption among the field names.
    if (ACamp.compare(u"Post", Qt::CaseInsensitive) == 0)
        return FModul.Tr(QStringLiteral("Stație"));
    return FModul.TrsEngV2().TranslateFieldName(ACamp);
}

// Sends the whole grid again. The rows carry more fields than there are columns, because the side
// fields are filled from them; this is why a click on a configuration row needs no answer from the
// server.
void TfrmSetari::ArataConfigurari(WebActions& A) {
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    if (!cfg)
        return;
    TZRQuery& q = cfg->uqConfigClient();
    const TTraducere caption = [this](const QString& f) { return TitluColoana(f); };
    A.add(QStringLiteral("settingsGrid"),
          {{QStringLiteral("control"), QStringLiteral("stConfig")},
           {QStringLiteral("columns"),
            coloane(q, kColoaneConfig, kAscunseConfig, kColoaneEditabileConfig, caption)},
           {QStringLiteral("rows"), randuri(q, kCampuriConfig, kColoaneEditabileConfig)},
           {QStringLiteral("selected"), FCodConfig}});
}

// This grid has no hidden columns and no side fields fed from its rows, so one list serves for
// both columns and rows.
void TfrmSetari::ArataPosturi(WebActions& A) {
    TZRQuery& q = FdmOrvellC.uqPosturi();
    const TTraducere caption = [this](const QString& f) { return TitluColoana(f); };
    A.add(QStringLiteral("settingsGrid"),
          {{QStringLiteral("control"), QStringLiteral("stPosturi")},
           {QStringLiteral("columns"), coloane(q, kColoanePosturi, {}, kColoaneEditabilePosturi, caption)},
           {QStringLiteral("rows"), randuri(q, kColoanePosturi, kColoaneEditabilePosturi)},
           {QStringLiteral("selected"), FCodPost}});
}

void TfrmSetari::UniFormCreate(const WebRequest& ARequest, WebReply& AReply) {
    // Cleared before loading, so an exception at any point leaves it false. FDeschis is set
    // whatever happens, or the events of a page that loaded only in part would be ignored.
    FSetariIncarcateOK = false;
    FDeschis = true;
    try {
        Incarca(ARequest, AReply);
    } catch (const std::exception& e) {
        // The page stays open to close it; not loaded, it saves nothing when it closes.
        AReply.actions.message(FModul.TextEroare(e));
    }
}

// Fills the page in a fixed order: labels, fresh data, selection, then the parts that depend on
// the selection. The codes selected at an earlier opening are kept, so the page returns to the
// same rows if they still exist.
void TfrmSetari::Incarca(const WebRequest& ARequest, WebReply& AReply) {
    WebActions& a = AReply.actions;
    // The page starts on the first document and the window margins at each opening. The printer
    // flag and any half-received upload are reset too, so nothing of an earlier opening is saved
    // with this one.
    FNrDoc = 1;
    FTipMargini = QStringLiteral("Ferestre");
    FImprimantePrimite = false;
    FIncarcare.clear();
    a.add(QStringLiteral("settingsPage"), {});
    for (const auto& e : kEtichete)
        a.setText(QLatin1String(e.control), Tr(QString::fromUtf8(e.text)));

    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    // Both queries are refreshed before a row is selected; otherwise the selection could fall on a
    // row that someone else has deleted meanwhile.
    if (cfg)
        cfg->uqConfigClient().Refresh();
    FdmOrvellC.uqPosturi().Refresh();
    // The remembered configuration is tried first, then the one this session works with, then the
    // first row. The code is cleared before the last attempt because a failed selection leaves it
    // untouched, and an empty table must end with no selection.
    if (!SelecteazaConfig(FCodConfig) && !(cfg && SelecteazaConfig(cfg->CodConfig()))) {
        FCodConfig.clear();
        if (cfg && cfg->uqConfigClient().Active() && !cfg->uqConfigClient().IsEmpty()) {
            cfg->uqConfigClient().First();
            SelecteazaConfig(cfg->uqConfigClient().FieldByName(u"Cod")->AsString());
        }
    }
    // The same fallback for posts: the remembered one, the session's own, the first row, or none.
    if (!SelecteazaPost(FCodPost) && !SelecteazaPost(QString::number(FdmOrvellC.NrPost()))) {
        TZRQuery& p = FdmOrvellC.uqPosturi();
        FCodPost.clear();
        if (p.Active() && !p.IsEmpty()) {
            p.First();
            SelecteazaPost(p.FieldByName(u"Cod")->AsString());
        }
    }
    ArataConfigurari(a);
    ArataPosturi(a);
    ArataMarginiDocument(a);
    AfiseazaTexteSup(a);

    a.setText(QStringLiteral("stStatie"), FdmOrvellC.NumeStatie());
    a.setText(QStringLiteral("stLocatie"), FdmOrvellC.Locatie());

    QStringList teme = FModul.Optiuni().Teme;
    teme.sort();
    a.setOptions(QStringLiteral("stTema"), teme, FdmOrvellC.DefaultClientTheme());
    // The list shows languages under their native names, while the data module keeps another form.
    // NumeLimbaNativ converts here and NumeLimbaASCII converts back when the page closes.
    a.setOptions(QStringLiteral("stLimba"), FdmOrvellC.LimbiUnicodeV2(),
                 NumeLimbaNativ(FdmOrvellC.DefaultClientLang()));
    a.setValue(QStringLiteral("stSecundar"), FdmOrvellC.VerificaSiPostSecundarLaContorCitiri());
    a.setValue(QStringLiteral("stPerStatie"), FdmOrvellC.VerificaPerStatieLaContorCitiri());
    // Written with a decimal point whatever the locale, as UniFormDestroy reads it back with one.
    a.setText(QStringLiteral("stCoef"), floatToText(FdmOrvellC.CoefMulAfisCitiri(), u'.'));
    a.setText(QStringLiteral("stPosturiAuto"),
              ArrayIntregiInText(FdmOrvellC.ListaPosturiAuto(), QStringLiteral(",")));
    // The enum's number goes to the page, and UniFormDestroy reads 1 as Ore, 2 as Pret and
    // anything else as Numar. Reordering the enum would break this pairing.
    a.add(QStringLiteral("settingsCounting"),
          {{QStringLiteral("value"), static_cast<int>(FdmOrvellC.VerificaContorCitiri_TipTotal())}});

    const QString host = GazdaAgentTiparire(ARequest);
    a.setText(QStringLiteral("stPrinterSrv"), host);
    a.setOptions(QStringLiteral("stDocAuto"),
                 {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                  QStringLiteral("4"), QStringLiteral("5")},
                 TUniMainModule::CitesteCookie(ARequest, QStringLiteral("PrintDocXAuto")));
    // The printer lists start empty: they are known only to the agent on the user's computer and
    // are filled in tabSetariGeneraleLocAjaxEvent.
    for (int i = 1; i <= 5; ++i)
        a.setOptions(QStringLiteral("stDoc%1Prn").arg(i), {}, QString());
    // The page asks the print agent of its computer for the printers.
    a.add(QStringLiteral("askPrinters"), {{QStringLiteral("host"), host}});
    // The version shown is the time the executable was last modified, so copying it in a way that
    // changes this time also changes the text.
    a.setText(QStringLiteral("stVersiune"), Tr(QStringLiteral("Versiune")) + u' ' +
                                                QFileInfo(QCoreApplication::applicationFilePath())
                                                    .lastModified()
                                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    // Must stay the last statement: it allows UniFormDestroy to save, and values read from a
    // half-filled page would overwrite good settings.
    FSetariIncarcateOK = true;
}

// Maps the chosen kind to its column of the posts table. Anything but the first two gives the
// accessories' column; Eveniment lets in just three kinds, so the fallback stands for "Accesorii".
QString TfrmSetari::CampMargini() const {
    return FTipMargini == u"Ferestre"    ? QStringLiteral("DocFerBorder")
           : FTipMargini == u"Termopane" ? QStringLiteral("DocTermBorder")
                                         : QStringLiteral("DocAccBorder");
}

void TfrmSetari::ArataMarginiDocument(WebActions& A) {
    TZRQuery& q = FdmOrvellC.uqPosturi();
    TZRBorder b;
    // Selecting the post again puts the cursor on its row before the field is read. With no post
    // or no such column, b keeps its default margins and those are shown.
    if (!FCodPost.isEmpty() && SelecteazaPost(FCodPost)) {
        if (const Field* f = q.FindField(CampMargini()))
            b = MargineDocument(f->AsString(), FNrDoc);
    }
    A.add(QStringLiteral("settingsMargins"),
          {{QStringLiteral("kind"), FTipMargini}, {QStringLiteral("doc"), FNrDoc}});
    A.setText(QStringLiteral("stStanga"), QString::number(b.Left));
    A.setText(QStringLiteral("stDreapta"), QString::number(b.Right));
    A.setText(QStringLiteral("stSus"), QString::number(b.Top));
    A.setText(QStringLiteral("stJos"), QString::number(b.Bottom));
    PrevizualizareDocumentCuMargini(b, A);
}

void TfrmSetari::PrevizualizareDocumentCuMargini(const TZRBorder& AMargini, WebActions& A) {
    // The width stays unknown until the browser reports the size of the preview box, so nothing is
    // drawn before that event.
    if (FWidthImageDoc <= 0)
        return;
    const TDocumentMostra m =
        DocumentMostra(FdmOrvellC, FTipMargini == u"Ferestre", FNrDoc, QDateTime::currentDateTime());
    if (m.TabelLipsa)
        return;
    // Converts the box width to device pixels: 800 at a ratio of 1.5 asks for an image 1200 wide.
    // The upper bound limits the memory that one preview can take.
    const int latime = qBound(1, static_cast<int>(FWidthImageDoc * FdevicePixelRatio), 8000);
    const QString fisier = QStringLiteral("margini.jpg");
    // There are three outcomes: no sample document gives empty bytes, which clear the picture; a
    // failed drawing gives no value; anything else is the image to show.
    const std::optional<QByteArray> jpeg = m.Document.isEmpty()
                                               ? std::optional<QByteArray>(QByteArray())
                                               : ImagineCuMargini(m.Document, latime, 0, AMargini);
    // A document that cannot be drawn leaves the preview as it was.
    if (!jpeg)
        return;
    if (jpeg->isEmpty()) {
        A.picture(QStringLiteral("stPreview"), QString());
        return;
    }
    // Each preview replaces the last one under the same name in the session's folder. The browser
    // is told to load it only after the commit, so it is not sent to a file that was not fully
    // written.
    QSaveFile f(QDir(FModul.SessionFolder()).filePath(fisier));
    if (f.open(QIODevice::WriteOnly) && f.write(*jpeg) == jpeg->size() && f.commit())
        A.picture(QStringLiteral("stPreview"), fisier);
}

// Stores the four margins for the current document of the selected post, in the column of the
// current kind.
void TfrmSetari::btnAplicaClick(const WebEvent& E, WebActions& A) {
    if (FCodPost.isEmpty() || !SelecteazaPost(FCodPost))
        return;
    // A field that is not an integer raises the conversion error: nothing is stored.
    const TZRBorder b = TZRBorder::Create(textToInt(E.param(QStringLiteral("left")).trimmed()),
                                          textToInt(E.param(QStringLiteral("right")).trimmed()),
                                          textToInt(E.param(QStringLiteral("top")).trimmed()),
                                          textToInt(E.param(QStringLiteral("bottom")).trimmed()));
    TZRQuery& q = FdmOrvellC.uqPosturi();
    const QString camp = CampMargini();
    const Field* f = q.FindField(camp);
    if (!f)
        return;
    // The new text is made from the stored one, so the margins of the other documents stay in the
    // column.
    const QString text = AplicaMargineDocument(f->AsString(), FNrDoc, b);
    scrieCamp(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().Posturi, q, camp, text);
    // The posts grid shows border columns as well, so it is redrawn together with the margin
    // fields and the preview.
    ArataPosturi(A);
    ArataMarginiDocument(A);
}

// Handles a cell edit of either grid; AConfig chooses the table, the query and the list of
// editable columns.
void TfrmSetari::Editeaza(const WebEvent& E, bool AConfig, WebActions& A) {
    const QString cod = E.param(QStringLiteral("key"));
    const QString coloana = E.param(QStringLiteral("field"));
    // The row is taken from the event and not from the remembered selection, since an edit may
    // arrive for another row. If it is found, it becomes the selected one.
    if (AConfig ? !SelecteazaConfig(cod) : !SelecteazaPost(cod)) {
        A.message(Tr(QStringLiteral("Rândul nu mai există; datele au fost recitite.")));
        AConfig ? ArataConfigurari(A) : ArataPosturi(A);
        return;
    }
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    // With AConfig set, cfg cannot be null here: SelecteazaConfig returns false without a
    // configuration object, and that case has already returned.
    ClientDataSet& q = AConfig ? static_cast<ClientDataSet&>(cfg->uqConfigClient()) : FdmOrvellC.uqPosturi();
    const std::optional<QVariant> v =
        ValoareEditata(AConfig ? kColoaneEditabileConfig : kColoaneEditabilePosturi, q, coloana,
                       E.param(QStringLiteral("value")));
    if (!v) {
        // A column outside the list, or a value it cannot hold: the grid shows the stored row again.
        A.message(Tr(QStringLiteral("Valoarea nu poate fi scrisă în coloana \"%1\".")).arg(coloana.left(64)));
        AConfig ? ArataConfigurari(A) : ArataPosturi(A);
        return;
    }
    const QString tabel =
        AConfig ? FdmOrvellC.ZRConn().TblNames().ConfigClient : FdmOrvellC.ZRConn().TblNames().Posturi;
    scrieCamp(FdmOrvellC.ZRConn().ucDL(), tabel, q, q.FieldByName(coloana)->FieldName(), *v);
    // The edited column may hold margins, so the fields and the preview are brought in line. The
    // configurations need no redraw after a successful edit.
    if (!AConfig)
        ArataMarginiDocument(A);
}

void TfrmSetari::btnModificaFormaClick(WebActions& A) {
    if (!SelecteazaConfig(FCodConfig))
        return;
    // The editor is made at the first use and kept for later ones. Its content is loaded from the
    // row at every opening, so a cancelled change does not come back.
    if (!FEditor)
        FEditor = std::make_unique<TfrmEditareForma>([this](const QString& t) { return Tr(t); });
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    FEditor->SetXMLForma(cfg->uqConfigClient().FieldByName(u"Forma")->AsString());
    A.add(QStringLiteral("editorOpen"),
          {{QStringLiteral("regions"), QJsonArray{Tr(QStringLiteral("Stânga")), Tr(QStringLiteral("Dreapta")),
                                                  Tr(QStringLiteral("Sus")), Tr(QStringLiteral("Jos"))}},
           {QStringLiteral("types"), [this] {
                QJsonArray t;
                for (const QString& n : NumeTipuriPanel())
                    t.append(Tr(n));
                return t;
            }()}});
    A.dialog(QStringLiteral("editor"), true);
    FEditor->Arata(A);
}

// Adds a configuration that has just a code, with the same text as its name; the other columns are
// filled by later edits.
void TfrmSetari::InsereazaConfig(const WebEvent& E, WebActions& A) {
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    const QString cod = E.param(QStringLiteral("key")).trimmed();
    if (!cfg || cod.isEmpty())
        return;
    TZRQuery& q = cfg->uqConfigClient();
    const Field* fc = q.FieldByName(u"Cod");
    if (fc->Size() > 0 && cod.size() > fc->Size()) {
        A.message(Tr(QStringLiteral("Codul are cel mult %1 caractere.")).arg(fc->Size()));
        return;
    }
    const QString tabel = FdmOrvellC.ZRConn().TblNames().ConfigClient;
    // Duplicates are looked for in any letter case before anything is written, and "A1" counts as
    // taken if "a1" exists. The user sees the same text as for a key violation.
    for (q.First(); !q.Eof(); q.Next())
        if (q.FieldByName(u"Cod")->AsString().compare(cod, Qt::CaseInsensitive) == 0) {
            A.message(tabel + QStringLiteral(": ") + TextKeyViolation());
            // The loop has moved the cursor to the duplicate, so it is put back on the selected
            // row.
            SelecteazaConfig(FCodConfig);
            return;
        }
    q.Append();
    try {
        q.FieldByName(u"Cod")->SetAsString(cod);
        q.FieldByName(u"Denumire")->SetAsString(cod);
        // The row goes to the server while it is still pending in the dataset, so a refusal can be
        // undone with Cancel.
        ScrieRandAdmin(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().ConfigClient,
                       QStringLiteral("Cod"), q, {QStringLiteral("Cod"), QStringLiteral("Denumire")});
        q.Post();
    } catch (const std::exception&) {
        q.Cancel();
        // The refresh brings in what the server holds now, such as a row with the same code added
        // by another session since the last read.
        q.Refresh();
        throw;
    }
    SelecteazaConfig(cod);
    ArataConfigurari(A);
}

// Deletes the configuration named in the event, which need not be the selected one. A row that is
// gone already is ignored.
void TfrmSetari::StergeConfig(const WebEvent& E, WebActions& A) {
    if (!SelecteazaConfig(E.param(QStringLiteral("key"))))
        return;
    TZRQuery& q = FdmOrvellC.ConfigClient()->uqConfigClient();
    // The server deletes first: if it refuses, the exception leaves the local row in place and the
    // grid stays true to the database.
    StergeRandAdmin(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().ConfigClient,
                    QStringLiteral("Cod"), q);
    q.Delete();
    // The old code no longer exists. After the deletion the cursor stands on a remaining row,
    // which becomes the selection; an empty table leaves none.
    FCodConfig.clear();
    if (!q.IsEmpty())
        SelecteazaConfig(q.FieldByName(u"Cod")->AsString());
    ArataConfigurari(A);
}

void TfrmSetari::AfiseazaTexteSup(WebActions& A) {
    if (!FcdsTexteSup)
        FcdsTexteSup = std::make_unique<ClientDataSet>();
    // The empty table is built first, so a post with no stored texts still shows a grid with its
    // columns, and the rows of the post shown before do not remain.
    CreeazaCdsTexteSup(*FcdsTexteSup);
    TZRQuery& q = FdmOrvellC.uqPosturi();
    if (!FCodPost.isEmpty() && SelecteazaPost(FCodPost))
        if (const Field* f = q.FindField(u"cdsTexteSup"))
            IncarcaCDSDinCampBlob(*FcdsTexteSup, *f);
    FcdsTexteSup->SetLogChanges(false);
    // Sorts the rows by document, then variable, then horizontal position, whatever the order in
    // which they were entered.
    FcdsTexteSup->SetIndexFieldNames(QStringLiteral("NrDoc;Variabila;X"));
    const TTraducere caption = [this](const QString& f) { return TitluColoana(f); };
    QJsonArray cols = gridColumns(*FcdsTexteSup, caption);
    // All columns can be edited in the browser, and nothing is sent back until the save button,
    // which delivers all the rows together.
    for (qsizetype i = 0; i < cols.size(); ++i) {
        QJsonObject c = cols.at(i).toObject();
        c.insert(QStringLiteral("editable"), true);
        if (c.value(QStringLiteral("field")).toString() == u"Variabila")
            c.insert(QStringLiteral("values"), QJsonArray{QStringLiteral("date"), QStringLiteral("time")});
        // A QJsonArray hands out copies, so the changed object has to be put back.
        cols[i] = c;
    }
    A.add(QStringLiteral("settingsGrid"), {{QStringLiteral("control"), QStringLiteral("stTexteSup")},
                                           {QStringLiteral("columns"), cols},
                                           {QStringLiteral("rows"), gridRows(*FcdsTexteSup)},
                                           {QStringLiteral("selected"), QString()}});
}

// Replaces all the extra texts of the selected post with the rows from the page; a row missing
// there is thereby deleted.
void TfrmSetari::btnSaveCdsTexteSupClick(const WebEvent& E, WebActions& A) {
    if (FCodPost.isEmpty() || !SelecteazaPost(FCodPost))
        return;
    auto tabel = std::make_unique<ClientDataSet>();
    // The rows are parsed into a separate table before the post is put into edit mode, so a bad
    // number leaves both the post and the displayed table alone.
    TexteSupDinJson(E.param(QStringLiteral("rows")), *tabel, [this](const QString& t) { return Tr(t); });
    TZRQuery& q = FdmOrvellC.uqPosturi();
    Field* blob = q.FindField(u"cdsTexteSup");
    if (!blob)
        return;
    // Follows the same order as scrieCamp: edit, write to the server, then post, with Cancel on
    // failure. It is spelled out because the blob is filled from a table and not from a single
    // value.
    q.Edit();
    try {
        SalveazaCDSInCampBlob(*tabel, *blob);
        ScrieRandAdmin(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().Posturi,
                       QStringLiteral("Cod"), q, {blob->FieldName()});
        q.Post();
    } catch (...) {
        q.Cancel();
        throw;
    }
    // Reads the texts back from the row, so the page shows what was stored, in sorted order.
    AfiseazaTexteSup(A);
}

void TfrmSetari::EvenimentEditor(const WebEvent& E, WebActions& A) {
    if (!FEditor)
        return;
    bool ok = false;
    // False means that the editor stays open. Once it is finished, ok tells whether the form is to
    // be kept or the changes dropped.
    if (!FEditor->Eveniment(E, A, ok))
        return;
    A.dialog(QStringLiteral("editor"), false);
    // The configuration is selected again before the write, because other events may have moved
    // the cursor while the dialog was open.
    if (!ok || !SelecteazaConfig(FCodConfig))
        return;
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    scrieCamp(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().ConfigClient, cfg->uqConfigClient(),
              QStringLiteral("Forma"), FEditor->XMLForma());
    ArataConfigurari(A);
}

void TfrmSetari::Incarcare(const WebEvent& E, WebActions& A) {
    // The file comes in pieces, each within one event's limit, strictly in order; a refused
    // file's later pieces are dropped without a word, a new file starts at offset 0.
    const std::optional<qint64> offset = readInt64(E.param(QStringLiteral("offset")));
    // An offset that cannot be read is no value and so differs from 0; it falls into the refusal
    // below. A start at 0 also clears an earlier refusal, so the user can try again.
    if (offset == 0) {
        FIncarcare.clear();
        FIncarcareRefuzata = false;
        FNumeIncarcare = E.param(QStringLiteral("name"));
    } else if (!offset || *offset != FIncarcare.size() || FIncarcareRefuzata) {
        FIncarcare.clear();
        // The exchange sets the flag and returns its old value, so the message appears once even
        // if many pieces are still on their way. With 1000 bytes received, a piece marked 2000
        // shows that one was lost and ends here.
        if (!std::exchange(FIncarcareRefuzata, true))
            A.message(Tr(QStringLiteral("Fișierul nu a fost încărcat.")));
        return;
    }
    const QByteArray bucata = QByteArray::fromBase64(E.param(QStringLiteral("data")).toLatin1());
    // The limit is tested before the piece is added, so the buffer never grows past it, whatever
    // size the browser announces or sends.
    if (FIncarcare.size() + bucata.size() > kMarimeMaximaSunet) {
        FIncarcare.clear();
        FIncarcareRefuzata = true;
        A.message(Tr(QStringLiteral("Fișierul de sunet este prea mare (cel mult %1 KB)."))
                      .arg(kMarimeMaximaSunet / 1024));
        return;
    }
    FIncarcare += bucata;
    if (E.param(QStringLiteral("last")) == u"1") {
        // The buffer is emptied before the file is handled, so it is free even if the handling
        // throws.
        const QByteArray octeti = std::exchange(FIncarcare, {});
        uploadSunetOKCompleted(FNumeIncarcare, octeti, A);
    }
}

// Works in the order check, copy, write to the row, so the row does not name a sound that failed
// to reach the folder.
void TfrmSetari::uploadSunetOKCompleted(const QString& ANume, const QByteArray& AOcteti, WebActions& A) {
    const QString nume = NumeSunetAcceptat(ANume, AOcteti);
    if (nume.isEmpty()) {
        A.message(Tr(QStringLiteral("Fișierul nu este un sunet (wav, mp3 sau ogg de cel mult %1 KB)."))
                      .arg(kMarimeMaximaSunet / 1024));
        return;
    }
    if (!SelecteazaConfig(FCodConfig))
        return;
    const QString stocat = CopiazaSunet(FolderFisiere(), nume, AOcteti);
    // A failed copy leaves the row as it was.
    if (stocat.isEmpty()) {
        FModul.Jurnal(
            QStringLiteral("session %1: sound file not copied: %2").arg(FModul.SessionFolderName(), nume));
        A.message(Tr(QStringLiteral("Fișierul de sunet nu a putut fi copiat pe server.")));
        return;
    }
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    // The stored name is written, which may differ from the uploaded one, as in "ok_2.wav".
    scrieCamp(FdmOrvellC.ZRConn().ucDL(), FdmOrvellC.ZRConn().TblNames().ConfigClient, cfg->uqConfigClient(),
              QStringLiteral("FisierSunetOK"), stocat);
    ArataConfigurari(A);
}

void TfrmSetari::tabSetariGeneraleLocAjaxEvent(const WebEvent& E, const WebRequest& ARequest, WebActions& A) {
    const QStringList nume = ImprimanteDinHex(E.param(QStringLiteral("PrnList")));
    // From now on the printer lists are real. Without this flag, closing the page before the agent
    // answered would save five empty names over the user's choices.
    FImprimantePrimite = true;
    // The blank first entry lets the user choose no printer. The current choice comes from the
    // browser's cookie, as each computer has its own printers.
    for (int i = 1; i <= 5; ++i)
        A.setOptions(QStringLiteral("stDoc%1Prn").arg(i), QStringList{QString()} + nume,
                     TUniMainModule::CitesteCookie(ARequest, QStringLiteral("Doc%1PrnName").arg(i)));
}

// Sends each event to its handler by control name and, where one control has several, by event
// name. Unknown controls are ignored. An exception becomes a message on the page, so a failed
// action leaves the page usable.
void TfrmSetari::Eveniment(const WebEvent& E, const WebRequest& ARequest, WebReply& AReply) {
    WebActions& a = AReply.actions;
    if (!FDeschis)
        return;
    const QString& ctl = E.control;
    try {
        // The editor's controls are tested first, so it gets its events before the names of the
        // page are compared.
        if (TfrmEditareForma::EsteControlulMeu(ctl))
            EvenimentEditor(E, a);
        else if (ctl == u"stConfig" && E.event == u"row")
            SelecteazaConfig(E.param(QStringLiteral("key")));
        else if (ctl == u"stConfig" && E.event == u"edit")
            Editeaza(E, true, a);
        else if (ctl == u"stPosturi" && E.event == u"row") {
            // If the post is gone, the earlier selection stays and the two calls below show that
            // one again.
            SelecteazaPost(E.param(QStringLiteral("key")));
            ArataMarginiDocument(a);
            AfiseazaTexteSup(a);
        } else if (ctl == u"stPosturi" && E.event == u"edit")
            Editeaza(E, false, a);
        else if (ctl == u"stConfigInsert")
            InsereazaConfig(E, a);
        else if (ctl == u"stConfigDelete")
            StergeConfig(E, a);
        else if (ctl == u"stTexteSupSave")
            btnSaveCdsTexteSupClick(E, a);
        else if (ctl == u"stModificaForma")
            btnModificaFormaClick(a);
        else if (ctl == u"stUpload")
            Incarcare(E, a);
        else if (ctl == u"stMarginKind") {
            // An unknown kind is ignored and the current one stays, which keeps the fallback in
            // CampMargini from being reached by a wrong name.
            const QString k = E.param(QStringLiteral("kind"));
            if (k == u"Ferestre" || k == u"Accesorii" || k == u"Termopane")
                FTipMargini = k;
            ArataMarginiDocument(a);
        } else if (ctl == u"stMarginDoc") {
            // Unreadable text gives document 1, and 12 becomes 9. The lower bound matters most, as
            // AplicaMargineDocument uses the number less one as an index.
            FNrDoc = qBound(1, readInt32(E.param(QStringLiteral("doc"))).value_or(1), 9);
            ArataMarginiDocument(a);
        } else if (ctl == u"stPreviewBox" && E.event == u"size") {
            // The box less its scroll bar and padding; the ratio as the browser tells it.
            FWidthImageDoc = qBound(0, readInt32(E.param(QStringLiteral("width"))).value_or(0) - 20, 4000);
            // A ratio that is missing or unreadable counts as 1.0, one image pixel for each page
            // pixel.
            FdevicePixelRatio = qBound(0.5, readFloat(E.param(QStringLiteral("ratio")), u'.').value_or(1.0),
                                       static_cast<double>(kRaportMaximPixeli));
            ArataMarginiDocument(a);
        } else if (ctl == u"stAplica")
            btnAplicaClick(E, a);
        else if (ctl == u"stPrnList" && E.event == u"ClientPrinterSettings")
            tabSetariGeneraleLocAjaxEvent(E, ARequest, a);
    } catch (const std::exception& e) {
        a.message(FModul.TextEroare(e));
    }
}

// Takes the values of the closing page: some go to the data module's settings, those tied to the
// browser go to cookies, and the station and location go to both.
void TfrmSetari::UniFormDestroy(const WebEvent& E, WebReply& AReply) {
    // Both flags are read before they are cleared, so a second closing event finds the page closed
    // and saves nothing.
    const bool incarcat = FDeschis && FSetariIncarcateOK;
    FDeschis = false;
    FSetariIncarcateOK = false;
    FIncarcare.clear();
    // Edits were written as they were made; a page that did not finish loading saves nothing.
    if (!incarcat)
        return;
    const auto p = [&E](const char* n) { return E.param(QLatin1String(n)); };
    TDataModuleOrvellClient& c = FdmOrvellC;
    c.SetNumeStatie(p("statie"));
    c.SetLocatie(p("locatie"));
    // The cookies are filled from the data module and not from the event, so they hold the values
    // as it kept them.
    AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Statie"), c.NumeStatie()));
    AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Locatie"), c.Locatie()));

    QStringList teme = FModul.Optiuni().Teme;
    // A theme or language is taken only if it is among those offered; anything else leaves the
    // current one.
    if (teme.contains(p("tema")))
        c.SetDefaultClientTheme(p("tema"));
    if (c.LimbiUnicodeV2().contains(p("limba")))
        c.SetDefaultClientLang(NumeLimbaASCII(p("limba")));
    c.SetVerificaSiPostSecundarLaContorCitiri(p("secundar") == u"1");
    c.SetVerificaPerStatieLaContorCitiri(p("perStatie") == u"1");
    // A decimal point whatever the server's number format; a comma is taken as one too.
    QString coef = p("coef").trimmed();
    // "1,5" is read as 1.5. Text that is not a number leaves the coefficient unchanged.
    coef.replace(u',', u'.');
    if (const std::optional<double> v = readFloat(coef, u'.'))
        c.SetCoefMulAfisCitiri(*v);
    c.SetListaPosturiAuto(TextInArrayIntregi(p("posturiAuto"), QStringLiteral(",")));
    const int k = readInt32(p("contorizare")).value_or(0);
    c.SetVerificaContorCitiri_TipTotal(k == 1   ? TDataModuleOrvellClient::TTipTotalCitiri::Ore
                                       : k == 2 ? TDataModuleOrvellClient::TTipTotalCitiri::Pret
                                                : TDataModuleOrvellClient::TTipTotalCitiri::Numar);
    // A failed save is reported but does not stop the method, so the cookies below are still sent.
    try {
        c.SaveSettingsSetariZROrvell();
    } catch (const std::exception& e) {
        AReply.actions.message(FModul.TextEroare(e));
    }

    const QString host = p("printerSrv").trimmed();
    // A blank host is allowed and means localhost, as in GazdaAgentTiparire. One that fails the
    // test is dropped, and the earlier cookie remains.
    if (host.isEmpty() || isSafeHost(host)) {
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("PrinterSrv"), host));
        // The page's socket goes to the new host from the next print on.
        AReply.actions.state(QStringLiteral("printerSrv"),
                             host.isEmpty() ? QStringLiteral("localhost") : host);
    }
    // Written only if the agent's list arrived; before that the page's printer fields are empty
    // and say nothing about the user's choice.
    if (FImprimantePrimite)
        for (int i = 1; i <= 5; ++i)
            AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Doc%1PrnName").arg(i),
                                                         E.param(QStringLiteral("doc%1Prn").arg(i))));
    const QString autoDoc = p("docAuto");
    // Either blank, for no automatic printing, or a document from 1 to 5. Another value, such as
    // "7", changes neither the cookie nor the session.
    if (autoDoc.isEmpty() || (readInt32(autoDoc).value_or(0) >= 1 && readInt32(autoDoc).value_or(0) <= 5)) {
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("PrintDocXAuto"), autoDoc));
        // A blank choice gives 0, and AgentTiparireAles likewise treats a "0" cookie as not set.
        c.PrintDocXAuto = readInt32(autoDoc).value_or(0);
    }
}

} // namespace zr
