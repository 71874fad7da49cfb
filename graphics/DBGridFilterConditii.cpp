/*
 * Builds the filter row's condition twice in one pass, once with literals and once with numbered
 * parameters, joining the columns with AND. ConstruiesteConditiiFiltru hands the columns to a
 * Constructor, which picks an integer, real, date or text rule by field type and draws parameter
 * numbers from one counter shared by the whole condition. ParametriFiltru then turns the collected
 * number and value pairs into statement parameters. The other functions stand apart and keep no
 * state; CautaUrmatoareaDublura alone acts on a dataset, by moving its cursor.
 */
#include "graphics/DBGridFilterConditii.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "platform/NumberText.h"
#include "platform/dataset/ClientDataSet.h"

#include <QDateTime>

#include <optional>

namespace zr {

const QString OpAvandInclus = QStringLiteral("avand inclus");
const QString OpTerminanduSeCu = QStringLiteral("terminadu-se cu");
const QString OpDiferitDe = QStringLiteral("diferit de");
const QString OpVid = QStringLiteral("vid");
const QString OpNonVid = QStringLiteral("non vid");
const QString OpIncepandCu = QStringLiteral("incepand cu");
// Unlike the operator keys above, the menu texts are not const: they can be replaced at run time
// because no filter rule compares them.
QString TextAnuleazaFiltrul = QStringLiteral("Anulează filtrul");
QString TextColoane = QStringLiteral("Coloane");
QString TextCautaUrmatoareaDublura = QStringLiteral("Caută urmatoarea dublură în sortarea curentă");

namespace {

// The order a click on an operator button steps through.
const QString* const kCiclu[] = {&OpAvandInclus, &OpTerminanduSeCu, &OpDiferitDe,
                                 &OpVid,         &OpNonVid,         &OpIncepandCu};
constexpr int kNrOperatori = static_cast<int>(std::size(kCiclu));

// The match is exact, so a key that differs in case or by a space counts as unknown.
int pozitieOperator(const QString& AKey) {
    for (int i = 0; i < kNrOperatori; ++i)
        if (*kCiclu[i] == AKey)
            return i;
    return -1;
}

} // namespace

QString UrmatorulOperator(const QString& AKey) {
    const int i = pozitieOperator(AKey);
    // The modulo closes the cycle: "incepand cu" is at 5, and (5 + 1) % 6 is 0, "avand inclus".
    // The test for -1 comes first, or an unknown key would be treated as a place in the cycle.
    return i < 0 ? OpAvandInclus : *kCiclu[(i + 1) % kNrOperatori];
}

QString CheieOperator(const QString& AKey) {
    return pozitieOperator(AKey) < 0 ? OpAvandInclus : AKey;
}

QString CaptieOperator(const QString& AKey) {
    // The key is normalised before translation, so an unknown stored key shows the caption of
    // "avand inclus" and not its own text.
    return TraduceTextGlobal(CheieOperator(AKey));
}

bool OperatorFaraValoare(const QString& AKey) {
    return AKey == OpVid || AKey == OpNonVid;
}

namespace {

// On false the output text is left untouched; callers pass a fresh QString and so read an empty
// one.
bool textDeLa(const QVariant& v, QString& text) {
    if (v.isNull() || !v.isValid())
        return false;
    text = v.toString();
    return true;
}

QString textOriGol(const QVariant& v) {
    QString t;
    textDeLa(v, t);
    return t;
}

bool esteIntregText(const QVariant& v) {
    QString t;
    return textDeLa(v, t) && EsteIntreg(t);
}

// The optional keeps a typed 0 apart from an editor with no number in it.
std::optional<double> realDin(const QVariant& v) {
    QString t;
    if (!textDeLa(v, t) || !EsteReal(t))
        return std::nullopt;
    return TextInReal(t, 0);
}

QString numarLiteral(double v) {
    return RealInTextCuSeparator(u'.', v);
}

// A date editor value (a QDateTime or a date) or nothing; the year 1900 and earlier is empty.
std::optional<QDateTime> dataDin(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    QDateTime dt;
    // A plain date becomes midnight of that day, so the range rules work on one type. A value of
    // another type, text included, counts as no date.
    if (v.metaType().id() == QMetaType::QDate)
        dt = QDateTime(v.toDate(), QTime(0, 0));
    else if (v.metaType().id() == QMetaType::QDateTime)
        dt = v.toDateTime();
    else
        return std::nullopt;
    if (!dt.isValid() || dt.date().year() <= 1900)
        return std::nullopt;
    return dt;
}

// A missing date gives an empty text, which date() uses to tell which ends of the range exist.
QString literalData(const std::optional<QDateTime>& d) {
    return d ? DataOraSQL(true, *d) : QString();
}

// Quotes inside the text are doubled so that they do not end the literal early: O'Neil becomes
// 'O''Neil'.
QString ghilimele(const QString& s) {
    QString r = s;
    r.replace(u'\'', QStringLiteral("''"));
    return u'\'' + r + u'\'';
}

// What one column adds: the literal condition, the parameterised one, and the number and value
// pairs that the latter refers to. All three stay empty when the column does not filter.
struct Parti {
    QString CL;
    QString CP;
    TArrayOfVariant Param;
};

// Holds the options by reference, so they must outlive it. The parameter counter is never reset,
// so a second build() on the same object would go on from the last number.
class Constructor {
public:
    explicit Constructor(const TOptiuniFiltru& o) : m_opt(o) {}

