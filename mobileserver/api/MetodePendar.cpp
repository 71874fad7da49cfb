/*
 * Holds the table of remote methods and turns calls and answers into JSON and back, checked
 * against that table. The table is built once by construieste; a caller looks a method up by name
 * and passes the entry to the writing and reading functions, which take the expected types from
 * it. Both directions go through one pair of list helpers, so a value is judged by the same rules
 * in a request and in an answer. Writers raise on a value that does not fit, while readers return
 * false with a reason. The functions at the end word error texts so that the app can tell a
 * transport failure from a server error.
 */
#include "mobileserver/api/MetodePendar.h"

#include "platform/Exceptions.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace zr {

namespace {

using T = TTipParamPendar;

// An input: with Iesire false it counts in TipuriIntrari and so has a place in the request body.
// The name is read as Latin-1.
TParamPendar in(const char* nume, T tip) {
    return {QLatin1String(nume), tip, false};
}
// An output: it has no place in the request and travels only in the answer.
TParamPendar out(const char* nume, T tip) {
    return {QLatin1String(nume), tip, true};
}

// The options that offer each scanning method.
enum : int {
    // These numbers go into TMetodaPendar::Optiuni, and OptiuniFaraConfiguratiePendar repeats some
    // of them as plain figures, so renumbering one here means changing it there too.
    oLoc = 1,
    oLocCadru = 2,
    oLocProfil = 3,
    oPachet = 4,
    oContinut = 5,
    oLivNumar = 6,
    oLivGrupa = 7,
    oLocComanda = 8,
    oResturi = 9,
    oTocCcv = 10
};

// The order inside each parameter list is the order on the wire, so moving an entry changes the
// format for both sides. The method numbers are typed by hand and must stay equal to the position
// in the list, counted from 1.
QList<TMetodaPendar> construieste() {
    // Parameters used by several methods are made once. NrArtIntrod is an output although its name
    // lacks the Out prefix.
    const TParamPendar sBC = in("sBC", T::String), OutMsg = out("OutMsg", T::String),
                       OutMsgColor = out("OutMsgColor", T::Integer),
                       OutLogTime = out("OutLogTime", T::DateTime), OutItems = out("OutItems", T::String),
                       NrArtIntrod = out("NrArtIntrod", T::Integer), Value = in("Value", T::Integer),
                       OutLivrareFinalizata = out("OutLivrareFinalizata", T::Boolean);
    const QList<TParamPendar> locatie{sBC, OutMsg, OutMsgColor, OutLogTime};
    const QList<TParamPendar> pachet{sBC, NrArtIntrod, OutItems, OutMsg, OutMsgColor, OutLogTime};
    // Differs from pachet by OutOrderItems, which stands before OutItems and so moves every later
    // output by one place.
    const QList<TParamPendar> pachet2{
        sBC, NrArtIntrod, out("OutOrderItems", T::String), OutItems, OutMsg, OutMsgColor, OutLogTime};
    // For the two methods that serve all three kinds of location scan: having one of these options
    // is enough, while each scan itself asks for its own.
    const QList<int> oriceLocatie{oLoc, oLocCadru, oLocProfil};
    // No result: TipuriIesiri then adds nothing after the out parameters, so KeppAlive answers
    // with an empty list.
    const std::optional<T> nimic;
    QList<TMetodaPendar> m{
        {1, QStringLiteral("KeppAlive"), {}, nimic, false, {}},
        {2, QStringLiteral("LoginZROrvell"), {in("sCodBare", T::String)}, T::Boolean, false, {}},
        {3, QStringLiteral("LogOffZROrvell"), {OutLogTime}, nimic, false, {}},
        {4, QStringLiteral("SetLanguage"), {in("ALangASCII", T::String)}, nimic, false, {}},
        {5, QStringLiteral("InregProdFinit_PrelucreazaCodBare"), locatie, nimic, true, {oLoc}},
        {6,
         QStringLiteral("InregProdFinit_PrelucreazaCodBareProfileUnice"),
         locatie,
         nimic,
         true,
         {oLocProfil}},
        {7, QStringLiteral("InregProdFinit_PrelucreazaCodBareRame"), locatie, nimic, true, {oLocCadru}},
        {8, QStringLiteral("InregProdFinit_SeteazaLocatiePrestabilita"), locatie, nimic, true, oriceLocatie},
        {9, QStringLiteral("InregProdFinit_Reseteaza"), {OutLogTime}, nimic, true, oriceLocatie},
        {10,
         QStringLiteral("Livrare_PrelucreazaCodBare"),
         {sBC, OutItems, OutMsg, OutMsgColor, OutLivrareFinalizata, OutLogTime},
         nimic,
         true,
         {oLivNumar, oLivGrupa}},
        {11,
         QStringLiteral("Livrare_SetNrDispLivrare"),
         {Value, out("OutCodTransport", T::String), OutItems},
         T::Boolean,
         true,
         {oLivNumar}},
        {12,
         QStringLiteral("Livrare_SetNrDispLivrare2"),
         {Value, out("OutCodTransport", T::String), OutItems, OutLivrareFinalizata},
         T::Boolean,
         true,
         {oLivNumar}},
        {13,
         QStringLiteral("Livrare_SetGrupaDispLivrare"),
         {Value, out("OutCoduriTransport", T::String), OutItems, OutLivrareFinalizata},
         T::Boolean,
         true,
         {oLivGrupa}},
        {14, QStringLiteral("PachetMobile_NumarArticoleIntroduse"), {}, T::String, true, {oPachet}},
        {15, QStringLiteral("PachetMobile_PrelucreazaCodBare"), pachet, nimic, true, {oPachet}},
        {16, QStringLiteral("PachetMobile_PrelucreazaCodBare2"), pachet2, nimic, true, {oPachet}},
        {17, QStringLiteral("PachetMobile_StergeLista"), {OutLogTime}, nimic, true, {oPachet}},
        {18, QStringLiteral("ContinutPachet_PrelucreazaCodBare"), pachet, nimic, true, {oContinut}},
        {19, QStringLiteral("ContinutPachet_PrelucreazaCodBare2"), pachet2, nimic, true, {oContinut}},
        {20,
         QStringLiteral("LocatiiComanda_PrelucreazaCodIntern"),
         {in("sCodIntern", T::String), OutItems, out("OutCoduriInterne", T::String), OutMsg},
         T::Boolean,
         true,
         {oLocComanda}},
        {21,
         QStringLiteral("LocatiiTocCcv_PrelucreazaCodBare"),
         {in("sCodBare", T::String), out("OutListaRame", T::String), OutMsg, OutMsgColor},
         T::Boolean,
         true,
         {oTocCcv}},
        {22, QStringLiteral("GestRest_PrelucreazaCodBare"), locatie, nimic, true, {oResturi}},
        {23, QStringLiteral("CodUnicitatePendar"), {}, T::Integer, false, {}},
        {24, QStringLiteral("ListaCodConfigPendar"), {}, T::String, false, {}},
        {25, QStringLiteral("ListaDenConfigPendar"), {}, T::String, false, {}},
        {26, QStringLiteral("SetConfigPendar"), {in("ACod", T::String)}, nimic, false, {}},
        {27, QStringLiteral("OptiuniPendar"), {}, T::String, false, {}},
        {28, QStringLiteral("EsteUserOrvellAdmin"), {}, T::Boolean, false, {}},
    };
    return m;
}

// Types are checked, not converted: the text "12" for an Integer raises instead of becoming 12.
// Each mismatch breaks out of the switch to the one throw at the end.
QJsonValue inJson(const QVariant& v, T tip) {
    switch (tip) {
    case T::String:
        // A QVariant that holds nothing is let through and goes out as an empty string.
        if (v.typeId() != QMetaType::QString && !v.isNull())
            break;
        return v.toString();
    case T::Integer: {
        const int id = v.typeId();
        if (id != QMetaType::Int && id != QMetaType::LongLong && id != QMetaType::UInt &&
            id != QMetaType::ULongLong && id != QMetaType::Short && id != QMetaType::UShort)
            break;
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // The wire's Integer has 32 bits, though wider types are accepted as carriers: a UInt of
        // 3000000000 is refused here, 12 in a LongLong passes.
        if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            break;
        // A double holds each 32-bit integer exactly, so nothing is lost.
        return static_cast<double>(n);
    }
    case T::Boolean:
        if (v.typeId() != QMetaType::Bool)
            break;
        return v.toBool();
    case T::DateTime:
        if (v.typeId() != QMetaType::QDateTime)
            break;
        return DataOraPePendar(v.toDateTime());
    }
    throw EConvertError(QStringLiteral("The value %1 is not of the parameter's type").arg(v.toString()));
}

// The counterpart of inJson; nullopt means the JSON value is of another type or out of range, and
// the caller makes the message.
std::optional<QVariant> dinJson(const QJsonValue& j, T tip) {
    switch (tip) {
    case T::String:
        if (j.isString())
            return QVariant(j.toString());
        break;
    case T::Integer: {
        if (!j.isDouble())
            break;
        const double d = j.toDouble();
        // JSON has a single number type, so whole numbers are told by their value: 12.0 is taken
        // as 12, while 1.5 and 2147483648 are refused. The range test must come before the cast to
        // int, which is undefined for a double outside the range.
        if (std::trunc(d) != d || d < std::numeric_limits<qint32>::min() ||
            d > std::numeric_limits<qint32>::max())
            break;
        return QVariant(static_cast<int>(d));
    }
    case T::Boolean:
        if (j.isBool())
            return QVariant(j.toBool());
        break;
    case T::DateTime: {
        if (!j.isString())
            break;
        const QDateTime d = QDateTime::fromString(j.toString(), Qt::ISODateWithMs);
        // The wire carries local time: a time given with a zone is taken at the same instant.
        if (d.isValid())
            return QVariant(d.timeSpec() == Qt::LocalTime ? d : d.toLocalTime());
        break;
    }
    }
    return std::nullopt;
}

// A wrong count raises EArgumentOutOfRange before any value is looked at; a wrong type raises
// EConvertError from inJson. No partial text is returned.
QByteArray listaInJson(const QList<T>& tipuri, const QVariantList& valori, const QString& metoda) {
    if (valori.size() != tipuri.size())
        throw EArgumentOutOfRange(
            QStringLiteral("%1 takes %2 values, not %3").arg(metoda).arg(tipuri.size()).arg(valori.size()));
    QJsonArray a;
    for (qsizetype i = 0; i < valori.size(); ++i)
        a.append(inJson(valori[i], tipuri[i]));
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// Fills valori completely or leaves it empty: old contents are dropped first, and values already
// read are dropped at the first bad one. eroare is written only on failure.
bool listaDinJson(const QList<T>& tipuri, const QJsonArray& a, QVariantList& valori, QString& eroare) {
    valori.clear();
    if (a.size() != tipuri.size()) {
        eroare = QStringLiteral("expected %1 values, got %2").arg(tipuri.size()).arg(a.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const std::optional<QVariant> v = dinJson(a[i], tipuri[i]);
        if (!v) {
            // Positions in the message count from 1: a bad first value is "value 1".
            eroare = QStringLiteral("value %1 has the wrong type").arg(i + 1);
            valori.clear();
            return false;
        }
        valori.append(*v);
    }
    return true;
}

} // namespace

int TMetodaPendar::NumarIntrari() const {
    return static_cast<int>(TipuriIntrari().size());
}

int TMetodaPendar::NumarIesiri() const {
    return static_cast<int>(TipuriIesiri().size());
}

QList<TTipParamPendar> TMetodaPendar::TipuriIntrari() const {
    QList<T> l;
    for (const TParamPendar& p : Parametri)
        if (!p.Iesire)
            l.append(p.Tip);
    return l;
}

// The result comes last, after the out parameters: Livrare_SetNrDispLivrare gives String, String,
// Boolean, where the Boolean is its result. Writer and reader both use this list, so they agree on
// the places.
QList<TTipParamPendar> TMetodaPendar::TipuriIesiri() const {
    QList<T> l;
    for (const TParamPendar& p : Parametri)
        if (p.Iesire)
            l.append(p.Tip);
    if (Rezultat)
        l.append(*Rezultat);
    return l;
}

// Options 2, 3 and 10 are absent, so methods 6, 7 and 21 have none of their options here. Methods
// 8 and 9 still qualify through option 1.
const QList<int>& OptiuniFaraConfiguratiePendar() {
    static const QList<int> o{1, 4, 5, 6, 7, 8, 9};
    return o;
}

// Built at the first call and constant from then on, so pointers and references to its entries
// stay valid while the program runs.
const QList<TMetodaPendar>& MetodePendar() {
    static const QList<TMetodaPendar> m = construieste();
    return m;
}

// The pointer leads into the shared table; the caller does not own it. The comparison is
// case-sensitive.
const TMetodaPendar* MetodaPendar(QStringView ANume) {
    for (const TMetodaPendar& m : MetodePendar())
        if (m.Nume == ANume)
            return &m;
    return nullptr;
}

// Writes the clock figures as they stand and adds no offset, so AData must already be in local
// time. An invalid date gives an empty string, which dinJson does not accept as a DateTime.
QString DataOraPePendar(const QDateTime& AData) {
    return AData.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QByteArray CererePendarInJson(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) {
    return listaInJson(AMetoda.TipuriIntrari(), AIntrari, AMetoda.Nume);
}

bool IntrariPendarDinJson(const TMetodaPendar& AMetoda, const QByteArray& ACorp, QVariantList& AIntrari,
                          QString& AEroare) {
    QJsonParseError pe;
    // An empty body is the call of a method without inputs.
    const QJsonDocument d =
        ACorp.trimmed().isEmpty() ? QJsonDocument(QJsonArray()) : QJsonDocument::fromJson(ACorp, &pe);
    // Text that does not parse gives a null document and ends here as well. AIntrari is untouched
    // on this path, so callers must go by the returned value. An empty body passes as an empty
    // array, and a method with inputs then refuses it by the count.
    if (!d.isArray()) {
        AEroare = QStringLiteral("the body is not a JSON array");
        return false;
    }
    return listaDinJson(AMetoda.TipuriIntrari(), d.array(), AIntrari, AEroare);
}

QByteArray RaspunsPendarInJson(const TMetodaPendar& AMetoda, const QVariantList& AIesiri) {
    // listaInJson returns text, so it is parsed again to be nested as an array; inserted directly
    // it would not be one.
    const QByteArray lista = listaInJson(AMetoda.TipuriIesiri(), AIesiri, AMetoda.Nume);
    QJsonObject o;
    o.insert(QStringLiteral("result"), QJsonDocument::fromJson(lista).array());
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool IesiriPendarDinJson(const TMetodaPendar& AMetoda, const QByteArray& ACorp, QVariantList& AIesiri,
                         QString& AEroare) {
    const QJsonDocument d = QJsonDocument::fromJson(ACorp);
    // An empty body is refused here, unlike in a request: a method without outputs still answers
    // {"result":[]}.
    if (!d.isObject()) {
        AEroare = QStringLiteral("the answer is not a JSON object");
        return false;
    }
    const QJsonObject o = d.object();
    // Looked at before the result, so an answer holding both keys counts as a failure. An error
    // that is not a string gives an empty reason.
    if (o.contains(QStringLiteral("error"))) {
        AEroare = o.value(QStringLiteral("error")).toString();
        return false;
    }
    // A missing key reads as an undefined value, so this one test covers both no result and a
    // result of another kind.
    if (!o.value(QStringLiteral("result")).isArray()) {
        AEroare = QStringLiteral("the answer has no result");
        return false;
    }
    return listaDinJson(AMetoda.TipuriIesiri(), o.value(QStringLiteral("result")).toArray(), AIesiri,
                        AEroare);
}

QByteArray EroarePendarInJson(const QString& AText) {
    QJsonObject o;
    o.insert(QStringLiteral("error"), AText);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// TextEroareServer replaces exactly these phrases; one added here needs its replacement there, or
// a server error containing it would read as a transport failure.
const QStringList& CuvinteEsecTransport() {
    static const QStringList l{QStringLiteral("Timeout"), QStringLiteral("connection failed"),
                               QStringLiteral("failed to connect")};
    return l;
}

// Looks for the phrase anywhere in the text: "Lock wait Timeout exceeded" matches, "Connection
// Failed" does not.
bool EsteEsecDeTransport(const QString& AText) {
    for (const QString& c : CuvinteEsecTransport())
        if (AText.contains(c, Qt::CaseSensitive))
            return true;
    return false;
}

QString TextEroareServer(const QString& AText) {
    // The app's test is case-sensitive: a changed letter keeps the text readable.
    QString t = AText;
    // Each replacement changes all occurrences, and none of the new wordings contains a phrase
    // from CuvinteEsecTransport, so the order of the three does not matter.
    t.replace(QStringLiteral("Timeout"), QStringLiteral("Time-out"));
    t.replace(QStringLiteral("connection failed"), QStringLiteral("connection lost"));
    t.replace(QStringLiteral("failed to connect"), QStringLiteral("could not connect"));
    return t;
}

QString TextEsecTransport(const QString& AText) {
    // A text that already reads as a transport failure is kept, so passing it through twice does
    // not add the prefix twice. Otherwise "server full" becomes "connection failed: server full".
    if (EsteEsecDeTransport(AText))
        return AText;
    return QStringLiteral("connection failed: ") + AText;
}

} // namespace zr
