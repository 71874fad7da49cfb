// The demo factory's orders: what the design program's export would have written for them,
// and the readings the stations would have made since.
#include "foundation/QKDefs.h"
#include "graphics/ZRCanvas.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/ClientDataSet.h"
#include "tools/schema/SchemaCreator.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <memory>

namespace zr::schema {

namespace {

// Multi-row INSERTs of one table: one statement of `batch` rows prepared once and run for
// every full batch, one more for the rest.
class BulkInserter {
public:
    // The batch size is fixed here from the server type and the column count, so the column list
    // must not change afterwards. The connection is kept by reference and must outlive the
    // inserter. There is no destructor that writes, so rows added after the last flush are lost
    // unless the owner calls flush itself.
    BulkInserter(DbConnection& db, const QString& qualifiedTable, const QStringList& columns)
        : m_db(db), m_table(qualifiedTable), m_columns(columns),
          m_batch(multiRowInsertBatch(db.serverType(), static_cast<int>(columns.size()))) {}

    // Takes one row in the order of the column list. A row of the wrong width is refused here,
    // because flush binds by position and one missing value would shift every later value into its
    // neighbour's column. The check counts values only: two values swapped within a row go through
    // unnoticed.
    void add(QVariantList row) {
        if (row.size() != m_columns.size())
            throw EDoNotSendException(QStringLiteral("Demo row of %1: %2 values for %3 columns")
                                          .arg(m_table)
                                          .arg(row.size())
                                          .arg(m_columns.size()));
        m_pending.append(std::move(row));
        if (m_pending.size() >= m_batch)
            flush();
    }

    // Sends the pending rows as one INSERT and empties the list; with nothing pending it does
    // nothing. A full batch reuses the kept statement, a shorter rest prepares its own and drops
    // it at the end. When the statement fails, the exception leaves the rows pending and
    // uncounted.
    void flush() {
        if (m_pending.isEmpty())
            return;
        const int rows = static_cast<int>(m_pending.size());
        std::unique_ptr<QSqlQuery> partial;
        QSqlQuery* q = nullptr;
        if (rows == m_batch) {
            if (!m_full)
                m_full = prepare(rows);
            q = m_full.get();
        } else {
            partial = prepare(rows);
            q = partial.get();
        }
        // Positions run on through all rows of the statement, matching the flat placeholder list
        // of multiRowInsertSql: with 3 columns, the second value of the second row binds to
        // position 4, counted from 0. Each run binds every position again, so nothing is left over
        // from the batch before.
        int pos = 0;
        for (const QVariantList& row : std::as_const(m_pending))
            for (const QVariant& v : row)
                q->bindValue(pos++, v);
        if (!q->exec())
            throw EDatabaseError(QStringLiteral("Demo rows of %1: %2").arg(m_table, q->lastError().text()));
        // Counted once the server has accepted the rows, which is before the caller commits; after
        // a rollback the count would still include them.
        m_inserted += rows;
        m_pending.clear();
    }

    qint64 inserted() const { return m_inserted; }

private:
    // The row count is part of the SQL text, so a prepared statement fits exactly that many rows
    // and no other number.
    std::unique_ptr<QSqlQuery> prepare(int rows) {
        auto q = std::make_unique<QSqlQuery>(m_db.database());
        if (!q->prepare(multiRowInsertSql(m_db.serverType(), m_table, m_columns, rows)))
            throw EDatabaseError(QStringLiteral("Demo rows of %1: %2").arg(m_table, q->lastError().text()));
        return q;
    }