    TConditieFiltru build(const std::vector<TColoanaFiltru>& coloane) {
        TConditieFiltru r;
        for (const TColoanaFiltru& c : coloane) {
            Parti p = coloana(c);
            r.Filtru = CombinaConditiiAND(r.Filtru, p.CL);
            r.FiltruCuParam = CombinaConditiiAND(r.FiltruCuParam, p.CP);
            // The pairs are appended in the same order as the conditions, so the numbers rise
            // through the list.
            r.Param += p.Param;
        }
        return r;
    }

private:
    // Decides only whether the table alias is put before field names; a purely local filter sees
    // the bare name.
    bool formaSQL() const { return !m_opt.FiltrareLocalaPeCDS || m_opt.FiltrareFormatSQL; }

    QString col(const QString& field) const {
        if (formaSQL() && !m_opt.TableSQLAlias.isEmpty())
            return m_opt.TableSQLAlias + u'.' + field;
        return field;
    }

    // Each call uses up a number: the first stores the pair 1000 and value and returns ":1000",
    // the next returns ":1001". Call it once per distinct value, even if the placeholder is used
    // several times in the text.
    QString param(Parti& p, const QVariant& value) {
        const int n = m_next++;
        p.Param << QVariant(n) << value;
        return u':' + QString::number(n);
    }

    Parti coloana(const TColoanaFiltru& c) {
        const QVariant U = c.Sus;
        // Simple mode has only the upper editor, so its value serves as both ends. An integer 7
        // becomes >= 7 and <= 7, and texte(), which reads only the lower value, still gets what
        // was typed.
        const QVariant D = m_opt.OnlySimpleFilter ? c.Sus : c.Jos;
        const QString k = col(c.FieldName);
        const FieldType t = c.DataType;
        if (isIntegerType(t))
            return intregi(k, U, D);
        if (isFloatType(t))
            return reale(k, U, D);
        if (t == FieldType::Date || t == FieldType::DateTime || t == FieldType::TimeStamp)
            return date(k, t, U, D);
        // Whatever type none of the tests above accepts is matched as text.
        return texte(c, k, D);
    }

    // Two valid integers give a range with both ends included, a single one gives an equality.
    // Text that is not an integer is ignored as if the editor were empty.
    Parti intregi(const QString& k, const QVariant& U, const QVariant& D) {
        Parti p;
        const bool u = esteIntregText(U), d = esteIntregText(D);
        if (u && d) {
            // The declarators run left to right, so the start of the range takes the lower number:
            // 5 and 9 give ((k >= :1000) and (k <= :1001)).
            const QString a = param(p, U.toString()), b = param(p, D.toString());
            p.CP = QStringLiteral("((%1 >= %2) and (%1 <= %3))").arg(k, a, b);
            // All values go into one arg() call, which substitutes in a single pass, so inserted
            // text is not searched again for place markers.
            p.CL = QStringLiteral("((%1 >= %2) and (%1 <= %3))").arg(k, U.toString(), D.toString());
        } else if (u || d) {
            const QVariant& v = u ? U : D;
            p.CP = QStringLiteral("(%1 = %2)").arg(k, param(p, v.toString()));
            p.CL = QStringLiteral("(%1 = %2)").arg(k, v.toString());
        }
        return p;
    }

