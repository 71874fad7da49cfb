// Reading counters: the counting statement, today's and this month's counters per station, the
// counters table and caption.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/db/DbConnection.h"
#include "translation/TZRTrsEngineV2.h"

#include <cmath>

namespace zr {

namespace {

// One decimal, halves to even.
double rotunjesteO(double v) {
    // Halves survive the rounding, so a reading shared by two operators still shows as 12.5. A tie
    // in the second decimal goes to the even digit: 0.25 becomes 2.5, then 2, then 0.2.
    return std::nearbyint(v * 10.0) / 10.0;
}

// Takes one code per line. Trimming also removes the carriage return of Windows line ends, and
// blank lines are dropped, so a text of blanks gives an empty list, which AdaugaLaSQLCitiri treats
// as a plain count.
QStringList coduriDinLinii(const QString& AText) {
    QStringList l;
    for (QString p : AText.split(u'\n')) {
        p = p.trimmed();
        if (!p.isEmpty())
            l.append(p);
    }
    return l;
}

} // namespace

// Appends up to three SELECTs to ASQL and sets their values in AParams without clearing either, so
// several calls can build one statement over several tables. Each SELECT gives the total first,
// then PostX (who is credited) and NrUtiliz (how many operators share it); AdunaCitiriPost relies
// on that order.
void TDataModuleOrvellClient::SqlCitiri(QStringList& ASQL, SqlParams& AParams, const TSqlCitiri& A) {
    if (A.TipContor == TTipCitiri::Fara)
        return;
    const bool ore = A.TipTotal == TTipTotalCitiri::Ore;
    const bool pret = A.TipTotal == TTipTotalCitiri::Pret;
    // Hours and prices come from the consumption table and need the join; a plain count reads the
    // tracking table alone.
    const bool cuConsum = ore || pret;
    const QString P = QStringLiteral("Post") + QString::number(A.NrPost);
    const QString PS = P + QStringLiteral("Secundar");
    const QString PD = P + QStringLiteral("Data");
    const QString PT = P + QStringLiteral("Statie");
    // Names of this call's values: earlier calls on the same query keep theirs.
    const QString pre = QStringLiteral("c%1_").arg(AParams.size());

    // With the join, a bare column name in the extra filter could belong to either table, so the
    // two known names get the alias of the tracking table.
    QString filtru = A.FiltruSuplim;
    if (cuConsum) {
        // A filter that already has the alias is left alone; replacing there would turn a.NrRama
        // into a.a.NrRama.
        if (!filtru.contains(QLatin1String("a.NrRama"), Qt::CaseInsensitive))
            filtru.replace(QLatin1String("NrRama"), QLatin1String("a.NrRama"), Qt::CaseInsensitive);
        if (!filtru.contains(QLatin1String("a.TipProfil"), Qt::CaseInsensitive))
            filtru.replace(QLatin1String("TipProfil"), QLatin1String("a.TipProfil"), Qt::CaseInsensitive);
    }

    // Order and first element code are the common key. Frames, profiles and panes add their own
    // number, otherwise one reading would be matched with the consumption rows of its sibling
    // pieces as well. Windows and accessories use the common key alone.
    QString join;
    if (cuConsum) {
        join = QStringLiteral(
            "ON a.IDUnicOferta = c.IDUnicOferta AND a.PrimulCodUnicElement = c.PrimulCodUnicElement");
        if (A.TipContor == TTipCitiri::Rame)
            join += QStringLiteral(" AND a.NrRama=c.NrRama");
        else if (A.TipContor == TTipCitiri::ProfileUnice)
            join += QStringLiteral(" AND a.IDUnicProfil=c.IDUnicProfil");
        else if (A.TipContor == TTipCitiri::Termopane)
            join += QStringLiteral(" AND a.NrTermopan=c.NrTermopan");
    }

    // Every line added here begins with AND, so parte must write a first test after WHERE before
    // calling it. The parts of one call set the same parameter names again with the same values.
    const auto conditii = [&](const QString& col) {
        // The range includes its start and excludes its end: a reading at exactly 00:00 counts for
        // the new day and not also for the day before. DataStart alone decides whether the range
        // applies, so DataEnd must be valid with it.
        if (A.DataStart.isValid()) {
            AParams.set(pre + QStringLiteral("DS"), A.DataStart);
            AParams.set(pre + QStringLiteral("DE"), A.DataEnd);
            ASQL.append(QStringLiteral("AND a.") + PD + QStringLiteral(">=:") + pre +
                        QStringLiteral("DS AND a.") + PD + QStringLiteral("<:") + pre + QStringLiteral("DE"));
        }
        // Counting per workplace replaces the operator test, so readings made there by anyone are
        // included. With neither a workplace nor an operator, the readings of all operators are
        // counted.
        if (A.PerStatie) {
            AParams.set(pre + QStringLiteral("ST"), A.NumeStatie);
            ASQL.append(QStringLiteral("AND a.") + PT + QStringLiteral("=:") + pre + QStringLiteral("ST"));
        } else if (!A.User.isEmpty()) {
            AParams.set(pre + QStringLiteral("U"), A.User);
            QString l = QStringLiteral("AND (a.") + col + QStringLiteral("=:") + pre + QStringLiteral("U");
            // The OR needs the brackets opened above: AND binds tighter, and without them the
            // second operator's readings would escape the date and station conditions.
            if (!A.UserSec.isEmpty()) {
                AParams.set(pre + QStringLiteral("US"), A.UserSec);
                l += QStringLiteral(" OR a.") + col + QStringLiteral("=:") + pre + QStringLiteral("US");
            }
            ASQL.append(l + u')');
        }
        // Matches the start of the delivery country whatever its case. Wildcards inside the given
        // text are escaped, so only the % added here acts as one.
        if (!A.TaraLivrare.isEmpty()) {
            AParams.set(pre + QStringLiteral("TL"), EscapeLike(A.TaraLivrare.toLower()) + u'%');
            ASQL.append(QStringLiteral("AND LOWER(a.TaraLivrare) LIKE :") + pre + QStringLiteral("TL") +
                        kLikeEscape);
        }
        // An empty list would give IN (), which is not valid SQL, so hours and prices need at
        // least one code. With five parameters already set, the first two codes are named c5_M0
        // and c5_M1.
        if (cuConsum) {
            QStringList nume;
            for (int i = 0; i < A.CoduriManopere.size(); ++i) {
                const QString n = pre + QStringLiteral("M%1").arg(i);
                AParams.set(n, A.CoduriManopere[i]);
                nume.append(u':' + n);
            }
            ASQL.append(QStringLiteral("AND c.Cod_Mag IN (") + nume.join(u',') + u')');
        }
        // Bracketed so that an OR inside the extra filter cannot widen the conditions before it.
        if (!filtru.isEmpty())
            ASQL.append(QStringLiteral("AND (") + filtru + u')');
    };

    // fel 1: one operator; 2: two operators, credited to the first; 3: credited to the second.
    const auto parte = [&](int fel) {
        // One column serves as credited name, operator test and group, so a part cannot test one
        // operator and credit the other.
        const QString col = fel == 3 ? PS : P;
        // NrUtiliz is a constant of the part and is used as a divisor by the reader: 7 readings
        // made by two operators come back as 7 with NrUtiliz 2 and give 3.5 to the credited one.
        const QString coada = QStringLiteral(", a.") + col + QStringLiteral(" AS PostX, ") +
                              QString::number(fel == 1 ? 1 : 2) + QStringLiteral(" AS NrUtiliz");
        // ASQL may already hold the SELECTs of an earlier call. Plain UNION would drop equal rows:
        // 5 readings of one operator in each of two tables would total 5 instead of 10.
        if (!ASQL.isEmpty())
            ASQL.append(QStringLiteral("UNION ALL"));
        // NULLIF: an element row without a piece count adds nothing instead of dividing by 0.
        if (ore)
            ASQL.append(
                QStringLiteral(
                    "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) / 60) AS TotalOre") +
                coada);
        else if (pret)
            ASQL.append(QStringLiteral("SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) * "
                                       "c.PretCuTaxe) AS TotalPret") +
                        coada);
        else
            ASQL.append(QStringLiteral("SELECT Count(*) AS NrCitiri") + coada);
        // The detail columns come after the three fixed ones, so the total stays in column 0. The
        // GROUP BY below has to name the same columns.
        if (A.Detaliat && cuConsum)
            ASQL.append(QStringLiteral(", c.Cod_Mag, c.Denumire"));
        ASQL.append(QStringLiteral("FROM ") + A.Tabel + QStringLiteral(" AS a"));
        if (cuConsum) {
            ASQL.append(QStringLiteral("INNER JOIN ") + A.TabelConsum + QStringLiteral(" AS c"));
            ASQL.append(join);
        }
        ASQL.append(QStringLiteral("WHERE"));
        if (fel == 3) {
            // A cancelled reading clears Post<N>: its second operator is no longer credited.
            ASQL.append(QStringLiteral("a.") + PS + QStringLiteral("<>'NO'"));
            ASQL.append(QStringLiteral("AND a.") + P + QStringLiteral("<>'NO'"));
        } else {
            // 'NO' in a station column marks the absence of a reading. The test on the second
            // column keeps parts 1 and 2 apart, so no reading is counted in both.
            ASQL.append(QStringLiteral("a.") + P + QStringLiteral("<>'NO'"));
            ASQL.append(QStringLiteral("AND a.") + PS +
                        (fel == 1 ? QStringLiteral("='NO'") : QStringLiteral("<>'NO'")));
        }
        conditii(col);
        // Because of the grouping, a part without matching readings returns no row at all, rather
        // than one row with zero and no operator.
        QString grup = QStringLiteral("GROUP BY a.") + col;
        if (A.Detaliat && cuConsum)
            grup += QStringLiteral(", c.Cod_Mag, c.Denumire");
        ASQL.append(grup);
    };
    // Parts 1 and 2 together cover the readings credited to the first operator. Part 3 goes over
    // the two-operator ones again for the second: 4 joint readings give 4/2 = 2 to each, so the
    // total is still 4.
    parte(1);
    parte(2);
    if (A.SiPostSecundar)
        parte(3);
}

// The number is built into column names such as Post3, so it is checked before any SQL is made
// from it. The limit is read at each call and can differ between calls.
void TDataModuleOrvellClient::VerificaNrPostContor(int ANrPost) const {
    if (ANrPost < 1 || ANrPost > NrMaxPosturi.load())
        throw EArgumentOutOfRange(
            QStringLiteral("Station number %1 is outside 1..%2").arg(ANrPost).arg(NrMaxPosturi.load()));
}

// Fills the settings of the counting statement from the session and the tables that belong to
// DataOferta. It may add nothing at all, so a caller has to check that the query has text before
// opening it.
void TDataModuleOrvellClient::AdaugaLaSQLCitiri(TZRQuery& uq, const QDateTime& DataOferta,
                                                TTipCitiri TipContor, const QString& CoduriManopere,
                                                int ANrPost, const QString& User, const QString& UserSec,
                                                const QString& TaraLivrare, const QString& FiltruSuplim,
                                                const QDateTime& DataStart, const QDateTime& DataEnd,
                                                bool ADetaliat) {
    if (TipContor == TTipCitiri::Fara)
        return;
    VerificaNrPostContor(ANrPost);
    TSqlCitiri a;
    a.Tip = FZRConn->ucDL().serverType();
    a.Tabel = NumeTabelTipCitiri(TipContor, DataOferta);
    a.TabelConsum = NumeTabelConsumElement(DataOferta);
    a.TipContor = TipContor;
    a.CoduriManopere = coduriDinLinii(CoduriManopere);
    a.TipTotal = FVerificaContorCitiri_TipTotal;
    // Hours and prices are found through the labour codes. Without codes the statement falls back
    // to counting readings, and CompleteazaTabContorCitiri turns that count into hours.
    if (a.CoduriManopere.isEmpty())
        a.TipTotal = TTipTotalCitiri::Numar;
    // A period without a tracking table adds nothing; naming the absent table would make the whole
    // combined statement fail.
    if (!FZRConn->TableExists_Orvell(a.Tabel, false))
        return;
    // The consumption table matters only when it is joined, so a plain count goes on without it.
    if (a.TipTotal != TTipTotalCitiri::Numar && !FZRConn->TableExists_Orvell(a.TabelConsum, false))
        return;
    a.NrPost = ANrPost;
    a.User = User;
    a.UserSec = UserSec;
    a.TaraLivrare = TaraLivrare;
    a.FiltruSuplim = FiltruSuplim;
    // This is the name of the current workplace, whichever station number is being counted.
    a.NumeStatie = FNumeStatie;
    a.DataStart = DataStart;
    a.DataEnd = DataEnd;
    a.Detaliat = ADetaliat;
    a.PerStatie = FVerificaPerStatieLaContorCitiri;
    a.SiPostSecundar = FVerificaSiPostSecundarLaContorCitiri;
    SqlCitiri(uq.SQL(), uq.Params(), a);
}

// Builds the in-memory table behind the counters view. It has to exist before
// CompleteazaTabContorCitiri runs, which uses it without a test. The index on operator and station
// sets the order of display, and change logging is off because the rows are rebuilt from the
// counters.
void TDataModuleOrvellClient::CreeazaTabContorCitiri() {
    FcdsTabContorCitiri = std::make_unique<TQKClientDataSet>(QStringLiteral("cdsTabContorCitiri"));
    TQKClientDataSet& t = *FcdsTabContorCitiri;
    t.FieldDefs().Add(QStringLiteral("User"), FieldType::WideString, 20);
    t.FieldDefs().Add(QStringLiteral("Post"), FieldType::WideString, 50);
    t.FieldDefs().Add(QStringLiteral("PerZi"), FieldType::Float);
    t.FieldDefs().Add(QStringLiteral("PerLuna"), FieldType::Float);
    t.FieldDefs().Add(QStringLiteral("Tip"), FieldType::WideString, 8);
    t.CreateDataSet();
    t.SetLogChanges(false);
    t.SetIndexFieldNames(QStringLiteral("User;Post"));
}

// The entries are cleared in place and the size stays, since the array is indexed by station
// number and its size serves as the upper limit elsewhere.
void TDataModuleOrvellClient::ReseteazaNrCitiriPost() {
    for (TNrCitiriPost& r : FNrCitiriPost)
        r = TNrCitiriPost{};
}

// Runs one statement over two tables and splits the result between the session's first and second
// operator. AStart is included and AEnd is not.
void TDataModuleOrvellClient::AdunaCitiriPost(int ANrPost, const QDateTime& AStart, const QDateTime& AEnd,
                                              const QDateTime& AMoment, const QString& ACoduriManopere,
                                              TTipCitiri ATip, double& ASuma, double& ASumaSec) {
    // Cleared first, so that the early return below, when no table exists, reports zero and not
    // the caller's old values.
    ASuma = 0;
    ASumaSec = 0;
    const QString user = FZRConn->UserNameOrvell();
    const QString userSec = FZRConn->UserNameOrvellSecundar();
    TZRQuery q(&FZRConn->ucDL());
    // Last year's table too: elements of last year's orders are read in the new year.
    AdaugaLaSQLCitiri(q, AMoment.addMonths(-12), ATip, ACoduriManopere, ANrPost, user, userSec, QString(),
                      QString(), AStart, AEnd, false);
    // Added to the same query, so both tables are read in one round trip; the rows are told apart
    // by PostX and not by table.
    AdaugaLaSQLCitiri(q, AMoment, ATip, ACoduriManopere, ANrPost, user, userSec, QString(), QString(), AStart,
                      AEnd, false);
    if (q.SQL().isEmpty())
        return;
    q.Open();
    Field* postX = q.FieldByName(u"PostX");
    Field* nrUtiliz = q.FieldByName(u"NrUtiliz");
    for (q.First(); !q.Eof(); q.Next()) {
        const int n = nrUtiliz->AsInteger();
        // Shares the total among the operators of the reading; a NrUtiliz of 0 or less is taken as
        // 1 to avoid dividing by zero.
        const double v = q.Fields(0)->AsFloat() / (n > 0 ? n : 1);
        const QString cine = postX->AsString();
        // Per workplace, the whole result goes into the first sum whoever made the reading.
        // Otherwise a row goes to the operator it names, and if both session names are the same,
        // to the first sum.
        if (cine == user || FVerificaPerStatieLaContorCitiri)
            ASuma += v;
        else if (!userSec.isEmpty() && cine == userSec)
            ASumaSec += v;
    }
}

void TDataModuleOrvellClient::CalculeazaNrCitiriPost(int ANrPost, TNrCitiriPost& R, const QDateTime& AMoment,
                                                     const QString& ACoduriManopere, TTipCitiri ATip) {
    if (ATip == TTipCitiri::Fara)
        return;
    // A moment of 14:20 on the 15th gives the range from 00:00 on the 15th up to, but not
    // including, 00:00 on the 16th.
    const QDateTime zi(AMoment.date(), QTime(0, 0));
    AdunaCitiriPost(ANrPost, zi, zi.addDays(1), AMoment, ACoduriManopere, ATip, R.CititeAzi, R.CititeAziSec);
    // Adding a month to the first day always lands on the first of the next month, so month
    // lengths and the turn of the year need no special care.
    const QDateTime luna(QDate(AMoment.date().year(), AMoment.date().month(), 1), QTime(0, 0));
    AdunaCitiriPost(ANrPost, luna, luna.addMonths(1), AMoment, ACoduriManopere, ATip, R.CititeLuna,
                    R.CititeLunaSec);
    // Rounded after the sums are complete, so the rounding errors of single rows cannot add up.
    R.CititeAzi = rotunjesteO(R.CititeAzi);
    R.CititeLuna = rotunjesteO(R.CititeLuna);
    R.CititeAziSec = rotunjesteO(R.CititeAziSec);
    R.CititeLunaSec = rotunjesteO(R.CititeLunaSec);
}

// A closed list, an unknown station, an absent column and a null value all give Fara. Locate moves
// the cursor of FuqPosturi, so calling this while walking that query would lose the place.
TTipCitiri TDataModuleOrvellClient::TipCitiriPost(int ANrPost) {
    TZRQuery& p = *FuqPosturi;
    return p.Active() && p.Locate(QStringLiteral("Cod"), ANrPost) && p.FindField(u"TipCitiri") &&
                   !p.FieldByName(u"TipCitiri")->IsNull()
               ? TipCitiriDinInt(p.FieldByName(u"TipCitiri")->AsInteger())
               : TTipCitiri::Fara;
}

// Tells whether the totals can be kept without a new count. FContor holds the conditions under
// which they were counted, and a change in any of them, such as operator, station, reading type or
// connection, makes them stale. The day is compared too: a count made at 23:59 is not reused at
// 00:01, however recent. A negative age, after the clock was set back, also forces a recount.
bool TDataModuleOrvellClient::ContorValabil(const QDateTime& AMoment) {
    const TStareContor& c = FContor;
    // The counters table shows every station: counted once a minute too, this station's moved
    // by each reading in between.
    return c.Valid && (!FormTabContorCitiriVizibil || c.ToatePosturile) && c.NrPost == FNrPost &&
           c.Zi == AMoment.date() && c.Conectare == FZRConn->NrConectari() &&
           c.Tip == TipCitiriPost(FNrPost) && c.User == FZRConn->UserNameOrvell() &&
           c.UserSec == FZRConn->UserNameOrvellSecundar() && c.NumeStatie == FNumeStatie &&
           c.PerStatie == FVerificaPerStatieLaContorCitiri &&
           c.SiSec == FVerificaSiPostSecundarLaContorCitiri &&
           FVerificaContorCitiri_TipTotal == TTipTotalCitiri::Numar && c.Numarat.isValid() &&
           c.Numarat.secsTo(AMoment) >= 0 && c.Numarat.secsTo(AMoment) < FSecundeRenumarareContor;
}

// Builds the column list that captures a row's state before a write. An empty result means the
// write cannot move the kept totals: there are none, or the table is not one they were counted
// from.
QString TDataModuleOrvellClient::SqlColoaneMiscareContor(const QString& ATabel) const {
    if (!FContor.Valid || !FContor.Tabele.contains(ATabel, Qt::CaseInsensitive))
        return QString();
    // The time the write's NOW() stores in a column without a time zone: the same within the
    // transaction on PostgreSQL, the same second on the others.
    const QString acum = FZRConn->ucDL().serverType() == ServerType::PostgreSQL
                             ? QStringLiteral("LOCALTIMESTAMP")
                             : FZRConn->SQL_NOW();
    const QString P = QStringLiteral("Post") + QString::number(FNrPost);
    // AdaugaMiscareContor reads these five columns by position, so the order here and there must
    // change together.
    return P + QStringLiteral(", ") + P + QStringLiteral("Secundar, ") + P + QStringLiteral("Statie, ") + P +
           QStringLiteral("Data, ") + acum + QStringLiteral(" AS Acum");
}

// ADe is the position of the first of the five columns, which lets a caller select columns of its
// own before them.
void TDataModuleOrvellClient::AdaugaMiscareContor(const DbResult& AR, int ADe, TMiscareContor& AMiscare) {
    // A database null stays a null string, distinct from an empty one; adunaRand depends on this
    // to skip rows with null columns.
    const auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (const auto& rand : AR.rows) {
        AMiscare.Inainte.append(
            {text(rand[ADe]), text(rand[ADe + 1]), text(rand[ADe + 2]), rand[ADe + 3].toDateTime()});
        AMiscare.Acum = rand[ADe + 4].toDateTime();
    }
}

// Has to run before the UPDATE and with the same condition and values, because the old operators
// and time are gone once the row is written. Results are added to AMiscare, so several tables can
// share one movement.
void TDataModuleOrvellClient::CitesteMiscareContor(const QString& ATabel, const QString& AWhere,
                                                   const SqlParams& AParams, TMiscareContor& AMiscare) {
    const QString coloane = SqlColoaneMiscareContor(ATabel);
    if (coloane.isEmpty())
        return;
    AdaugaMiscareContor(FZRConn->ucDL().query(QStringLiteral("SELECT ") + coloane + QStringLiteral(" FROM ") +
                                                  ATabel + QStringLiteral(" WHERE ") + AWhere,
                                              AParams),
                        0, AMiscare);
}

namespace {

// A row's share of the counters, as the counting statement gives it: a reading of two
// operators is half each's, credited by the station's column and, with the second operator
// counted, by the second column too.
void adunaRand(const QString& P, const QString& PS, const QString& PT, const QDateTime& AData,
               const QDateTime& AStart, const QDateTime& AEnd, const QString& AUser, const QString& AUserSec,
               const QString& AStatie, bool APerStatie, bool ASiSec, double ASemn, double& ASuma,
               double& ASumaSec) {
    // As the statement's tests: a null column matches neither 'NO' nor anything else.
    if (P.isNull() || PS.isNull() || P == QLatin1String("NO") || !AData.isValid())
        return;
    // Wall-clock times, as the statement compares them.
    const QDateTime d(AData.date(), AData.time());
    // The same bounds as in the counting statement; a difference here would make the moved totals
    // drift from the next full count.
    if (d < AStart || d >= AEnd)
        return;
    const bool doi = PS != QLatin1String("NO");
    // Per workplace the operator is ignored and the station name decides. Otherwise the first
    // operator is tried before the second, as in AdunaCitiriPost.
    const auto credit = [&](const QString& cine, double v) {
        if (APerStatie) {
            if (PT == AStatie)
                ASuma += ASemn * v;
        } else if (cine == AUser) {
            ASuma += ASemn * v;
        } else if (!AUserSec.isEmpty() && cine == AUserSec) {
            ASumaSec += ASemn * v;
        }
    };
    // A shared reading gives half even when the second operator is not counted, which matches the
    // division by NrUtiliz. With the second counted per workplace, the two halves add up to 1 for
    // the same station.
    credit(P, doi ? 0.5 : 1.0);
    if (ASiSec && doi)
        credit(PS, 0.5);
}

} // namespace

// Keeps the current station's totals up to date without a new count, by taking out what each row
// gave before the write and adding what it gives after it. Call it once the write is committed, or
// a failed write would leave the totals moved.
void TDataModuleOrvellClient::AplicaMiscareContor(const TMiscareContor& AMiscare) {
    // Without valid totals there is nothing to move; ActualizeazaNrCitiriPosturi will then count
    // from the tables.
    if (!FContor.Valid || AMiscare.Inainte.isEmpty() || FNrPost < 1 ||
        FNrPost >= static_cast<int>(FNrCitiriPost.size()))
        return;
    TNrCitiriPost& r = FNrCitiriPost[static_cast<size_t>(FNrPost)];
    const TStareContor& c = FContor;
    // The ranges follow the day of the count, not the present one. A reading just after midnight
    // therefore stays out of the old day's total, and the change of day brings a recount.
    const QDateTime zi(c.Zi, QTime(0, 0));
    const QDateTime luna(QDate(c.Zi.year(), c.Zi.month(), 1), QTime(0, 0));
    // The tables mark a missing second operator with 'NO', while the session leaves the name
    // empty.
    const QString sec = c.UserSec.isEmpty() ? QStringLiteral("NO") : c.UserSec;
    for (const TMiscareContor::Rand& v : AMiscare.Inainte) {
        const auto ambele = [&](const QString& P, const QString& PS, const QString& PT, const QDateTime& d,
                                double semn) {
            adunaRand(P, PS, PT, d, zi, zi.addDays(1), c.User, c.UserSec, c.NumeStatie, c.PerStatie, c.SiSec,
                      semn, r.CititeAzi, r.CititeAziSec);
            adunaRand(P, PS, PT, d, luna, luna.addMonths(1), c.User, c.UserSec, c.NumeStatie, c.PerStatie,
                      c.SiSec, semn, r.CititeLuna, r.CititeLunaSec);
        };
        // An element read on the 3rd and again on the 15th by the same operator gives -1 and +1
        // for the month, so 0, and just +1 for the day, since its old time lies outside it.
        ambele(v.P, v.PS, v.PT, v.Data, -1);
        // A reading leaves the row with this session's operators, workplace and time; a cancel
        // leaves it uncounted.
        if (AMiscare.Citire)
            ambele(c.User, sec, c.NumeStatie, AMiscare.Acum, 1);
    }
    r.CititeAzi = rotunjesteO(r.CititeAzi);
    r.CititeLuna = rotunjesteO(r.CititeLuna);
    r.CititeAziSec = rotunjesteO(r.CititeAziSec);
    r.CititeLunaSec = rotunjesteO(r.CititeLunaSec);
    if (FormTabContorCitiriVizibil && FcdsTabContorCitiri)
        CompleteazaTabContorCitiri();
}

// Refreshes the totals from the database unless the kept ones still hold. Server time is used, so
// the day and the age of the count do not depend on the clock of this computer.
void TDataModuleOrvellClient::ActualizeazaNrCitiriPosturi() {
    const QDateTime moment = DataDePeServer();
    if (ContorValabil(moment))
        return;
    // Dropped before counting starts: if a query throws halfway, the totals stay marked invalid
    // and the next call counts again.
    FContor = TStareContor();
    TZRQuery& p = *FuqPosturi;
    // Entry 0 of the array stands for no station, so the highest usable number is the size less
    // one, even when the configured maximum is larger.
    const int maxim = std::min(NrMaxPosturi.load(), static_cast<int>(FNrCitiriPost.size()) - 1);
    for (int i = 1; i <= maxim; ++i) {
        // Other stations cost two queries each and are shown only in the counters table, so they
        // are skipped while it is hidden.
        if (i != FNrPost && !FormTabContorCitiriVizibil)
            continue;
        // Locate also puts the cursor on the station's row, from which the codes and the reading
        // type below are read.
        if (!p.Active() || !p.Locate(QStringLiteral("Cod"), i))
            continue;
        Field* coduri = p.FindField(u"CoduriManopere");
        Field* tip = p.FindField(u"TipCitiri");
        CalculeazaNrCitiriPost(i, FNrCitiriPost[static_cast<size_t>(i)], moment,
                               coduri ? coduri->AsString().trimmed() : QString(),
                               TipCitiriDinInt(tip && !tip->IsNull() ? tip->AsInteger() : 0));
    }
    if (FormTabContorCitiriVizibil)
        CompleteazaTabContorCitiri();
    // Only the plain count of a logged-in operator can be moved row by row; hours and prices
    // hang on the consumption tables.
    const TTipCitiri tip = TipCitiriPost(FNrPost);
    if (FVerificaContorCitiri_TipTotal != TTipTotalCitiri::Numar || tip == TTipCitiri::Fara ||
        FZRConn->UserNameOrvell().isEmpty() || FNrPost < 1 || FNrPost > maxim)
        return;
    TStareContor& c = FContor;
    c.Numarat = moment;
    c.Zi = moment.date();
    c.User = FZRConn->UserNameOrvell();
    c.UserSec = FZRConn->UserNameOrvellSecundar();
    c.NumeStatie = FNumeStatie;
    c.PerStatie = FVerificaPerStatieLaContorCitiri;
    c.SiSec = FVerificaSiPostSecundarLaContorCitiri;
    c.NrPost = FNrPost;
    c.Conectare = FZRConn->NrConectari();
    c.Tip = tip;
    // Both tables of the count are kept, since a write to either one changes the totals.
    c.Tabele = QStringList{NumeTabelTipCitiri(tip, moment), NumeTabelTipCitiri(tip, moment.addMonths(-12))};
    // If the table is opened later, a count of the current station alone no longer suffices and
    // ContorValabil asks for a new one.
    c.ToatePosturile = FormTabContorCitiriVizibil;
    // Set last, after every condition is filled in; the early return above leaves it false, so
    // those cases are counted anew at each call.
    c.Valid = true;
}

// Rebuilds the rows from FNrCitiriPost without counting anything. The table is emptied first, so a
// closed station list leaves it empty. The walk moves the cursor of FuqPosturi to its end.
void TDataModuleOrvellClient::CompleteazaTabContorCitiri() {
    TQKClientDataSet& t = *FcdsTabContorCitiri;
    t.EmptyDataSet();
    TZRQuery& p = *FuqPosturi;
    if (!p.Active())
        return;
    const bool siSec = TrebuieVerificatSiPostSecundar();
    const auto adauga = [&](const QString& user, const QString& post, double zi, double luna,
                            const QString& tip) {
        t.Append();
        t.FieldByName(u"User")->SetAsString(user);
        t.FieldByName(u"Post")->SetAsString(post);
        t.FieldByName(u"PerZi")->SetAsFloat(zi);
        t.FieldByName(u"PerLuna")->SetAsFloat(luna);
        t.FieldByName(u"Tip")->SetAsString(tip);
        t.Post();
    };
    for (p.First(); !p.Eof(); p.Next()) {
        const int cod = p.FieldByName(u"Cod")->AsInteger();
        // A station numbered above the limit has no counters to show.
        if (cod <= 0 || cod >= static_cast<int>(FNrCitiriPost.size()))
            continue;
        const TNrCitiriPost& r = FNrCitiriPost[static_cast<size_t>(cod)];
        const QString nume = p.FieldByName(u"Nume")->AsString();
        Field* fc = p.FindField(u"CoduriManopere");
        Field* fm = p.FindField(u"MinuteManopera");
        const bool areCoduri = fc && !fc->AsString().trimmed().isEmpty();
        const double minute = fm && !fm->IsNull() ? fm->AsFloat() : 0;
        // With codes, the totals are already hours. Without them they are readings, turned into
        // hours by the station's minutes per reading: 12 minutes and 25 readings give 12 * 25 / 60
        // = 5.
        const auto rand = [&](const QString& user, double zi, double luna) {
            if (FVerificaContorCitiri_TipTotal == TTipTotalCitiri::Ore) {
                if (areCoduri)
                    adauga(user, nume, rotunjesteO(zi), rotunjesteO(luna), QStringLiteral("ore"));
                else
                    adauga(user, nume, rotunjesteO(minute * zi / 60), rotunjesteO(minute * luna / 60),
                           QStringLiteral("ore"));
            } else {
                adauga(user, nume, zi, luna,
                       FVerificaContorCitiri_TipTotal == TTipTotalCitiri::Numar ? QStringLiteral("citiri")
                                                                                : QString());
            }
        };
        rand(FZRConn->UserNameOrvell(), r.CititeAzi, r.CititeLuna);
        if (siSec)
            rand(FZRConn->UserNameOrvellSecundar(), r.CititeAziSec, r.CititeLunaSec);
    }
    t.First();
}

// Throws for a number outside the array, unlike lblNrFerAziCaption, which shows zeros. The result
// is a copy and does not follow later changes.
TDataModuleOrvellClient::TNrCitiriPost TDataModuleOrvellClient::NrCitiriPost(int ANrPost) const {
    if (ANrPost < 1 || ANrPost >= static_cast<int>(FNrCitiriPost.size()))
        throw EArgumentOutOfRange(
            QStringLiteral("Station number %1 is outside 1..%2").arg(ANrPost).arg(FNrCitiriPost.size() - 1));
    return FNrCitiriPost[static_cast<size_t>(ANrPost)];
}

TDataModuleOrvellClient::TNrCitiriPost TDataModuleOrvellClient::NrCitiriPostCurent() const {
    return NrCitiriPost(FNrPost);
}

// The setting alone is not enough: without a second operator logged in, the table would get rows
// with no name.
bool TDataModuleOrvellClient::TrebuieVerificatSiPostSecundar() const {
    return FVerificaSiPostSecundarLaContorCitiri && !FZRConn->UserNameOrvellSecundar().isEmpty();
}

QString TDataModuleOrvellClient::lblNrFerAziCaption(double ACoefMulAfisCitiri) {
    const TZRTrsStringsV2& ts = TS();
    QString fel;
    switch (Post.TipCitiri) {
    case TTipCitiri::Fara:
        return QString();
    case TTipCitiri::Ferestre:
        fel = ts.rsFerestre;
        break;
    case TTipCitiri::Rame:
        fel = ts.rsRame;
        break;
    case TTipCitiri::ProfileUnice:
        fel = ts.rsProfile;
        break;
    case TTipCitiri::Termopane:
        fel = ts.rsTermopane;
        break;
    case TTipCitiri::Accesorii:
        fel = ts.rsAccesorii;
        break;
    }
    // Starts at zero, so that a screen without a configured station still gets a caption instead
    // of an exception.
    TNrCitiriPost r;
    if (FNrPost >= 1 && FNrPost < static_cast<int>(FNrCitiriPost.size()))
        r = FNrCitiriPost[static_cast<size_t>(FNrPost)];
    const QChar sep = RegionalSettings::current().decimalSeparator;
    // The coefficient affects the display alone: a total of 12.5 with coefficient 2 is shown as
    // 25, and the stored value stays 12.5.
    return fel + QStringLiteral(": ") + floatToText(r.CititeAzi * ACoefMulAfisCitiri, sep) + u'/' + ts.rs_zi +
           QStringLiteral(", ") + floatToText(r.CititeLuna * ACoefMulAfisCitiri, sep) + u'/' + ts.rs_luna;
}

// Adds up column 0, where the counting statement puts its total. A closed or column-less set gives
// 0; otherwise the cursor is left at the end.
double TDataModuleOrvellClient::SumaPrimaColoana(ClientDataSet& ADataSet) {
    double s = 0;
    if (!ADataSet.Active() || ADataSet.FieldCount() == 0)
        return 0;
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
        s += ADataSet.Fields(0)->AsFloat();
    return s;
}

} // namespace zr