    DbConnection& m_db;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    QList<QVariantList> m_pending;
    // Prepared at the first full batch and kept for the following ones; stays null for a table
    // whose rows never fill a batch.
    std::unique_ptr<QSqlQuery> m_full;
    qint64 m_inserted = 0;
};

// Turns literals into a list of column names. They are read as Latin-1, so names given here must
// be plain ASCII; texts with Romanian letters go through fromUtf8 instead.
QStringList names(std::initializer_list<const char*> list) {
    QStringList l;
    for (const char* n : list)
        l.append(QLatin1String(n));
    return l;
}

// The texts point to string literals and are not owned. denumire holds UTF-8 and is converted with
// fromUtf8, while cod and um are read as Latin-1 and so must stay ASCII.
struct Accessory {
    const char* cod;
    const char* denumire;
    double cantitate;
    const char* um;
    bool livrarePeFer; // travels mounted on its window
};

// Sizes are in millimetres. sashes 0 means a fixed window, which still gets one pane and one
// glazing unit, hence the max(1, sashes) in the code that draws or counts them.
struct WindowType {
    const char* denumire;
    int sashes;
    bool mullion;
    int latime;
    int inaltime;
    QList<Accessory> accessories;
};

// The list is built on the first call and lives to the end of the program, so references into it
// stay valid. Its order matters: fillDemoOrders keeps its pictures and accessory tables in lists
// with the same index.
const QList<WindowType>& windowTypes() {
    static const QList<WindowType> types = {
        {"Fereastră fixă", 0, false, 800, 1000, {{"ACC-GLF", "Set glafuri", 1, "set", false}}},
        {"Fereastră 1 canat oscilobatant",
         1,
         false,
         900,
         1200,
         {{"ACC-BAL", "Balamale canat", 2, "buc", false},
          {"ACC-MAN", "Mâner alb", 1, "buc", true},
          {"ACC-FER", "Feronerie oscilobatantă", 1, "set", false}}},
        {"Fereastră 2 canate cu ștulp",
         2,
         true,
         1400,
         1400,
         {{"ACC-BAL", "Balamale canat", 4, "buc", false},
          {"ACC-MAN", "Mâner alb", 1, "buc", true},
          {"ACC-FER", "Feronerie oscilobatantă", 1, "set", false},
          {"ACC-FRB", "Feronerie batantă ștulp", 1, "set", false},
          {"ACC-OPR", "Opritor canat", 2, "buc", false}}},
        {"Ușă balcon",
         1,
         false,
         900,
         2200,
         {{"ACC-BAL", "Balamale ușă", 3, "buc", false},
          {"ACC-MUS", "Mâner ușă balcon", 1, "buc", true},
          {"ACC-FER", "Feronerie ușă", 1, "set", false},
          {"ACC-PRG", "Prag aluminiu", 1, "buc", false}}},
    };
    return types;
}

// A bar of a window: frame bars (NrRama 0), the mullion, then four bars per sash.
struct Bar {
    int nrRama;
    const char* cod;
    const char* denumire;
    double lungime;
    int tipUtilizare; // 4: mullion (listed with the bandou/ștulp places)
};

// The order of the bars is part of the result: a bar's place plus one becomes the last three
// digits of its code, and the first bar carries the window's accessories table. The 1400 x 1400
// window with two sashes gives 13 bars: 4 of the frame, a mullion of 1260, and for each sash two
// of 650 and two of 1300.
QList<Bar> barsOf(const WindowType& t) {
    QList<Bar> bars;
    const double w = t.latime, h = t.inaltime;
    for (double l : {w, w, h, h})
        bars.append({0, "PR-TOC-70", "Toc 70 mm", l, 1});
    if (t.mullion)
        bars.append({0, "PR-STL-70", "Ștulp 70 mm", h - 140, 4});
    // A fixed window has no sash to divide by; the 0 is never used, since the loop below does not
    // run for it.
    const double sw = t.sashes > 0 ? (w - 100) / t.sashes : 0;
    for (int s = 1; s <= t.sashes; ++s)
        for (double l : {sw, sw, h - 100, h - 100})
            bars.append({s, "PR-CRC-70", "Cercevea 70 mm", l, 2});
    return bars;
}

// A small picture: the window's outline with its sashes, as the export's window picture.
QByteArray windowPng(const WindowType& t) {
    // The width is fixed and the height follows the window's proportions in whole numbers, with a
    // floor of 60 pixels: 800 x 1000 gives 120 x 150, and 900 x 2200 gives 120 x 293.
    QImage img(120, std::max(60, 120 * t.inaltime / t.latime), QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    // Both corners are included in the outline, which is why W and H below are the last valid
    // pixel indexes and not the image's size.
    auto rect = [&](int x0, int y0, int x1, int y1, QRgb c) {
        for (int x = x0; x <= x1; ++x) {
            img.setPixel(x, y0, c);
            img.setPixel(x, y1, c);
        }
        for (int y = y0; y <= y1; ++y) {
            img.setPixel(x0, y, c);
            img.setPixel(x1, y, c);
        }
    };
    const int W = img.width() - 1, H = img.height() - 1;
    rect(0, 0, W, H, qRgb(0, 0, 0));
    rect(4, 4, W - 4, H - 4, qRgb(0, 0, 0));
    const int parts = std::max(1, t.sashes);
    for (int s = 0; s < parts; ++s) {
        // Multiplying before dividing keeps the rounding from adding up across panes. With W = 119
        // and two parts, the panes run from 8 to 57 and from 59 to 109, which leaves a small gap
        // between them.
        const int x0 = 8 + s * (W - 16) / parts, x1 = 8 + (s + 1) * (W - 16) / parts - 2;
        rect(x0, 8, x1, H - 8, t.sashes > 0 ? qRgb(0, 0, 160) : qRgb(120, 120, 120));
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// A profile's cross-section picture.
QByteArray profilePng() {
    // Each pass sets a pixel and its mirror across the diagonal, so one loop draws both the
    // horizontal and the vertical sides: a square outline from 4 to 43, two pixels thick.
    QImage img(48, 48, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    for (int i = 4; i < 44; ++i)
        for (int j : {4, 5, 42, 43}) {
            img.setPixel(i, j, qRgb(60, 60, 60));
            img.setPixel(j, i, qRgb(60, 60, 60));
        }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// The window's drawing as a factory's design program hands it over: a PNG of the frame, the
// sashes with their opening marks and the mullions, to scale, drawn on the programs' own
// drawing surface (lines only: no fonts are needed where the demo is built).
QByteArray windowDrawingPng(const WindowType& t) {
    constexpr int kLatime = 640;
    // The window's width fills the image less a margin of 20 pixels on each side, and the height
    // uses the same scale so the proportions hold: a window of 800 x 1000 mm gets 0.75 pixels a
    // millimetre and an image of 640 x 790.
    const double scale = (kLatime - 40.0) / t.latime;
    QImage img(kLatime, static_cast<int>(t.inaltime * scale) + 40, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    {
        // The canvas lives only in this inner block, so it is gone before the image is saved
        // below.
        TQPainterCanvas c(&img);
        // Maps millimetres from the window's top left corner to pixels, adding the margin. It
        // serves both axes because they share one scale.
        const auto mm = [&](double v) { return 20 + static_cast<int>(v * scale); };
        const auto box = [&](double x0, double y0, double x1, double y1) {
            c.Rectangle(mm(x0), mm(y0), mm(x1), mm(y1));
        };
        // With a clear brush the rectangles are outlines only; a filled one would paint over what
        // is already drawn inside it.
        c.Brush().Style = bsClear;
        c.Pen().Color = clBlack;
        c.Pen().Width = 2;
        box(0, 0, t.latime, t.inaltime);
        box(70, 70, t.latime - 70, t.inaltime - 70);
        const int parts = std::max(1, t.sashes);
        const double w = (t.latime - 140.0) / parts;
        for (int s = 0; s < parts; ++s) {
            const double x0 = 70 + s * w + 5, x1 = 70 + (s + 1) * w - 5;
            c.Pen().Color = t.sashes > 0 ? TColor(0xA00000) : clGray;
            box(x0, 75, x1, t.inaltime - 75);
            if (t.sashes == 0)
                continue;
            // The opening mark: the hinge side's corners joined to the middle of the handle side.
            c.Pen().Width = 1;
            // Even panes have their hinges on the left and odd ones on the right, so the handles
            // of a pair meet in the middle: for two sashes, the tips of both marks point to the
            // centre of the window.
            const bool stanga = s % 2 == 0;
            const double balama = stanga ? x0 : x1, maner = stanga ? x1 : x0;
            c.MoveTo(mm(balama), mm(75));
            c.LineTo(mm(maner), mm(t.inaltime / 2.0));
            c.LineTo(mm(balama), mm(t.inaltime - 75));
            // Back to the thick pen, or the next pane's box would be drawn with the thin line of
            // this opening mark.
            c.Pen().Width = 2;
        }
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// The accessories table of a window as a station table (a client-data-set packet).
QByteArray accessoryTable(const WindowType& t) {
    // The fields must be defined before CreateDataSet, which builds the empty table from them, and
    // each appended record needs its Post before the set is saved. The codes and names have to fit
    // the 30 and 100 characters declared here.
    ClientDataSet cds;
    cds.FieldDefs().Add(QStringLiteral("Cod_Mag"), FieldType::WideString, 30);
    cds.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 100);
    cds.FieldDefs().Add(QStringLiteral("Cantitate"), FieldType::Float);
    cds.CreateDataSet();
    for (const Accessory& a : t.accessories) {
        cds.Append();
        cds.FieldByName(u"Cod_Mag")->SetAsString(QLatin1String(a.cod));
        cds.FieldByName(u"Denumire")->SetAsString(QString::fromUtf8(a.denumire));
        cds.FieldByName(u"Cantitate")->SetAsFloat(a.cantitate);
        cds.Post();
    }
    return cds.SaveToBytes();
}

// Days after the order date on which each station reads its elements.
int stationDay(int station) {
    // Entry 0 is only a filler so that a station's number is its index; stations outside 1 to 7
    // fall on day 15. The days do not rise with the station number: station 5 reads on day 7,
    // before station 4 on day 9.
    static const int days[] = {0, 1, 3, 5, 9, 7, 14, 10};
    return station >= 1 && station <= 7 ? days[station] : 15;
}

// Which stations read which elements: windows at cleaning, hardware and packing, frames at
// welding, bars at cutting, glazing units at glazing, accessories at their preparation.
const QList<int> kRouteFerestre{3, 4, 6};
// The order of the stations in a route is also the order of their columns and values in the
// insert, since both are built by walking the same list.
const QList<int> kRouteRame{2};
const QList<int> kRouteProfile{1};
const QList<int> kRouteTermopane{5};
const QList<int> kRouteAccesorii{7};

// Pads with a zero to two digits and does not shorten longer numbers, so callers keep to 0 to 99
// where the width of a code depends on it.
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Fills each year with orders computed from the order's number alone, with no random values, so
// the same options, day and operators give the same rows. Each year makes its tables, is skipped
// when it already has windows, and otherwise collects rows in one BulkInserter per table, flushed
// and committed every 250 orders. What would have happened after noon of the demo's day is left
// unread, unpacked or undelivered.
CreateReport SchemaCreator::fillDemoOrders(const DemoOptions& options) {
    CreateReport report;
    openServer(report);
    DbConnection& db = *m_db;
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    QList<int> years = options.years;
    // The order of the list counts as well as its content: the open disposition is made with the
    // last entry.
    if (years.isEmpty())
        years = {today.year() - 1, today.year()};
    const bool factory = options.size == DemoSize::Factory;
    // A positive ordersPerYear wins over the size; zero or a negative number falls back to 10000
    // orders for a factory and 3 otherwise.
    const int perYear = options.ordersPerYear > 0 ? options.ordersPerYear : (factory ? 10000 : 3);
    // Readings of today are those of the morning.
    const QDateTime now(today, QTime(12, 0));

    // A name missing from the description is an error and stops the fill, rather than leaving a
    // table quietly empty. The station count goes along because it decides which station columns
    // the element tables have.
    auto tableOf = [&](const char* name) -> const TableDef& {
        const TableDef* t = findTable(QLatin1String(name), m_stationCount);
        if (!t)
            throw EDoNotSendException(
                QStringLiteral("No table %1 in the description").arg(QLatin1String(name)));
        return *t;
    };
    auto qualified = [&](const char* name, int year, int period = 0) {
        return m_target.qualifiedName(tableOf(name), year, period);
    };

    // Operators of the factory floor: the demo's own and, at factory size, thirty more.
    const QString utilizatori = m_target.prefix(SchemaDatabase::Product) + QStringLiteral("Utilizatori");
    if (factory) {
        // A transaction of its own, finished before the orders start, so the operators stay even
        // when a later year fails. The rows are looked up by ID first, so a second run does not
        // add them again.
        db.startTransaction();
        try {
            for (int id = 5; id <= 34; ++id)
                insertIfMissing(
                    utilizatori, {QStringLiteral("ID")},
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("UserName"), QStringLiteral("op%1").arg(id, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("Nume"), QStringLiteral("Operator %1").arg(id)},
                     {QStringLiteral("Parola"), QStringLiteral("%1").arg(5000 + id)},
                     {QStringLiteral("PrefixLogin"), QStringLiteral("OP")}},
                    report);
            db.commit();
        } catch (...) {
            db.rollback();
            throw;
        }
    }
    QStringList operators;
    {
        // Users are taken in ID order so that operatorAt, which picks by index, chooses the same
        // people on each run. The user with ID 1 is left out of the readings.
        const DbResult r = db.query(QStringLiteral("SELECT UserName FROM ") + utilizatori +
                                    QStringLiteral(" WHERE ID > 1 ORDER BY ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            operators.append(r.value(i, u"UserName").toString());
    }
    // operatorAt divides by the number of operators, so the list must not be empty.
    if (operators.isEmpty())
        operators = {QStringLiteral("ion"), QStringLiteral("maria")};

    // Blobs shared by the windows of one type.
    QList<QByteArray> pngs, drawings, tabs;
    // The pictures and tables are made once per type and shared by all windows of that type,
    // instead of being drawn again for tens of thousands of windows. The three lists have the
    // index of windowTypes().
    for (const WindowType& t : windowTypes()) {
        pngs.append(windowPng(t));
        drawings.append(windowDrawingPng(t));
        tabs.append(accessoryTable(t));
    }
    const QByteArray sectionPng = profilePng();

    // Drops the stations this database has no columns for: with a station count of 5, the route 3,
    // 4, 6 becomes 3, 4. Packing and delivery are still worked out from station 6's day, whatever
    // the count.
    auto inRoute = [&](const QList<int>& route) {
        QList<int> r;
        for (int s : route)
            if (s <= m_stationCount)
                r.append(s);
        return r;
    };
    const QList<int> routeFer = inRoute(kRouteFerestre), routeRame = inRoute(kRouteRame),
                     routeProf = inRoute(kRouteProfile), routeTerm = inRoute(kRouteTermopane),
                     routeAcc = inRoute(kRouteAccesorii);
    // Appends the columns of each station of the route to the list. stationValues adds its values
    // in the same order, always after the table's own columns, so both must be called with the
    // same route.
    auto withStations = [](QStringList c, const QList<int>& route) {
        for (int s : route)
            c += stationColumnNames(s);
        return c;
    };

    // These 18 names are matched by position with the list that the base lambda returns; a column
    // added, removed or moved here needs the same change there. The same holds for each list below
    // and the rows added under it.
    const QStringList colsBase = names(
        {"IDUnicOferta", "CodUnicOferta", "CodUnicElement", "PrimulCodUnicElement", "Denumire", "NumeFisier",
         "CodCicluProd", "Data", "TaraLivrare", "SerieProfile", "Culoare", "NrDispLivrare", "DataLivrare",
         "LivrarePeFer", "Locatie", "DataLocatie", "Locatie_user", "LocatiiTrecute"});
    const QStringList colsFer =
        withStations(colsBase + names({"CodBare", "NumeFisFerestre2", "CodUnicComanda", "NrFer",
                                       "NrBucataFereastra", "NrBucatiTotal", "NrFisiereCNC", "Defect_user",
                                       "Defect_data", "Defect_info", "Defect_statie"}),
                     routeFer);
    const QStringList colsAcc =
        withStations(colsBase + names({"CodBare", "NumeFisAccesorii2", "Cod", "Cantitate", "UM",
                                       "CodUnicElementFereastra", "NrBucata", "NrBucatiTotal"}),
                     routeAcc);
    const QStringList colsTerm = withStations(
        colsBase + names({"CodBare", "Compozitie", "NrTermopan", "Latime", "Inaltime"}), routeTerm);
    const QStringList colsRame = withStations(
        colsBase + names({"NrRama", "NrFer", "NrBucataFereastra", "Latime", "Inaltime"}), routeRame);
    const QStringList colsProf =
        withStations(colsBase + names({"CodUnicElementFereastra", "IDUnicProfil", "NrRama", "NrUnicProfil",
                                       "NrFisierCNC", "TipProfilSimplu", "TipProfilSimpluDupaUtilizare",
                                       "Cod", "CodCuloare", "Lungime", "Unghi1", "Unghi2"}),
                     routeProf);
    const QStringList colsProfile =
        names({"IDUnicOferta", "CodUnicElement", "NrRama", "NrFisierCNC", "NrOpti", "NrUnicProfil",
               "IDUnicProfil", "CodBare", "NumeFisProfile2", "Cod", "Lungime"});
    const QStringList colsProfile2 = names({"CodBare", "Text3", "Text6", "Img1", "Tab3"});
    const QStringList colsFer2 =
        names({"IDUnicOferta", "CodUnicElement", "Img1", "Doc1", "Doc2", "Text1", "Text6"});
    const QStringList colsAcc2 = names({"IDUnicOferta", "CodUnicElement", "Text1"});
    const QStringList colsConsum =
        names({"IDUnicOferta", "PrimulCodUnicElement", "NrRama", "Cod_Mag", "Denumire", "MinuteNormareTotal",
               "NrBucTotalElement", "PretCuTaxe"});
    const QStringList colsLog =
        names({"Data", "AppName", "UserName", "UserNameSecundar", "CodUnicOferta", "IDUnicOferta", "Obiect",
               "CodBare", "Actiune", "Msg", "MsgColor", "MemoryUsedKB", "Text", "ProcessId", "ComputerName",
               "Statie", "Locatie", "Post"});
    const QStringList colsOferte =
        names({"IDUnicOferta",   "CodUnicOferta",    "NrOferta",          "Nume",
               "NumeFisier",     "CodClient",        "IDUnicClient",      "CreatDe",
               "InregistratDe",  "DataCreare",       "DataInregistrare",  "DataModificare",
               "DataLivrare",    "CreatIn",          "TotalFerestreUsi",  "TotalRame",
               "TaraLivrare",    "OrasLivrare",      "SerieProfile",      "Culoare",
               "ComandaFerma",   "DataComandaFerma", "TrecutInProductie", "DataTrecutInProd",
               "CodIntern",      "NrFisiereCNC",     "CoduriCicluProd",   "CoduriUniceComanda",
               "TotalSuprafata", "TotalPret",        "NrDispLivrare"});

    // PostgreSQL then confirms a commit without waiting for its log to reach the disk, which makes
    // the many commits cheap. A server crash could lose the last of them but would not leave the
    // data inconsistent.
    if (db.serverType() == ServerType::PostgreSQL)
        db.exec(QStringLiteral("SET synchronous_commit TO off")); // this session's demo rows only

    for (int year : years) {
        if (year > today.year()) {
            report.notes.append(QStringLiteral("no demo orders for %1: after the demo's day").arg(year));
            continue;
        }
        // The yearly tables are made before the transaction starts, also those that may get no
        // rows. The weekly and monthly ones are made on demand by periodTable.
        for (const char* t : {"ferestre", "accesorii", "termopane", "rame", "profileunice", "profile",
                              "consumelement", "log", "Oferte", "Oferte2"})
            ensureTable(tableOf(t), year, 0, report);
        // A single window row is enough for the year to count as filled, and the whole year is
        // then left as it is; otherwise a second run would repeat the same order codes.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + qualified("ferestre", year)).toLongLong() >
            0) {
            report.notes.append(QStringLiteral("the orders of %1 are already there").arg(year));
            continue;
        }
        // In the current year the first order must not fall after today: on 1 January it moves
        // from the 2nd to the 1st, and the span becomes 0.
        const QDate first =
            year < today.year() ? QDate(year, 1, 2) : QDate(year, 1, std::min(2, today.day()));
        const QDate last = year < today.year() ? QDate(year, 12, 23) : today;
        const qint64 span = std::max<qint64>(0, first.daysTo(last));
        const QString yy = two(year % 100);

        std::map<QString, std::unique_ptr<BulkInserter>> inserters;
        // Gives the table's inserter, made at its first use. The column list counts only on that
        // first call and is ignored later, so all callers of one table must pass the same list.
        // The map belongs to the year and is dropped with it, so everything has to be flushed
        // before the pass ends.
        auto out = [&](const QString& table, const QStringList& columns) -> BulkInserter& {
            auto& slot = inserters[table];
            if (!slot)
                slot = std::make_unique<BulkInserter>(db, table, columns);
            return *slot;
        };
        QSet<QString> periodTables;
        // Makes a period table the first time it is needed and remembers it, so ensureTable does
        // not run again for each order. Year times 100 plus period keeps the keys apart, as a week
        // is at most 53: week 7 of 2025 gives 202507.
        auto periodTable = [&](const char* name, int y, int p) {
            const QString key = QLatin1String(name) + QString::number(y * 100 + p);
            if (!periodTables.contains(key)) {
                ensureTable(tableOf(name), y, p, report);
                periodTables.insert(key);
            }
            return qualified(name, y, p);
        };
        // Writes the tables in the order of their names, not in the order the rows were added, so
        // no table may depend on another being written first within a batch.
        auto flushAll = [&] {
            for (auto& [name, ins] : inserters)
                ins->flush();
        };
        const QString ferT = qualified("ferestre", year), accT = qualified("accesorii", year),
                      termT = qualified("termopane", year), rameT = qualified("rame", year),
                      profT = qualified("profileunice", year), barT = qualified("profile", year),
                      consT = qualified("consumelement", year), ofT = qualified("Oferte", year),
                      of2T = qualified("Oferte2", year);
        const QString idUnicT = m_target.prefix(SchemaDatabase::Product) + QStringLiteral("IDUnicOferta");
        const QString dispT = m_target.prefix(SchemaDatabase::Product) + QStringLiteral("DispLivrare");
        const QString transT = m_target.prefix(SchemaDatabase::Product) + QStringLiteral("Transporturi");

        // Unique profiles are numbered within a cycle; the impossible lastCycle of -1 makes the
        // first order open one.
        int nrUnicProfil = 0;
        int lastCycle = -1;
        QSet<int> dispositions;
        db.startTransaction();
        try {
            for (int i = 1; i <= perYear; ++i) {
                // Spreads the orders evenly from the first day to the last: with 3 orders over 355
                // days they fall on day 0, 177 and 355. A single order takes the first day, which
                // also avoids a division by zero. Dates never go back as i rises.
                const QDate date = first.addDays(perYear > 1 ? span * (i - 1) / (perYear - 1) : 0);
                const QDateTime orderDt(date, QTime(9, 0));
                const QDateTime prodDt(date.addDays(1), QTime(6, 0));
                // Order 1 of 2025 becomes 202500001. The five digits leave room for 99999 orders
                // before the codes run into those of the next year.
                const int codUnicOferta = year * 100000 + i;
                const QString idUnic = QStringLiteral("%1%2%3-%4")
                                           .arg(year)
                                           .arg(two(date.month()), two(date.day()))
                                           .arg(i, 5, 10, QLatin1Char('0'));
                const QString orderNo = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                const QString numeFisier = QStringLiteral("CMD-%1-%2").arg(year).arg(orderNo);
                // 25 orders share a cycle: orders 1 to 25 of 2025 are in 2025001, order 26 opens
                // 2025002. The numbers stay within the year's thousand up to 24975 orders a year.
                const int cycleNo = (i - 1) / 25 + 1;
                const int cycle = year * 1000 + cycleNo;
                if (cycle != lastCycle) {
                    lastCycle = cycle;
                    nrUnicProfil = 0;
                    // The cycle's optimisation, with its cutting report, in the month's table.
                    const QString optT = periodTable("Optimizari", date.year(), date.month());
                    // This report is the text of the cutting report and hides the function's own
                    // report until the end of the block.
                    const QByteArray report = QStringLiteral("Optimizare %1, ciclu %2\r\nBare: 6500 mm\r\n")
                                                  .arg(cycle)
                                                  .arg(cycleNo)
                                                  .toUtf8();
                    out(optT, names({"NrOpti", "NrFisierCNC", "DataCreare", "Opti_NDR"}))
                        .add({cycle, cycle, orderDt,
                              writeSingleEntryZip(QStringLiteral("Opti_%1.ndr").arg(cycle), report)});
                }
                // The weekly tables go by the ISO week of the production day, whose year can
                // differ from the calendar's: an order of 2 January 2021 goes into production on
                // the 3rd, which is in week 53 of 2020.
                const auto [weekYear, week] = isoWeekOf(prodDt.date());
                // The bare table names are stored in the element and code rows to say which weekly
                // table holds the details; the qualified names below are only for the inserts.
                const QString fer2Name = physicalName(tableOf("ferestre2"), weekYear, week);
                const QString acc2Name = physicalName(tableOf("accesorii2"), weekYear, week);
                const QString prof2Name = physicalName(tableOf("profile2"), weekYear, week);
                const QString fer2T = periodTable("ferestre2", weekYear, week);
                const QString acc2T = periodTable("accesorii2", weekYear, week);
                const QString prof2T = periodTable("profile2", weekYear, week);

                // A reading of station s, when it has happened by the demo's day.
                auto readAt = [&](int s) -> std::optional<QDateTime> {
                    // Hours lie between 7 and 14 and vary with order and station, without chance:
                    // order 1 at station 3 is read at 11:34, five days after the order date. All
                    // elements of an order share the reading time of a station.
                    const QDateTime t(date.addDays(stationDay(s)),
                                      QTime(7 + (i + s) % 8, (i * 13 + s * 7) % 60));
                    if (t > now)
                        return std::nullopt;
                    return t;
                };
                auto operatorAt = [&](int s) { return operators[(i * 7 + s) % operators.size()]; };
                // Gives four values for each station: operator, second operator, time and place. A
                // reading still to come has "NO" twice and two nulls. A second operator appears
                // only at station 2 of every tenth order, and only where the caller asks for it,
                // as the frames do.
                auto stationValues = [&](const QList<int>& route, bool second) {
                    QVariantList v;
                    for (int s : route) {
                        const auto t = readAt(s);
                        if (t) {
                            const QString sec = second && s == 2 && i % 10 == 0
                                                    ? operators[(i + 1) % operators.size()]
                                                    : QStringLiteral("NO");
                            v << operatorAt(s) << sec << *t << QStringLiteral("HALA1-P%1").arg(s);
                        } else {
                            v << QStringLiteral("NO") << QStringLiteral("NO") << QVariant() << QVariant();
                        }
                    }
                    return v;
                };
                const bool packed = readAt(6).has_value();
                // Day 20 comes after the latest station day, so a delivered order has always been
                // packed, and its rack can be given as its past location.
                const QDateTime deliveredAt(date.addDays(20), QTime(10, 0));
                const bool delivered = deliveredAt <= now;
                // Ten orders share a disposition and its transport: orders 1 to 10 of 2025 get
                // 250001 and TR25-0001, order 11 gets 250002 and TR25-0002.
                const int dispNo = (year % 100) * 10000 + (i - 1) / 10 + 1;
                const QString transport =
                    QStringLiteral("TR%1-%2").arg(yy).arg((i - 1) / 10 + 1, 4, 10, QLatin1Char('0'));
                // Written by the first delivered order of the ten, with that order's dates; the
                // others only refer to the number. Orders not yet delivered write no disposition,
                // so a number may be computed here and never stored.
                if (delivered && !dispositions.contains(dispNo)) {
                    dispositions.insert(dispNo);
                    out(transT, names({"CodTransport", "Denumire", "NrAuto", "Sofer", "Data"}))
                        .add({transport, QStringLiteral("Transport %1").arg(transport),
                              QStringLiteral("TM-%1-ZRO").arg(dispNo % 100, 2, 10, QLatin1Char('0')),
                              QStringLiteral("Șofer %1").arg(dispNo % 7 + 1), deliveredAt});
                    out(dispT,
                        names({"Numar", "Creat", "CreatIn", "CreatDe", "Grupa", "Livrat", "CodTransport"}))
                        .add({dispNo, orderDt, date.year() * 10000 + date.month() * 100 + date.day(),
                              QStringLiteral("livrare"), dispNo / 10, deliveredAt, transport});
                }
                // Location: the transport once delivered, a rack once packed.
                const QString rack = QStringLiteral("R%1-%2").arg(i % 12 + 1).arg(two(i % 20 + 1));
                // Delivered is tested first because a delivered order is also packed. Taking the
                // value of readAt(6) below is allowed only because packed has already shown that
                // there is one.
                const QVariant locatie = delivered ? QVariant(transport)
                                         : packed  ? QVariant(rack)
                                                   : QVariant();
                const QVariant dataLocatie = delivered ? QVariant(deliveredAt)
                                             : packed  ? QVariant(*readAt(6))
                                                       : QVariant();
                const QVariant locatieUser = delivered ? QVariant(QStringLiteral("livrare"))
                                             : packed  ? QVariant(operatorAt(6))
                                                       : QVariant();
                const QVariant locatiiTrecute = delivered ? QVariant(rack) : QVariant();
                // Builds the values shared by the element tables, in the order of colsBase. For
                // windows, frames, bars and glazing units both element numbers are the window's;
                // an accessory has its own number as element and the window's as primul.
                auto base = [&](int element, int primul, const QString& denumire, bool livrarePeFer) {
                    return QVariantList{idUnic,
                                        codUnicOferta,
                                        element,
                                        primul,
                                        denumire,
                                        numeFisier,
                                        cycle,
                                        prodDt,
                                        QStringLiteral("România"),
                                        QStringLiteral("Gealan S9000"),
                                        i % 5 == 0 ? QStringLiteral("Stejar auriu") : QStringLiteral("Alb"),
                                        delivered ? QVariant(dispNo) : QVariant(),
                                        delivered ? QVariant(deliveredAt) : QVariant(),
                                        livrarePeFer ? QVariant(QStringLiteral("X")) : QVariant(),
                                        locatie,
                                        dataLocatie,
                                        locatieUser,
                                        locatiiTrecute};
                };

                // At factory size an order has 1 to 5 windows depending on its number, 3 for order
                // 1 for example; the small demo has 3 in each.
                const int windows = factory ? 1 + (i * 7) % 5 : 3;
                // Accessories count on from 1001 through the whole order, so their element numbers
                // cannot meet those of the windows, which start at 1.
                int accElement = 1000;
                int totalRame = 0;
                double suprafata = 0;
                for (int w = 1; w <= windows; ++w) {
                    // Neighbouring windows take neighbouring types, so an order of four or more
                    // windows has each type at least once. Order 1 starts with index 0, the fixed
                    // window.
                    const int typeIndex = (i * 3 + w) % static_cast<int>(windowTypes().size());
                    const WindowType& type = windowTypes()[typeIndex];
                    const QString denumire = QString::fromUtf8(type.denumire);
                    const QList<Bar> bars = barsOf(type);
                    // Year, order and window with fixed widths: window 1 of order 1 in 2025 is
                    // 250000101, its own code 250000101000 and its first bar 250000101001.
                    const QString elem = yy + orderNo + two(w);
                    // The window's own code, apart from its bars' codes (001 on), with a code row
                    // that names no frame and no unique profile: a window scan reads the window.
                    const QString codFer = elem + QStringLiteral("000");
                    suprafata += type.latime * type.inaltime / 1e6;

                    // The window, with a defect now and then where cleaning found one.
                    QVariantList fer = base(w, w, denumire, false);
                    const auto cleaned = readAt(3);
                    // Needs a reading at station 3, so the dereference of cleaned below is valid.
                    // Window 1 of order 25 is a hit, as 31 x 25 + 1 = 776 = 8 x 97. Three orders
                    // of three windows reach 96 at most, so the default small demo has no defects.
                    const bool defect = cleaned && (i * 31 + w) % 97 == 0;
                    fer << codFer << fer2Name << codUnicOferta << w << 1 << 1 << 1
                        << (defect ? QVariant(operatorAt(3)) : QVariant())
                        << (defect ? QVariant(*cleaned) : QVariant())
                        << (defect ? QVariant(QStringLiteral("Zgârietură")) : QVariant())
                        << (defect ? QVariant(QStringLiteral("HALA1-P3")) : QVariant());
                    fer += stationValues(routeFer, false);
                    out(ferT, colsFer).add(fer);
                    // Each code that can be scanned gets a row here, which names the weekly table,
                    // and a row with the same code in that table. Bars, glazing units and
                    // accessories below keep the same pair, even where the second row holds
                    // nothing but the code.
                    out(barT, colsProfile)
                        .add({idUnic, w, QVariant(), cycle, cycle, QVariant(), QVariant(), codFer, prof2Name,
                              QStringLiteral("FER"), QVariant()});
                    // The row the station reads for the window's own code: its first picture is
                    // the window's, so "Imagine 1" shows it as "Imagine 2" does.
                    out(prof2T, colsProfile2)
                        .add({codFer, QVariant(), QVariant(), pngs[typeIndex], QVariant()});
                    out(fer2T, colsFer2)
                        .add({idUnic, w, pngs[typeIndex], drawings[typeIndex], pngs[typeIndex],
                              QStringLiteral("%1 %2x%3 mm").arg(denumire).arg(type.latime).arg(type.inaltime),
                              QStringLiteral("Rastel %1").arg(rack)});

                    // The window's readings in the log of the year they were made.
                    for (int s : routeFer) {
                        const auto t = readAt(s);
                        if (!t)
                            continue;
                        // A reading goes into the log of its own year if that year is being
                        // filled, otherwise into the order's year: packing of an order of 23
                        // December falls on 6 January. periodTable makes that next log early, and
                        // the test for an already filled year looks at the windows, not at the
                        // log.
                        const int logYear = years.contains(t->date().year()) ? t->date().year() : year;
                        const QString logT = periodTable("log", logYear, 0);
                        out(logT, colsLog)
                            .add({*t, QStringLiteral("ZROrvell_Client"), operatorAt(s), QStringLiteral("NO"),
                                  codUnicOferta, idUnic, denumire + QStringLiteral(" (1)"), codFer,
                                  QStringLiteral("InregistreazaCitirea"), QStringLiteral("OK"), QString(),
                                  48000, QStringLiteral("Statie=HALA1-P%1, Locatie=, Post=%1").arg(s),
                                  qint64(4000 + s), QStringLiteral("HALA1-P%1").arg(s),
                                  QStringLiteral("HALA1-P%1").arg(s), QString(), s});
                    }

                    // Frames: the window's frame and its sashes.
                    for (int r = 0; r <= type.sashes; ++r) {
                        // Number 0 is the frame and the sashes count from 1, the same numbers
                        // barsOf gives its bars, so bars and frames can be matched by window and
                        // NrRama.
                        QVariantList rama =
                            base(w, w, r == 0 ? QStringLiteral("Toc") : QStringLiteral("Cercevea %1").arg(r),
                                 false);
                        // Every frame row carries the outer size of the window, the sash rows too.
                        rama << r << w << 1 << type.latime << type.inaltime;
                        rama += stationValues(routeRame, true);
                        out(rameT, colsRame).add(rama);
                        ++totalRame;
                        out(consT, colsConsum)
                            .add({idUnic, w, r, QStringLiteral("MAN-SUD"), QStringLiteral("Sudură ramă"), 4.0,
                                  1, 1.2});
                    }

                    // Bars: unique profiles with their bar codes and documents.
                    for (int b = 0; b < bars.size(); ++b) {
                        const Bar& bar = bars[b];
                        // Runs on across windows and orders until the cycle changes, while b + 1
                        // starts again with each window; the rows below store both.
                        ++nrUnicProfil;
                        const QString code = elem + QStringLiteral("%1").arg(b + 1, 3, 10, QLatin1Char('0'));
                        QVariantList p = base(w, w, QString::fromUtf8(bar.denumire), false);
                        p << w << b + 1 << bar.nrRama << nrUnicProfil << cycle << 1 << bar.tipUtilizare
                          << QLatin1String(bar.cod) << QStringLiteral("ALB") << bar.lungime << 45.0 << 45.0;
                        p += stationValues(routeProf, false);
                        out(profT, colsProf).add(p);
                        out(barT, colsProfile)
                            .add({idUnic, w, bar.nrRama, cycle, cycle, nrUnicProfil, b + 1, code, prof2Name,
                                  QLatin1String(bar.cod), bar.lungime});
                        // Only bars of a sash get the first text, and only the window's first bar
                        // carries the accessories table, so the table is stored once per window
                        // and not with each bar.
                        out(prof2T, colsProfile2)
                            .add({code, bar.nrRama > 0 ? QVariant(QStringLiteral("1050")) : QVariant(),
                                  QStringLiteral("S%1").arg(cycleNo % 30 + 1), sectionPng,
                                  b == 0 ? QVariant(tabs[typeIndex]) : QVariant()});
                    }
                    // Work on the whole window names no frame. The minutes grow with the window:
                    // 13 bars and two sashes give 19.5 for cutting and 29 for the fittings.
                    out(consT, colsConsum)
                        .add({idUnic, w, QVariant(), QStringLiteral("MAN-DEB"), QStringLiteral("Debitare"),
                              1.5 * bars.size(), 1, 1.2});
                    out(consT, colsConsum)
                        .add({idUnic, w, QVariant(), QStringLiteral("MAN-FER"),
                              QStringLiteral("Montaj feronerie"), 5.0 + 12.0 * type.sashes, 1, 1.2});

                    // Glazing units: one per sash (one for a fixed window); code "T" + ... + unit.
                    for (int g = 1; g <= std::max(1, type.sashes); ++g) {
                        // The leading T keeps the code apart from the bar's with the same digits:
                        // unit 1 of the window is T250000101001, its first bar 250000101001.
                        const QString code = QStringLiteral("T") + elem + QStringLiteral("0") + two(g);
                        QVariantList term = base(w, w, QStringLiteral("Termopan %1").arg(g), false);
                        // The width is divided in whole millimetres among the sashes: 1400 x 1400
                        // with two sashes gives units of 580 x 1220, and the fixed window of 800 x
                        // 1000 one of 680 x 820.
                        term << code << QStringLiteral("4-16-4 Low-E") << g
                             << type.latime / std::max(1, type.sashes) - 120 << type.inaltime - 180;
                        term += stationValues(routeTerm, false);
                        out(termT, colsTerm).add(term);
                        out(barT, colsProfile)
                            .add({idUnic, w, QVariant(), cycle, cycle, QVariant(), QVariant(), code,
                                  prof2Name, QStringLiteral("TERMOPAN"), QVariant()});
                        out(prof2T, colsProfile2).add({code, QVariant(), QVariant(), QVariant(), QVariant()});
                    }

                    // Accessories, each an element of its own tied to the window.
                    for (const Accessory& a : type.accessories) {
                        ++accElement;
                        // The window is not part of this code; the counter running through the
                        // whole order keeps it unique. The first accessory of order 1 in 2025 is
                        // 2500001A0001.
                        const QString code =
                            yy + orderNo +
                            QStringLiteral("A%1").arg(accElement - 1000, 4, 10, QLatin1Char('0'));
                        QVariantList acc = base(accElement, w, QString::fromUtf8(a.denumire), a.livrarePeFer);
                        acc << code << acc2Name << QLatin1String(a.cod) << a.cantitate << QLatin1String(a.um)
                            << w << 1 << 1;
                        acc += stationValues(routeAcc, false);
                        out(accT, colsAcc).add(acc);
                        out(acc2T, colsAcc2)
                            .add({idUnic, accElement,
                                  QStringLiteral("%1 x %2 %3")
                                      .arg(QString::fromUtf8(a.denumire))
                                      .arg(a.cantitate)
                                      .arg(QLatin1String(a.um))});
                        out(barT, colsProfile)
                            .add({idUnic, accElement, QVariant(), cycle, cycle, QVariant(), QVariant(), code,
                                  prof2Name, QLatin1String(a.cod), QVariant()});
                        out(prof2T, colsProfile2).add({code, QVariant(), QVariant(), QVariant(), QVariant()});
                    }
                }
                // The order's accessories code: every accessory of the order at once.
                const QString accAll = yy + orderNo + QStringLiteral("0ACC0");
                out(barT, colsProfile)
                    .add({idUnic, 0, QVariant(), cycle, cycle, QVariant(), QVariant(), accAll, prof2Name,
                          QStringLiteral("ACC"), QVariant()});
                out(prof2T, colsProfile2).add({accAll, QVariant(), QVariant(), QVariant(), QVariant()});

                // The order in the design program's tables and in the product's order list.
                const int client = (i % 3) + 1;
                // The delivery date is written here for every order, as a planned date if it lies
                // ahead, while the element rows get one only once delivered. The disposition
                // number stays null until then in both.
                out(ofT, colsOferte)
                    .add({idUnic,
                          codUnicOferta,
                          i,
                          QStringLiteral("Comanda %1 / %2").arg(orderNo).arg(year),
                          numeFisier,
                          client,
                          QStringLiteral("CL%1").arg(client, 4, 10, QLatin1Char('0')),
                          QStringLiteral("birou"),
                          QStringLiteral("birou"),
                          orderDt.addDays(-3),
                          orderDt,
                          orderDt,
                          deliveredAt,
                          date.year() * 10000 + date.month() * 100 + date.day(),
                          windows,
                          totalRame,
                          QStringLiteral("România"),
                          QStringLiteral("Timișoara"),
                          QStringLiteral("Gealan S9000"),
                          QStringLiteral("Alb"),
                          QStringLiteral("X"),
                          orderDt,
                          QStringLiteral("X"),
                          prodDt,
                          QStringLiteral("CI-%1-%2").arg(yy, orderNo),
                          1,
                          QString::number(cycle),
                          QString::number(codUnicOferta),
                          suprafata,
                          850.0 * windows + 0.5 * i,
                          delivered ? QVariant(QString::number(dispNo)) : QVariant()});
                out(of2T, names({"IDUnicOferta"})).add({idUnic});
                out(idUnicT, names({"IDUnicOferta", "ExportQVXBrovax"})).add({idUnic, 0});

                // Flush comes before commit, or the pending rows would fall into the next
                // transaction and split an order between the two. Committing every 250 orders
                // keeps transactions short; a later failure undoes only the orders since the last
                // commit.
                if (i % 250 == 0) {
                    flushAll();
                    db.commit();
                    db.startTransaction();
                }
            }
            if (year == years.last()) {
                // One open disposition, in no group, that takes its elements from the device: a
                // newcomer chooses it on the scanner and loads the orders not yet delivered.
                const int openNo = dispositions.isEmpty()
                                       ? (year % 100) * 10000 + 1
                                       : *std::max_element(dispositions.begin(), dispositions.end()) + 1;
                // The number follows the highest disposition written for this year, or is the
                // year's first when there is none: after 250001 to 250003 it is 250004, with
                // transport TR25-0004.
                const QString transport =
                    QStringLiteral("TR%1-%2").arg(yy).arg(openNo % 10000, 4, 10, QLatin1Char('0'));
                out(transT, names({"CodTransport", "Denumire", "NrAuto", "Sofer", "Data"}))
                    .add({transport, QStringLiteral("Transport %1").arg(transport),
                          QStringLiteral("TM-99-ZRO"), QStringLiteral("Șofer 1"), now});
                // Written out first so that the transport is in its table before the disposition
                // that names it. The disposition itself is inserted directly because its columns
                // differ from the list its table's inserter was made with.
                flushAll();
                db.exec(QStringLiteral("INSERT INTO ") + dispT +
                            QStringLiteral(
                                " (Numar, Creat, CreatIn, CreatDe, Grupa, CodTransport, AddFromDevice, "
                                "Observatii) VALUES (:n, :c, :ci, 'livrare', NULL, :t, 'X', :o)"),
                        {{QStringLiteral("n"), openNo},
                         {QStringLiteral("c"), now},
                         {QStringLiteral("ci"), today.year() * 10000 + today.month() * 100 + today.day()},
                         {QStringLiteral("t"), transport},
                         {QStringLiteral("o"), QStringLiteral("Deschisă: încărcați de pe scaner")}});
            }
            // Sends the incomplete batches left in each inserter; without it the orders since the
            // last flush would be missing although the commit succeeds.
            flushAll();
            db.commit();
        } catch (...) {
            // Goes back to the last commit and passes the error on, so the remaining years are not
            // started.
            db.rollback();
            throw;
        }
        // Added only after the year's last commit, so a failed year counts nothing. Rows inserted
        // directly, such as the open disposition, are not included.
        for (const auto& [name, ins] : inserters)
            report.rowsInserted += static_cast<int>(ins->inserted());
    }
    return report;
}

namespace {

// Creates the tables, then the settings, then the orders. The settings come before the orders
// because fillDemoOrders reads its operators from the users table.
CreateReport fillAll(SchemaCreator& creator, const QDate& today) {
    const QDate day = today.isValid() ? today : QDate::currentDate();
    CreateReport r = creator.create({day.year() - 1, day.year()});
    const CreateReport settings = creator.fillDemoSmall(LoginKey{});
    DemoOptions o;
    // The day is settled once and handed on, so the tables and the orders agree on the two years
    // even if midnight passes during the run. Size and years keep their defaults, and
    // fillDemoOrders then picks the same two years as create was given.
    o.today = day;
    const CreateReport orders = creator.fillDemoOrders(o);
    // Adds the counts of both fills to those of the creation and appends their notes in the order
    // the steps ran, so the caller gets one report for all three.
    for (const CreateReport* x : {&settings, &orders}) {
        r.containersCreated += x->containersCreated;
        r.tablesCreated += x->tablesCreated;
        r.columnsAdded += x->columnsAdded;
        r.indexesCreated += x->indexesCreated;
        r.rowsInserted += x->rowsInserted;
        r.rowsUpdated += x->rowsUpdated;
        r.notes += x->notes;
    }
    return r;
}

} // namespace

// Works on the caller's connection, which must stay valid until the call returns. An invalid date
// stands for the current day.
CreateReport createDemoDatabase(DbConnection& db, const QString& mainDatabase, int stationCount,
                                const QDate& today) {
    SchemaCreator creator(db, mainDatabase, stationCount);
    return fillAll(creator, today);
}

// Differs from the overload above only in how the creator is made; the steps and the report are
// the same.
CreateReport createDemoDatabase(const ConnectionSettings& server, int stationCount, const QDate& today) {
    SchemaCreator creator(server, stationCount);
    return fillAll(creator, today);
}

} // namespace zr::schema