    Parti reale(const QString& k, const QVariant& U, const QVariant& D) {
        Parti p;
        std::optional<double> u = realDin(U), d = realDin(D);
        if (!u && !d)
            return p;
        // One value is selected: the upper one when both are given.
        const double v = u ? *u : *d;
        // Stored doubles seldom equal a typed decimal exactly, so the test is a narrow window: 2.5
        // matches from 2.5 - 1e-10 to 2.5 + 1e-10.
        const double a = v - 1e-10, b = v + 1e-10;
        const QString pa = param(p, a), pb = param(p, b);
        p.CP = QStringLiteral("((%1 >= %2) and (%1 <= %3))").arg(k, pa, pb);
        p.CL = QStringLiteral("((%1 >= %2) and (%1 <= %3))").arg(k, numarLiteral(a), numarLiteral(b));
        return p;
    }

    Parti date(const QString& k, FieldType t, const QVariant& Uv, const QVariant& Dv) {
        Parti p;
        std::optional<QDateTime> U = dataDin(Uv), D = dataDin(Dv);
        if (!U && !D)
            return p;
        // A range ends after the whole day of its end: the end moves one day later and is
        // compared with "<".
        if (t == FieldType::Date) {
            // From 1 to 3 March becomes >= 1 March and < 4 March. A single date is left alone here
            // and ends as an equality below.
            if (U && D)
                D = D->addDays(1);
        } else {
            // A column with a time part would miss most of a day if tested for equality, so one
            // date, or two equal ones, spans a day: 5 March at midnight gives >= 5 March and < 6
            // March.
            if (U && D && literalData(U) == literalData(D))
                D = U->addDays(1);
            else if (!U && D) {
                U = D;
                D = D->addDays(1);
            } else if (U && !D)
                D = U->addDays(1);
            else
                D = D->addDays(1);
        }
        const QString LU = literalData(U), LD = literalData(D);
        if (!LU.isEmpty() && !LD.isEmpty()) {
            // The parameters carry the date values themselves, while the literal form carries
            // their SQL text.
            const QString a = param(p, *U), b = param(p, *D);
            p.CP = QStringLiteral("((%1 >= %2) and (%1 < %3))").arg(k, a, b);
            p.CL = QStringLiteral("((%1 >= %2) and (%1 < %3))").arg(k, LU, LD);
        } else if (!LU.isEmpty()) {
            // Only a Date column with one editor filled gets to the equalities, because the branch
            // for time columns sets both ends.
            p.CP = QStringLiteral("(%1 = %2)").arg(k, param(p, *U));
            p.CL = QStringLiteral("(%1 = %2)").arg(k, LU);
        } else {
            p.CP = QStringLiteral("(%1 = %2)").arg(k, param(p, *D));
            p.CL = QStringLiteral("(%1 = %2)").arg(k, LD);
        }
        return p;
    }

