/*
 * Loads the settings of one configuration, picked by code or by name, from a table whose rows each
 * hold one configuration. The shared base keeps the whole table in one query, and the lists of
 * codes and names offered for choice come from it. Every selection goes through SetCodConfig,
 * which places the query on the row and then calls CitesteSetari, where the web station and mobile
 * scanner classes copy the columns they need. The web station class also passes its post settings
 * on to the core, while the core asks the mobile one for its post number.
 */
#include "tracking/ConfigClientSrv.h"

#include "foundation/QKClientDataSet.h"
#include "foundation/ZRConnection.h"
#include "tracking/DataModuleOrvellClient.h"

namespace zr {

namespace {

// A missing column and a null both read as empty text, so a table lacking a column still loads.
QString text(ClientDataSet& ds, const QString& nume) {
    Field* f = ds.FindField(nume);
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Zero also stands for a missing column or a null; callers can't tell these from a stored 0.
int intreg(ClientDataSet& ds, const QString& nume) {
    Field* f = ds.FindField(nume);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// A switch column: a Boolean column as it is; any non-empty text is on; missing is off.
bool comutator(ClientDataSet& ds, const QString& nume) {
    return FieldAsBoolIfExists(ds, nume, false);
}

} // namespace

// No configuration is selected here: CitesteSetari belongs to the derived class, which does not
// exist yet while this constructor runs.
TConfigBazaSrv::TConfigBazaSrv(TDataModuleOrvellClient& AdmOrvellC, const QString& ATabel)
    : FZRConn(AdmOrvellC.ZRConn()), FdmOrvellC(AdmOrvellC), Fuq(std::make_unique<TZRQuery>(&FZRConn.ucDL())) {
    Fuq->SQL().append(QStringLiteral("SELECT * FROM ") + ATabel);
    RefreshListeCodDen();
}

// Walks the query to its end, so the cursor leaves the selected row; SetCodConfig must locate it
// again before settings are read.
void TConfigBazaSrv::RefreshListeCodDen() {
    TZRQuery& q = *Fuq;
    q.Refresh();
    FListaCoduri.clear();
    FListaDenumiri.clear();
    q.SetIndexFieldNames(QStringLiteral("Denumire"));
    for (q.First(); !q.Eof(); q.Next()) {
        if (!text(q, QStringLiteral("ExVizualizare")).isEmpty())
            continue;
        // Both lists grow together: the same index in each gives one configuration's code and
        // name.
        FListaCoduri.append(text(q, QStringLiteral("Cod")));
        FListaDenumiri.append(text(q, QStringLiteral("Denumire")));
    }
}

// Selects the same code again on the fresh rows; if its row is gone or now has ExVizualizare
// filled, the selection is dropped. The two lists are not rebuilt here.
void TConfigBazaSrv::RefreshConfiguratie() {
    Fuq->Refresh();
    Fuq->SetIndexFieldNames(QStringLiteral("Denumire"));
    SetCodConfig(FCodConfig);
}

void TConfigBazaSrv::SetCodConfig(const QString& V) {
    FCodConfig = V;
    TZRQuery& q = *Fuq;
    // Locate must come before the text checks, which read the row it found. The last check accepts
    // only an exact match of the code. V may be FCodConfig itself, as in RefreshConfiguratie, so
    // the clear has to stay after the last use of V.
    if (V.isEmpty() || !q.Active() || !q.Locate(QStringLiteral("Cod"), V) ||
        !text(q, QStringLiteral("ExVizualizare")).isEmpty() || text(q, QStringLiteral("Cod")) != V)
        FCodConfig.clear();
    // Runs after a failed selection too, so the settings go back to their defaults.
    CitesteSetari();
}

QString TConfigBazaSrv::DenConfig() const {
    if (FCodConfig.isEmpty())
        return QString();
    const qsizetype i = FListaCoduri.indexOf(FCodConfig);
    return i < 0 ? QString() : FListaDenumiri.at(i);
}

// Case is ignored and the first match in list order wins when names repeat; an unknown name
// deselects.
void TConfigBazaSrv::SetDenConfig(const QString& D) {
    for (qsizetype i = 0; i < FListaDenumiri.size(); ++i)
        if (FListaDenumiri.at(i).compare(D, Qt::CaseInsensitive) == 0) {
            SetCodConfig(FListaCoduri.at(i));
            return;
        }
    SetCodConfig(QString());
}

// ---- web stations ----------------------------------------------------------------------------

TConfigClientSrv::TConfigClientSrv(TDataModuleOrvellClient& AdmOrvellC)
    : TConfigBazaSrv(AdmOrvellC, AdmOrvellC.ZRConn().TblNames().ConfigClient) {}

void TConfigClientSrv::CitesteSetari() {
    TZRQuery& q = uq();
    if (Selectat()) {
        // Turns a comma list into one item per line: "3,5" becomes "3", CR LF, "5". Spaces around
        // the commas stay.
        const auto linii = [](QString s) { return s.replace(u',', QStringLiteral("\r\n")); };
        FPost = intreg(q, QStringLiteral("Post"));
        FFormaXML = text(q, QStringLiteral("Forma"));
        FBufferFerIntrePosturi_NrPost = intreg(q, QStringLiteral("BufferFerIntrePosturi_NrPost"));
        FBufferFerIntrePosturi_Statie = text(q, QStringLiteral("BufferFerIntrePosturi_Statie"));
        FPrefixModifText20 = text(q, QStringLiteral("PrefixModifText20"));
        FFisierSunetOK = text(q, QStringLiteral("FisierSunetOK"));
        FDoiUtilizatoriSimultan = comutator(q, QStringLiteral("DoiUtilizatoriSimultan"));
        FUrmarire_PosturiFinalFer = linii(text(q, QStringLiteral("Urmarire_PosturiFinalFer")));
        FUrmarire_PosturiFinalAcc = linii(text(q, QStringLiteral("Urmarire_PosturiFinalAcc")));
        FUrmarire_ListaOf = comutator(q, QStringLiteral("Urmarire_ListaOf"));
        FUrmarire_ListaDesenFer = comutator(q, QStringLiteral("Urmarire_ListaDesenFer"));
        FUrmarire_DetaliiFer = comutator(q, QStringLiteral("Urmarire_DetaliiFer"));
        FUrmarire_ListaAcc = comutator(q, QStringLiteral("Urmarire_ListaAcc"));
        FRaportOpti_RaportSecundar = comutator(q, QStringLiteral("RaportOpti_RaportSecundar"));
        FdmOrvellC.SetNrPost(FPost);
        FdmOrvellC.SetBufferFerIntrePosturi_NrPost(FBufferFerIntrePosturi_NrPost);
        FdmOrvellC.SetBufferFerIntrePosturi_Statie(FBufferFerIntrePosturi_Statie);
        FdmOrvellC.SetDoiUtilizatoriSimultan(FDoiUtilizatoriSimultan);
    } else {
        FPost = 0;
        FFormaXML.clear();
        FBufferFerIntrePosturi_NrPost = 0;
        FBufferFerIntrePosturi_Statie.clear();
        FPrefixModifText20.clear();
        FFisierSunetOK.clear();
        FDoiUtilizatoriSimultan = false;
        FUrmarire_PosturiFinalFer.clear();
        FUrmarire_PosturiFinalAcc.clear();
        FUrmarire_ListaOf = false;
        // The one switch that is on without a configuration; in a selected row, a missing column
        // reads as off.
        FUrmarire_ListaDesenFer = true;
        FUrmarire_DetaliiFer = false;
        FUrmarire_ListaAcc = false;
        FRaportOpti_RaportSecundar = false;
    }
    // Comes last, after the setters above have given the core the selected row's values.
    FdmOrvellC.CitesteSetariPost();
}

// ---- mobile scanners -------------------------------------------------------------------------

TConfigPendar::TConfigPendar(TDataModuleOrvellClient& AdmOrvellC)
    : TConfigBazaSrv(AdmOrvellC, AdmOrvellC.ZRConn().TblNames().ConfigPendar) {}

void TConfigPendar::CitesteSetari() {
    // Cleared first, so nothing of the previous configuration survives when none is selected.
    FOptiuni.clear();
    FPost = 0;
    if (!Selectat())
        return;
    TZRQuery& q = uq();
    static const struct {
        TOptiunePendar optiune;
        const char16_t* coloana;
    } kOptiuni[] = {
        {TOptiunePendar::InregLocatie, u"InregLocatie"},
        {TOptiunePendar::InregLocatieCadru, u"InregLocatieCadru"},
        {TOptiunePendar::InregLocatieProfil, u"InregLocatieProfil"},
        {TOptiunePendar::CrearePachet, u"CrearePachet"},
        {TOptiunePendar::ContinutPachet, u"ContinutPachet"},
        {TOptiunePendar::LivrareDupaNumar, u"LivrareDupaNumar"},
        {TOptiunePendar::LivrareDupaGrupa, u"LivrareDupaGrupa"},
        {TOptiunePendar::LocatiiComanda, u"LocatiiComanda"},
        {TOptiunePendar::GestiuneResturiDinOpti, u"GestiuneResturiDinOpti"},
        {TOptiunePendar::LocatiiTocCcv, u"LocatiiTocCcv"},
    };
    for (const auto& o : kOptiuni)
        if (comutator(q, QString::fromUtf16(o.coloana)))
            FOptiuni.insert(o.optiune);
    FPost = intreg(q, QStringLiteral("Post"));
}

// ---- the core's side -------------------------------------------------------------------------

int TDataModuleOrvellClient::NumarPostPendarSrv() const {
    // Without a mobile configuration object (not connected at creation) the server setting decides.
    if (FConfigPendar && FConfigPendar->Post() != 0)
        return FConfigPendar->Post();
    // Also reached when no mobile configuration is selected or its Post is missing or null, since
    // all of these leave 0.
    return FZRConn->NumarPostPendarSrv();
}

} // namespace zr
