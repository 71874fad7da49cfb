/*
 * Handles bar codes scanned on a mobile device for the leftover stock. A code starting with O
 * names an optimisation, whose used leftovers are deleted from stock; one starting with R names a
 * leftover, which is put into stock and given a drawer. Both paths parse the code, read the
 * database and then change the stock in one transaction, so a failure leaves the stock as it was.
 * Row locks and named locks keep devices apart, and repeated scans do not repeat the change. The
 * outcome returns as a message and a colour, and errors derived from Exception end up there too.
 */
#include "mobileserver/optimizare/TOrvellClientGestRest.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRConnection.h"
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "mobileserver/optimizare/SelectBlocat.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "tracking/DataModuleOrvellClient.h"
#include "translation/TZRTrsStringsV2.h"

#include <QBuffer>
#include <QDate>

namespace zr {

namespace {

// The colour starts as the error value and turns to this one only after the work has been
// committed.
constexpr int kCuloareOK = 0;
constexpr int kCuloareEroare = 2;
// Stock tables are StocProfile00 to StocProfile99: a number from a document or a row never
// names anything else.
constexpr int kNrStocMaxim = 99;

// Decimal digits only, no sign, and the value fits in 32 bits.
std::optional<int> IntregZecimal(QStringView text) {
    if (text.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    for (const QChar c : text) {
        // Compares with the plain digits 0 to 9, as QChar::isDigit would also accept digits of
        // other scripts. Leading zeros are allowed: "0012" gives 12.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
        // Tested after each digit, so v is at most 2147483647 before the next multiplication and a
        // long text can't overflow the 64 bits. "2147483648" is refused.
        if (v > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(v);
}

QString NumeTabelStoc(int ANrStoc) {
    // A table name can't be bound as a parameter and is joined into the SQL text, so the number is
    // checked first: -1 and 100 raise the error.
    if (ANrStoc < 0 || ANrStoc > kNrStocMaxim)
        throw ERangeError(QStringLiteral("Stock number %1 is outside 0..%2").arg(ANrStoc).arg(kNrStocMaxim));
    return TDataModuleOrvellClient::NumeTabelStocProfile(ANrStoc);
}

// Commits when f returns, including an early return inside it, which leaves only f and not the
// calling method. An exception from f or from the commit rolls back and goes on to the caller.
template <typename F> void InTranzactie(DbConnection& db, F&& f) {
    db.startTransaction();
    try {
        f();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
}

// A non-null text: Qt binds a null QString as SQL NULL.
QString TextNenul(const QVariant& v) {
    QString s = v.toString();
    return s.isNull() ? QStringLiteral("") : s;
}

// A stable 64-bit key of a stock table and group for the server's named locks.
quint64 CheieGrupa(const QString& tabelStoc, const QString& grupa) {
    // The table name is lowered so that its spelling doesn't matter, while the group keeps its
    // case. The line break keeps the two parts from running together: without it, "ab" with "c"
    // and "a" with "bc" would give one key. Processes exclude each other only if they compute the
    // same key, so a changed constant or order would break the lock between old and new ones.
    quint64 h = 1469598103934665603ull;
    for (const QChar c : tabelStoc.toLower() + u'\n' + grupa) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

QString NumeBlocareMySQL(const QString& tabelStoc, const QString& grupa) {
    // Always 26 characters, a 10-character prefix and 16 padded hexadecimal digits, so a long
    // group name can't exceed MySQL's limit on lock names.
    return QStringLiteral("zr_sertar_%1").arg(CheieGrupa(tabelStoc, grupa), 16, 16, QLatin1Char('0'));
}

// The MySQL lock belongs to the session, not to the transaction: freed whatever happens.
class EliberareGrupaMySQL {
public:
    // On other servers the name stays empty and the destructor does nothing, so the caller needs
    // no test of its own.
    EliberareGrupaMySQL(DbConnection& db, const QString& tabelStoc, const QString& grupa)
        : FDb(db),
          FNume(db.serverType() == ServerType::MySQL ? NumeBlocareMySQL(tabelStoc, grupa) : QString()) {}
    ~EliberareGrupaMySQL() {
        if (FNume.isEmpty())
            return;
        try {
            // Harmless if the lock was never obtained, because MySQL then returns 0 or NULL and
            // raises no error. An exception must not leave the destructor, as it may run while
            // another one is on its way.
            FDb.scalar(QStringLiteral("SELECT RELEASE_LOCK(:N)"), {{QStringLiteral("N"), FNume}});
        } catch (const Exception&) {
            // A lost session has dropped its locks with it.
        }
    }
    // A copy would release the same lock a second time.
    EliberareGrupaMySQL(const EliberareGrupaMySQL&) = delete;
    EliberareGrupaMySQL& operator=(const EliberareGrupaMySQL&) = delete;

private:
    DbConnection& FDb;
    QString FNume;
};

} // namespace

TOrvellClientGestRest::TOrvellClientGestRest(TDataModuleOrvellClient& AOrvellConnection)
    : FdmOrvellC(AOrvellConnection) {}

TOrvellClientGestRest::~TOrvellClientGestRest() = default;

std::optional<TOrvellClientGestRest::CodOptimizare>
TOrvellClientGestRest::ParseazaCodOptimizare(const QString& sBC) {
    // The shortest code is O, four digits of year, two of month and one of number. "O202403157"
    // gives year 2024, month 3 and number 157. The length is tested first because front() needs a
    // text that is not empty.
    if (sBC.size() < 8 || sBC.front() != u'O')
        return std::nullopt;
    const auto an = IntregZecimal(QStringView(sBC).mid(1, 4));
    const auto luna = IntregZecimal(QStringView(sBC).mid(5, 2));
    const auto nr = IntregZecimal(QStringView(sBC).mid(7));
    // Building the first day of the month refuses months such as 00 and 13, and the year 0000.
    if (!an || !luna || !nr || !QDate(*an, *luna, 1).isValid())
        return std::nullopt;
    return CodOptimizare{*an, *luna, *nr};
}

std::optional<int> TOrvellClientGestRest::ParseazaCodRest(const QString& sBC) {
    // R and at least one digit; "R57" gives 57.
    if (sBC.size() < 2 || sBC.front() != u'R')
        return std::nullopt;
    return IntregZecimal(QStringView(sBC).mid(1));
}

// The entry point for a scan. The first letter alone picks the handler, which then checks the rest
// of the code.
void TOrvellClientGestRest::PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor) {
    OutMsg.clear();
    OutMsgColor = kCuloareEroare;
    try {
        if (sBC.startsWith(u'O'))
            PrelucreazaCodOptimizare(sBC, OutMsg, OutMsgColor);
        else if (sBC.startsWith(u'R'))
            PrelucreazaCodRest(sBC, OutMsg, OutMsgColor);
        else
            OutMsg = FdmOrvellC.TS().rsCodBareNerecunoscut;
    } catch (const Exception& e) {
        // Replaces any text the handler had set before it failed.
        OutMsg = FdmOrvellC.TS().rsAAparutOEroare + QStringLiteral(":\r\n") + e.message();
        OutMsgColor = kCuloareEroare;
    }
}

bool TOrvellClientGestRest::TabelExista(const QString& ATabel) {
    // A month's table made since the cached list was read is found on a fresh list.
    TZRConnection& c = FdmOrvellC.ZRConn();
    return c.TableExists_DL(ATabel, false) || c.TableExists_DL(ATabel, true);
}

// Loads the whole document before it touches the stock, so one that can't be read raises its error
// with nothing deleted and the optimisation unmarked.
void TOrvellClientGestRest::PrelucreazaCodOptimizare(const QString& sBC, QString& OutMsg, int& OutMsgColor) {
    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    const auto cod = ParseazaCodOptimizare(sBC);
    if (!cod) {
        OutMsg = ts.rsCodBareNerecunoscut;
        return;
    }
    // Optimisations are stored in a table for each month, so the first day stands for the whole
    // month.
    const QString tabelOpti =
        TDataModuleOrvellClient::NumeTabelOptimizari(QDateTime(QDate(cod->An, cod->Luna, 1), QTime(0, 0)));
    // Set in advance for the three early returns below: no table for the month, no stored
    // document, or an archive that doesn't open.
    OutMsg = ts.rsOptimizareaNuEsteGasita;
    if (!TabelExista(tabelOpti))
        return;
    DbConnection& db = FdmOrvellC.ZRConn().ucDL();
    const QVariant blob =
        db.scalar(QStringLiteral("SELECT Opti FROM ") + tabelOpti + QStringLiteral(" WHERE NrOpti=:N"),
                  {{QStringLiteral("N"), cod->NrOpti}});
    const QByteArray arhiva = blob.toByteArray();
    if (arhiva.isEmpty())
        return;
    std::optional<QByteArray> document = DeschidePrimulFisierZip(arhiva);
    if (!document)
        return;

    TArrayOfTListaProfile lista;
    // The buffer reads the bytes of document in place, so document must stay alive and unchanged
    // while flux is in use.
    QBuffer flux(&*document);
    flux.open(QIODevice::ReadOnly);
    IncarcaOptimizare(flux, lista);
    // A header of no known version leaves the list empty without an error. Going on would mark the
    // optimisation as done with nothing removed.
    if (lista.empty())
        throw EConvertError(QStringLiteral("The optimisation %1 holds no profile").arg(sBC));
    // One stock table serves the whole document; the binary form names none, hence 00.
    const QString tabelStoc = NumeTabelStoc(lista.front().NrStoc);
    ScoateResturiDinStoc(db, lista, tabelOpti, tabelStoc, cod->NrOpti);
    OutMsg = ts.rsOKResturileAuFostScoaseDinStoc;
    OutMsgColor = kCuloareOK;
}

bool TOrvellClientGestRest::ScoateResturiDinStoc(DbConnection& Connection, const TArrayOfTListaProfile& Lista,
                                                 const QString& TabelOptimizari, const QString& TabelStoc,
                                                 int NrOpti) {
    InTranzactie(Connection, [&] {
        // Locked, so that two devices scanning the same report do not both remove.
        const DbResult marcat =
            Connection.query(SelectBlocat(Connection.serverType(), QStringLiteral("ResturiSterse"),
                                          TabelOptimizari, QStringLiteral("NrOpti=:N")),
                             {{QStringLiteral("N"), NrOpti}});
        // An earlier scan has done the work, so nothing changes and the method still reports
        // success. The text is trimmed because a fixed-width column pads it with spaces.
        if (marcat.rowCount() > 0 && marcat.rows[0][0].toString().trimmed() == u"X")
            return;
        for (const TListaProfile& p : Lista) {
            for (const TOptimizat& o : p.Opti) {
                // One way of finding the row is used per bar, the most exact first: leftover
                // number, row number, then drawer with code, length and group. A bar with none of
                // them set deletes nothing.
                if (o.IDRestIntrat >= 1) {
                    Connection.exec(QStringLiteral("DELETE FROM ") + TabelStoc +
                                        QStringLiteral(" WHERE IDRest=:R"),
                                    {{QStringLiteral("R"), o.IDRestIntrat}});
                } else if (o.ID_InStoc >= 1) {
                    Connection.exec(QStringLiteral("DELETE FROM ") + TabelStoc +
                                        QStringLiteral(" WHERE ID=:I"),
                                    {{QStringLiteral("I"), o.ID_InStoc}});
                } else if (o.SertarRestIntrat > 0) {
                    Connection.exec(QStringLiteral("DELETE FROM ") + TabelStoc +
                                        QStringLiteral(" WHERE SertarRest=:S AND Cod=:C AND Lung=:L AND "
                                                       "GrupaSertarRest=:G AND RestFolosit=:X"),
                                    {{QStringLiteral("S"), o.SertarRestIntrat},
                                     {QStringLiteral("C"), TextNenul(p.Cod)},
                                     {QStringLiteral("L"), o.Lung},
                                     {QStringLiteral("G"), TextNenul(p.Setari.GrupaSertarRest)},
                                     {QStringLiteral("X"), QStringLiteral("X")}});
                }
            }
        }
        // Part of the same transaction as the deletions: the mark and the removed rows are
        // committed together or not at all.
        Connection.exec(QStringLiteral("UPDATE ") + TabelOptimizari +
                            QStringLiteral(" SET ResturiSterse=:X WHERE NrOpti=:N"),
                        {{QStringLiteral("X"), QStringLiteral("X")}, {QStringLiteral("N"), NrOpti}});
    });
    return true;
}

// Needs the occupied drawers in ascending order, each with its number of pieces. It returns the
// first drawer with room for ANrBuc more, or a free one in a gap before it.
int TOrvellClientGestRest::AlegeSertar(const std::vector<std::pair<int, qint64>>& ASertare,
                                       qint64 ACapacitate, int ANrBuc) {
    // The walk starts at drawer 1 and never looks below the first occupied drawer: with only
    // drawer 2 occupied and full the answer is 3, as the design program chooses.
    qint64 candidat = 1;
    qint64 ultimaSuma = 0;
    for (const auto& [sertar, suma] : ASertare) {
        // A gap in the numbers is an empty drawer. With 10 pieces at most, drawers 1 and 2 full
        // and the next occupied one 5, the answer is 3.
        if (sertar > candidat + 1)
            return static_cast<int>(candidat + 1);
        if (suma + ANrBuc <= ACapacitate)
            return sertar;
        candidat = sertar;
        ultimaSuma = suma;
    }
    // Reached when no occupied drawer has room, which gives the number after the last one: 1 and 2
    // full give 3. With no drawer occupied, one piece and room for at least one give drawer 1.
    return static_cast<int>(ultimaSuma + ANrBuc > ACapacitate ? candidat + 1 : candidat);
}

// Makes devices that choose a drawer in the same table and group wait for each other. It must run
// inside a transaction, since the PostgreSQL and key-range locks last until the transaction ends.
void TOrvellClientGestRest::BlocheazaGrupa(DbConnection& Connection, const QString& TabelStoc,
                                           const QString& AGrupa) {
    switch (Connection.serverType()) {
    case ServerType::PostgreSQL:
        // PostgreSQL takes a signed 64-bit key, so keys in the upper half become negative but stay
        // distinct.
        Connection.exec(QStringLiteral("SELECT pg_advisory_xact_lock(:K)"),
                        {{QStringLiteral("K"), static_cast<qint64>(CheieGrupa(TabelStoc, AGrupa))}});
        break;
    case ServerType::MySQL: {
        const QVariant r = Connection.scalar(QStringLiteral("SELECT GET_LOCK(:N, 30)"),
                                             {{QStringLiteral("N"), NumeBlocareMySQL(TabelStoc, AGrupa)}});
        // GET_LOCK waits up to 30 seconds and returns 1 only when the lock is held. A timeout
        // gives 0 and an error NULL, which also reads as 0; the exception then rolls the
        // transaction back.
        if (r.toInt() != 1)
            throw EDatabaseError(
                QStringLiteral("The drawers of group %1 stay locked by another device").arg(AGrupa));
        break;
    }
    default:
        // A key-range lock: it holds even while the group has no row yet.
        Connection.query(QStringLiteral("SELECT COUNT(*) FROM ") + TabelStoc +
                             QStringLiteral(" WITH (UPDLOCK, HOLDLOCK) WHERE GrupaSertarRest=:G"),
                         {{QStringLiteral("G"), TextNenul(AGrupa)}});
        break;
    }
}

// Call it only after BlocheazaGrupa in the same transaction; otherwise two devices could read the
// same sums and both take the last place. A leftover without a group gets a null drawer.
QVariant TOrvellClientGestRest::SertarPentruResturi(const QString& TabelStoc, DbConnection& Connection,
                                                    const QString& AGrupa, int ANrBuc) {
    if (AGrupa.isEmpty())
        return QVariant();
    const QVariant capacitate =
        Connection.scalar(QStringLiteral("SELECT ProfilePerSertar FROM GrupeSertarRest WHERE Grupa=:G"),
                          {{QStringLiteral("G"), AGrupa}});
    // Counts leftovers only, not whole bars, and only those already in a drawer. AlegeSertar
    // depends on the ORDER BY.
    const DbResult ocupate = Connection.query(
        QStringLiteral("SELECT SertarRest, SUM(NrBucati) FROM ") + TabelStoc +
            QStringLiteral(" WHERE GrupaSertarRest=:G AND SertarRest>0 AND (Bara IS NULL OR Bara='')"
                           " GROUP BY SertarRest ORDER BY SertarRest"),
        {{QStringLiteral("G"), AGrupa}});
    std::vector<std::pair<int, qint64>> sertare;
    sertare.reserve(static_cast<std::size_t>(ocupate.rowCount()));
    for (const QVector<QVariant>& r : ocupate.rows)
        sertare.emplace_back(r[0].toInt(), r[1].toLongLong());
    // A group with no capacity set holds one piece per drawer.
    return AlegeSertar(sertare, capacitate.isNull() ? 1 : capacitate.toLongLong(), ANrBuc);
}

void TOrvellClientGestRest::PrelucreazaCodRest(const QString& sBC, QString& OutMsg, int& OutMsgColor) {
    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    const auto idRest = ParseazaCodRest(sBC);
    if (!idRest) {
        OutMsg = ts.rsCodBareNerecunoscut;
        return;
    }
    DbConnection& db = FdmOrvellC.ZRConn().ucDL();
    const DbResult rest = db.query(
        QStringLiteral(
            "SELECT IDRest, NrStocImplicit, GrupaSertarRest, SerieProfile, Cod, Culoare, CulBaza, CulAplInt,"
            " CulAplExt, CulAplFlt, SufixCod, Denumire, Lung, CodCicluProd, NrFisierCNC"
            " FROM ResturiOpti WHERE IDRest=:R"),
        {{QStringLiteral("R"), *idRest}});
    if (rest.rowCount() == 0) {
        OutMsg = QStringLiteral("IDRest inexistent!");
        return;
    }
    const auto camp = [&](const char* nume) { return rest.value(0, QString::fromLatin1(nume)); };
    const int nrStoc = camp("NrStocImplicit").toInt();
    const QString tabelStoc = NumeTabelStoc(nrStoc);
    // Made non-null so that a leftover without a group matches the COALESCE in the search below.
    const QString grupa = TextNenul(camp("GrupaSertarRest"));

    QVariant sertar;
    // Created before the transaction so that it is destroyed after it ends. The next device then
    // gets the MySQL lock only when the new row is committed and visible to it.
    EliberareGrupaMySQL eliberare(db, tabelStoc, grupa);
    InTranzactie(db, [&] {
        BlocheazaGrupa(db, tabelStoc, grupa);
        // A second scan of a leftover already in stock only shows its drawer.
        const DbResult gasit =
            db.query(QStringLiteral("SELECT SertarRest FROM ") + tabelStoc +
                         QStringLiteral(" WHERE IDRest=:R AND COALESCE(GrupaSertarRest,'')=:G"
                                        " ORDER BY SertarRest"),
                     {{QStringLiteral("R"), *idRest}, {QStringLiteral("G"), grupa}});
        if (gasit.rowCount() > 0) {
            // The drawer may be NULL here as well, and the message then shows it blank.
            sertar = gasit.rows[0][0];
            return;
        }
        sertar = SertarPentruResturi(tabelStoc, db, grupa, 1);
        // Without a drawer, the production cycle and CNC file that belong to it are stored as NULL
        // too.
        const bool faraSertar = sertar.isNull();
        // The row is written with one piece and an empty Bara, so SertarPentruResturi counts it
        // towards its drawer at the next scan.
        db.exec(QStringLiteral("INSERT INTO ") + tabelStoc +
                    QStringLiteral(
                        " (SerieProfile, Cod, Culoare, CulBaza, CulAplInt, CulAplExt, CulAplFlt, SufixCod,"
                        " Denumire, Lung, NrBucati, Bara, GrupaSertarRest, SertarRest, IDRest, DataCreare,"
                        " CodCicluProdSertarRest, NrFisierCNCSertarRest) VALUES (:SerieProfile, :Cod,"
                        " :Culoare, :CulBaza, :CulAplInt, :CulAplExt, :CulAplFlt, :SufixCod, :Denumire,"
                        " :Lung, 1, :Bara, :Grupa, :Sertar, :IDRest, :DataCreare, :Ciclu, :Fisier)"),
                {{QStringLiteral("SerieProfile"), camp("SerieProfile")},
                 {QStringLiteral("Cod"), camp("Cod")},
                 {QStringLiteral("Culoare"), camp("Culoare")},
                 {QStringLiteral("CulBaza"), camp("CulBaza")},
                 {QStringLiteral("CulAplInt"), camp("CulAplInt")},
                 {QStringLiteral("CulAplExt"), camp("CulAplExt")},
                 {QStringLiteral("CulAplFlt"), camp("CulAplFlt")},
                 {QStringLiteral("SufixCod"), camp("SufixCod")},
                 {QStringLiteral("Denumire"), camp("Denumire")},
                 {QStringLiteral("Lung"), QVariant(camp("Lung").toInt())},
                 {QStringLiteral("Bara"), QVariant(QStringLiteral(""))},
                 {QStringLiteral("Grupa"), QVariant(grupa)},
                 {QStringLiteral("Sertar"), sertar},
                 {QStringLiteral("IDRest"), QVariant(*idRest)},
                 {QStringLiteral("DataCreare"), QVariant(FdmOrvellC.DataDePeServer())},
                 {QStringLiteral("Ciclu"), faraSertar ? QVariant() : camp("CodCicluProd")},
                 {QStringLiteral("Fisier"), faraSertar ? QVariant() : camp("NrFisierCNC")}});
    });

    // Built after the commit, so a drawer is shown only once the leftover really is in stock.
    OutMsg = ts.rsSertar + QStringLiteral(": ") +
             (sertar.isNull() ? QString() : QString::number(sertar.toInt())) +
             QStringLiteral("\r\n\r\n\r\n") + ts.rsStoc + QStringLiteral(":  ") + QString::number(nrStoc) +
             QStringLiteral("\r\n") + ts.rsGrupa + QStringLiteral(": ") + grupa;
    OutMsgColor = kCuloareOK;
}

} // namespace zr