    Parti texte(const TColoanaFiltru& c, const QString& k, const QVariant& D) {
        Parti p;
        // The operator button exists only on text columns; every other column keeps "contains".
        const QString op =
            (AreButonOperator(c.DataType) && !m_opt.OnlySimpleFilter) ? c.Operator : OpAvandInclus;
        // These two operators are handled before the empty-text test because they filter with
        // nothing typed.
        if (!m_opt.SeAnuleazaFiltrul) {
            if (op == OpVid) {
                // There is no value to bind, so both forms share one text and no parameter number
                // is used.
                p.CP = p.CL = QStringLiteral("((%1 IS NULL) OR (%1=''))").arg(k);
                return p;
            }
            if (op == OpNonVid) {
                p.CP = p.CL = QStringLiteral("(NOT(%1 IS NULL) AND (%1<>''))").arg(k);
                return p;
            }
        }
        const QString text = textOriGol(D);
        if (text.isEmpty())
            return p;
        const QString v = text.toLower();
        // The servers read a backslash in a LIKE pattern as an escape unless told otherwise:
        // "!" is named the escape instead, so every other character stands for itself.
        const QString ve = QString(v).replace(u'!', QStringLiteral("!!"));
        QString X = QStringLiteral("LOWER(") + k + u')';
        QString w = v;
        // Here the literal form compares the bare column with the text as typed, in its original
        // case. The parameterised form below lowers both sides regardless.
        if (m_opt.DataSetClient && (c.DataType == FieldType::Memo || c.DataType == FieldType::WideMemo)) {
            X = k;
            w = text;
        }
        QString pv, lv;
        QString prefix;
        if (op == OpIncepandCu) {
            pv = ve + u'%';
            lv = w + u'%';
        } else if (op == OpAvandInclus) {
            pv = u'%' + ve + u'%';
            lv = u'%' + w + u'%';
        } else if (op == OpTerminanduSeCu) {
            pv = u'%' + ve;
            lv = u'%' + w;
        } else if (op == OpDiferitDe) {
            pv = u'%' + ve + u'%';
            lv = u'%' + w + u'%';
            // "diferit de" means "does not contain": abc gives NOT(LOWER(k) LIKE '%abc%') and not
            // an inequality.
            prefix = QStringLiteral("NOT");
        } else {
            // Reached by an unknown key, and by "vid" or "non vid" with text present while the
            // filter is being cancelled; the column then adds nothing.
            return p;
        }
        p.CP = prefix + QStringLiteral("(LOWER(%1) LIKE %2 ESCAPE '!')").arg(k, param(p, pv));
        p.CL = prefix + u'(' + X + QStringLiteral(" LIKE ") + ghilimele(lv) + u')';
        return p;
    }

    const TOptiuniFiltru& m_opt;
    int m_next = PrimulParametruFiltru;
};

} // namespace

TConditieFiltru ConstruiesteConditiiFiltru(const std::vector<TColoanaFiltru>& AColoane,
                                           const TOptiuniFiltru& AOptiuni) {
    // A new object for each call restarts the numbering at PrimulParametruFiltru.
    return Constructor(AOptiuni).build(AColoane);
}

SqlParams ParametriFiltru(const TArrayOfVariant& AParam) {
    SqlParams r;
    // The list is read two by two; a last element without a partner is skipped.
    for (qsizetype i = 0; i + 1 < AParam.size(); i += 2)
        r.set(AParam[i].toString(), AParam[i + 1]);
    return r;
}

QString FiltruFormaEveniment(const QString& AFiltru, const QString& ATipServerSQL) {
    if (ATipServerSQL == QLatin1String("SQLite"))
        return AFiltru;
    QString r = AFiltru;
    // The pattern has no space after the equals sign, so it finds the ='' of "vid" and passes over
    // conditions written with " = ".
    r.replace(QStringLiteral("='"), QStringLiteral("=N'"));
    r.replace(QStringLiteral("LIKE '"), QStringLiteral("LIKE N'"));
    return r;
}

QString FiltruCuSuplimentare(const QString& AFiltru, const QString& AFiltruSuplimentar,
                             const QString& AFiltruSuplimentar2) {
    QString text = AFiltru;
    for (const QString& extra : {AFiltruSuplimentar, AFiltruSuplimentar2}) {
        if (extra.isEmpty())
            continue;
        // The parentheses keep an "or" inside one part from spreading to the others: A, B and C
        // give ((A) and (B)) and (C). A condition that stands alone stays bare.
        text = text.isEmpty() ? extra : QStringLiteral("(%1) and (%2)").arg(text, extra);
    }
    return text;
}

QString IndexFieldNamesDupaClick(const QString& AIndexFieldNames, const QString& AFieldName, bool ACtrl) {
    if (ACtrl && !AIndexFieldNames.isEmpty())
        return AIndexFieldNames + u';' + AFieldName;
    // The whole sort is compared, not one column of it: with "A;B" a plain click on A gives "A",
    // and a second click gives no sort.
    if (AIndexFieldNames != AFieldName)
        return AFieldName;
    return QString();
}

int PozitieInSortare(const QString& AIndexFieldNames, const QString& AFieldName) {
    // Empty parts are dropped before counting, so a stray ";" does not shift the places: in ";A;B"
    // field B is at 1.
    const QStringList parts = AIndexFieldNames.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].trimmed().compare(AFieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int NrArticoleMaxDinText(const QString& AText, int AImplicit) {
    // Zero and negative numbers are returned as read; ArticoleMaxAtins treats them as no limit.
    const std::optional<int> v = readInt32(AText.trimmed());
    return v ? *v : AImplicit;
}

bool ArticoleMaxAtins(bool ADataSetDeschis, int ANrArticoleMax, int ARecordCount) {
    return ADataSetDeschis && ANrArticoleMax > 0 && ARecordCount >= ANrArticoleMax;
}

TPozitieEditor PozitieEditorFiltru(int ALeft, int ARight) {
    // A cell from 100 to 180 gives an editor at 103, 78 wide; the operator button of the same cell
    // is at 102, 80 wide.
    return {ALeft + 3, ARight - ALeft - 2};
}

TPozitieEditor PozitieButonOperator(int ALeft, int ARight) {
    return {ALeft + 2, ARight - ALeft};
}

bool AreButonOperator(FieldType AType) {
    return AType == FieldType::String || AType == FieldType::WideString || AType == FieldType::FixedChar ||
           AType == FieldType::Memo || AType == FieldType::WideMemo;
}

TEditoareVizibile EditoareVizibile(FieldType AType, bool AOnlySimpleFilter) {
    TEditoareVizibile r;
    if (AOnlySimpleFilter) {
        r.Sus = true;
        return r;
    }
    // The upper editor starts a range, so it is limited to these types; a single value is typed in
    // the lower one, which is why that one shows for each type here.
    r.Sus = AType == FieldType::Integer || AType == FieldType::BCD || AType == FieldType::Date ||
            AType == FieldType::DateTime || AType == FieldType::TimeStamp;
    r.Jos = true;
    r.Operator = AreButonOperator(AType);
    return r;
}

int InaltimeRandFiltru(bool AOnlySimpleFilter, bool AFiltruAvansat, int AInaltimeLinieAvansata) {
    if (AOnlySimpleFilter)
        return TopLiniaFiltruAvansat - 27;
    if (AFiltruAvansat)
        return TopLiniaFiltruAvansat + AInaltimeLinieAvansata + 2;
    return TopLiniaFiltruAvansat - 2;
}

bool ColoanaPotrivitaCautarii(const QString& ADisplayName, const QString& ACautare) {
    // Emptiness is tested after folding, on the same text that is searched for.
    const QString c = EliminaDiacritice(ACautare).toUpper();
    if (c.isEmpty())
        return true;
    return EliminaDiacritice(ADisplayName).toUpper().contains(c);
}

void CautaUrmatoareaDublura(ClientDataSet& ADataSet, const QString& AIndexFieldNames) {
    if (!ADataSet.Active())
        return;
    QList<Field*> campuri;
    // The fields are looked up once; their Value() follows the cursor.
    for (const QString& n : splitFieldNames(AIndexFieldNames))
        campuri << ADataSet.FieldByName(n);
    ADataSet.DisableControls();
    // The destructor enables the controls again on each way out, an exception included.
    struct Reactivare {
        ClientDataSet& ds;
        ~Reactivare() { ds.EnableControls(); }
    } reactivare{ADataSet};
    for (;;) {
        // The values have to be copied before Next(), since afterwards the fields show the new
        // record.
        QVariantList anterioare;
        for (Field* f : campuri)
            anterioare << f->Value();
        ADataSet.Next();
        if (ADataSet.Eof())
            return;
        bool egale = true;
        // With sort values A, B, B, C and the cursor on A, the walk stops on the second B. Without
        // sort fields nothing can differ, so it stops after one step.
        for (int i = 0; i < campuri.size() && egale; ++i)
            egale = campuri[i]->Value() == anterioare[i];
        if (egale)
            return;
    }
}

} // namespace zr
