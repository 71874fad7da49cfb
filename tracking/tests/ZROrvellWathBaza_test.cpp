// The tracking summaries without a server: column names, labels, final lists, shares done and
// the drawings through the recording canvas.
#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "foundation/tests/support/Conexiune.h"
#include "graphics/tests/support/LoggingCanvas.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "tracking/ZROrvellWathBaza.h"
#include "translation/TZRTrsEngineV2.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

using W = TZROrvellWathBaza;

// The number is what follows the known prefix, in any case. A name without such a prefix gives 0,
// which also holds for "Post3", a window column and not a final one. A known prefix followed by
// something that is not a number throws, so a caller must not take 0 as the only sign of failure.
TEST(WathBazaNume, StationOfAFinalColumn) {
    const struct {
        const char* camp;
        int post;
    } cazuri[] = {{"FinalFer3", 3},      {"finalacc12", 12}, {"FinalTerm5", 5}, {"FINALRAME7", 7},
                  {"FinalPrUnic10", 10}, {"Obs", 0},         {"Post3", 0}};
    for (const auto& c : cazuri)
        EXPECT_EQ(W::NrPostDinCampFinal(QLatin1String(c.camp)), c.post) << c.camp;
    EXPECT_THROW(W::NrPostDinCampFinal(QStringLiteral("FinalFerX")), EConvertError);
}

TEST(WathBazaNume, StationOfAWindowsColumnAndWindowLabels) {
    // Here the digits directly after "Post" count and the rest of the name is ignored, so Post3
    // and Post3Data give the same station. No digits give 0 without an exception, unlike with the
    // final columns.
    const struct {
        const char* camp;
        int post;
    } coloane[] = {{"Post3", 3}, {"post12Data", 12}, {"Post3Data", 3},
                   {"Post", 0},  {"Posturi", 0},     {"Obs3", 0}};
    for (const auto& c : coloane)
        EXPECT_EQ(W::NrPostDinNumeColoana(QLatin1String(c.camp)), c.post) << c.camp;
    const QString den = QStringLiteral("Ușă garaj");
    // Below 1000 the number is the window itself. From 1000 on it is split into thousands and
    // remainder: 12034 gives 12 and 34, so P12-F34. From 1000000 to 1999999 the element's own name
    // is the label, and from 2000000 on the label is empty.
    const struct {
        int nrFer;
        QString eticheta;
    } etichete[] = {{999, QStringLiteral("F999")},
                    {1000, QStringLiteral("P1-F0")},
                    {12034, QStringLiteral("P12-F34")},
                    {1000000, den},
                    {1999999, den},
                    {2000000, QString()}};
    for (const auto& e : etichete)
        EXPECT_EQ(W::EticheteFereastra(e.nrFer, den, QStringLiteral("F"), QStringLiteral("P")), e.eticheta)
            << e.nrFer;
}

TEST(WathBazaNume, FinalListsKeepOnlyStationNumbersOnce) {
    // The highest station number is shared by the whole process, so the old value is kept and put
    // back at the end. With 20 as the limit the list below can test both sides of it.
    const int vechi = NrMaxPosturi.exchange(20);
    QStringList l;
    // Both kinds of line end are accepted and blanks around a number are trimmed. 0 lies below the
    // range, 21 above it, "abc" is no number and the second 3 is a duplicate, so 3, 5 and 20
    // remain in the order of their first appearance.
    W::SeteazaListaCampuriFinaleDinMemo(l, QStringLiteral("3\r\n0\n\nabc\n21\n3\n 5 \n20"));
    EXPECT_EQ(l, (QStringList{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("20")}));
    NrMaxPosturi = vechi;
}

TEST(WathBazaSql, RowLimitIsTopInEachSelectOnSqlServerAndOneLimitElsewhere) {
    // One entry per year: table, year and condition. The second has no condition, which shows that
    // the WHERE line is then missing and not empty.
    const QList<W::TSelectOferte> ani{
        {QStringLiteral("Oferte_2025"), 2025, QStringLiteral("(CreatIn>=:CreatIn)")},
        {QStringLiteral("Oferte_2026"), 2026, QString()}};
    // On SQL Server the limit applies to each year by itself, so two years with 50 rows each can
    // return up to 100. The year is added as a literal, since after UNION ALL nothing else would
    // tell which table a row came from.
    const QStringList ss = W::SqlOferte(ServerType::SQLServer, QStringLiteral("O.Nume"), ani, 50);
    EXPECT_EQ(ss,
              (QStringList{QStringLiteral("SELECT TOP (50)"),
                           QStringLiteral("O.Nume, O.IDUnicOferta, '2025' AS TableYear"),
                           QStringLiteral("FROM Oferte_2025 O"), QStringLiteral("WHERE (CreatIn>=:CreatIn)"),
                           QStringLiteral("UNION ALL"), QStringLiteral("SELECT TOP (50)"),
                           QStringLiteral("O.Nume, O.IDUnicOferta, '2026' AS TableYear"),
                           QStringLiteral("FROM Oferte_2026 O")}));
    // Here the single LIMIT stands after the last select and bounds the whole union, so the same
    // 50 covers both years together.
    for (ServerType t : {ServerType::PostgreSQL, ServerType::MySQL}) {
        const QStringList s = W::SqlOferte(t, QStringLiteral("O.Nume"), ani, 50);
        EXPECT_EQ(s.count(QStringLiteral("SELECT")), 2);
        EXPECT_EQ(s.last(), QStringLiteral("LIMIT 50"));
        // A limit of 0 means no limit and must not turn into LIMIT 0, which would return no rows.
        EXPECT_FALSE(
            W::SqlOferte(t, QStringLiteral("O.Nume"), ani, 0).join(u' ').contains(QStringLiteral("LIMIT")));
    }
    EXPECT_FALSE(W::SqlOferte(ServerType::SQLServer, QStringLiteral("O.Nume"), ani, 0)
                     .join(u' ')
                     .contains(QStringLiteral("TOP")));
    // Without any year there is no table to read, and the result is an empty list, not a lone
    // LIMIT line.
    EXPECT_TRUE(W::SqlOferte(ServerType::PostgreSQL, QStringLiteral("O.Nume"), {}, 50).isEmpty());
}

// ---- an engine over a core whose server is down, with tables filled by the test -----------

class WathBazaFaraServer : public ::testing::Test {
protected:
    // The directories are declared before the core and the engine, so they outlive both even if
    // TearDown did not run.
    QTemporaryDir reg, prog;
    // The registry root as it was before the test, with a null array for "not set".
    QByteArray vechi;
    QStringList mesaje;
    std::unique_ptr<TDataModuleOrvellClient> core;
    // Built over *core, so it must be destroyed before the core is.
    std::unique_ptr<W> w;

    // The registry root is redirected first, so that the connection is written and the core is
    // built while it points to the temporary directory.
    void SetUp() override {
        vechi = qgetenv("ZR_REGISTRY_ROOT");
        qputenv("ZR_REGISTRY_ROOT", reg.path().toUtf8());
        test::scrieConexiuneFaraServer(QStringLiteral("nimic"));
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeProgram = QStringLiteral("ZROrvellWatch");
        core = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                         TFunctMsgDlg{}, mesaje, QString(), false, o);
        w = std::make_unique<W>(*core);
        // Station 1 reads windows, 7 accessories, 9 is the final one.
        w->SeteazaListaPosturi({{1, clRed, QStringLiteral("Debitare"), {}, 0, {}, TTipCitiri::Ferestre},
                                {7, clGreen, QStringLiteral("Accesorii"), {}, 0, {}, TTipCitiri::Accesorii},
                                {9, clBlue, QStringLiteral("Livrare"), {}, 0, {}, TTipCitiri::Ferestre}});
    }
    // The engine goes before the core it refers to. A null old value means the variable was not
    // set at all, so it is removed; an empty but set variable is put back as empty.
    void TearDown() override {
        w.reset();
        core.reset();
        if (vechi.isNull())
            qunsetenv("ZR_REGISTRY_ROOT");
        else
            qputenv("ZR_REGISTRY_ROOT", vechi);
    }

    // Window 1 has four accessories, of which AGata are read at station 7; window 2 none.
    void accesorii(int AGata) {
        ClientDataSet& a = w->vtAccesoriiCopy();
        // The list is closed and its fields are cleared before they are defined again, so the
        // helper can be called on a list that already has a structure.
        a.Close();
        a.FieldDefs().Clear();
        a.FieldDefs().Add(QStringLiteral("CodUnicElement"), FieldType::Integer);
        a.FieldDefs().Add(QStringLiteral("CodUnicElementFereastra"), FieldType::Integer);
        a.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 40);
        a.FieldDefs().Add(QStringLiteral("Post7"), FieldType::WideString, 20);
        a.CreateDataSet();
        for (int i = 0; i < 4; ++i) {
            a.Append();
            // The accessory's own number is never its window's: the link is CodUnicElementFereastra.
            a.FieldByName(u"CodUnicElement")->SetAsInteger(100 + i);
            a.FieldByName(u"CodUnicElementFereastra")->SetAsInteger(1);
            // The first three rows are "Balama" and the last is "Garnitura". With AGata = 2 the
            // read rows are therefore two of the three hinges, while one hinge and the gasket
            // still hold "NO".
            a.FieldByName(u"Denumire")
                ->SetAsString(i == 3 ? QStringLiteral("Garnitura") : QStringLiteral("Balama"));
            a.FieldByName(u"Post7")->SetAsString(i < AGata ? QStringLiteral("ion") : QStringLiteral("NO"));
            a.Post();
        }
    }

    // Fills two windows of order O1 that differ where the drawings differ: the first has a place
    // and a defect, the second has neither. Both are read at station 1 and not at stations 7 and
    // 9.
    void ferestre(ClientDataSet& f) {
        f.Close();
        f.FieldDefs().Clear();
        for (const char* c :
             {"IDUnicOferta", "Denumire", "Locatie", "Defect_user", "Defect_info", "Post1", "Post7", "Post9"})
            f.FieldDefs().Add(QLatin1String(c), FieldType::WideString, 40);
        for (const char* c : {"NrCrt", "CodUnicElement", "NrFer"})
            f.FieldDefs().Add(QLatin1String(c), FieldType::Integer);
        f.CreateDataSet();
        for (int i = 0; i < 2; ++i) {
            f.Append();
            f.FieldByName(u"IDUnicOferta")->SetAsString(QStringLiteral("O1"));
            f.FieldByName(u"NrCrt")->SetAsInteger(i);
            f.FieldByName(u"CodUnicElement")->SetAsInteger(i + 1);
            f.FieldByName(u"NrFer")->SetAsInteger(12 + i);
            f.FieldByName(u"Locatie")->SetAsString(i == 0 ? QStringLiteral("R1") : QString());
            f.FieldByName(u"Defect_user")->SetAsString(i == 0 ? QStringLiteral("ion") : QString());
            f.FieldByName(u"Defect_info")->SetAsString(i == 0 ? QStringLiteral("Zgarietura") : QString());
            f.FieldByName(u"Post1")->SetAsString(QStringLiteral("maria"));
            f.FieldByName(u"Post7")->SetAsString(QStringLiteral("NO"));
            f.FieldByName(u"Post9")->SetAsString(QStringLiteral("NO"));
            f.Post();
        }
        // Appending leaves the cursor on the second window, so it is moved back: the callers
        // expect to start at window 1.
        f.First();
    }
};

TEST_F(WathBazaFaraServer, ShareDoneMatchesAccessoriesToTheirWindowAndHonoursTheReadingFilter) {
    accesorii(2);
    ClientDataSet& f = w->vtListaFerClona2();
    ferestre(f);
    // The number passed is the position in the station list, not the station: position 1 is
    // station 7. Window 1 has two of four accessories read, so the share is 0.5.
    EXPECT_DOUBLE_EQ(w->ProcentScanatePerFereastraLaPostul(f, 1, QStringLiteral("Post7")), 0.5);
    // The second form takes the field and a filter directly. An empty filter counts all
    // accessories of the window and so gives the same share.
    EXPECT_DOUBLE_EQ(w->ProcentScanatePerFereastra(f, w->vtAccesoriiCopy().FieldByName(u"Post7"), QString()),
                     0.5);
    f.Next();
    EXPECT_DOUBLE_EQ(w->ProcentScanatePerFereastraLaPostul(f, 1, QStringLiteral("Post7")), 1.0)
        << "a window without accessories is done";
    f.First();
    // Position 0 reads windows, so there are no accessories to count and the share is 0, although
    // Post1 of this window is already read.
    EXPECT_EQ(w->ProcentScanatePerFereastraLaPostul(f, 0, QStringLiteral("Post1")), 0.0)
        << "a windows station";
    EXPECT_EQ(w->ProcentScanatePerFereastraLaPostul(f, 1, QStringLiteral("Post8")), 0.0) << "no such column";

    // The station reads only hinges: both read, so the window is done there.
    w->SeteazaListaPosturi(
        {{1, clRed, QString(), {}, 0, {}, TTipCitiri::Ferestre},
         {7, clGreen, QString(), {}, 0, QStringLiteral("Denumire='Balama'"), TTipCitiri::Accesorii},
         {9, clBlue, QString(), {}, 0, {}, TTipCitiri::Ferestre}});
    // The filter leaves three of the four accessories, the hinges, and two of them are read, so
    // the share is 2/3 and no longer 2/4. The gasket counts neither as read nor as open.
    EXPECT_NEAR(w->ProcentScanatePerFereastraLaPostul(f, 1, QStringLiteral("Post7")), 2.0 / 3.0, 1e-9);
    // The filter is set on the shared list for the count, so it has to be taken off again, or
    // later readers would see only part of the accessories.
    EXPECT_FALSE(w->vtAccesoriiCopy().Filtered()) << "the detail list is left unfiltered";
}

TEST_F(WathBazaFaraServer, WindowDrawingBarsLabelDefectAndGuard) {
    accesorii(2);
    ferestre(w->vtListaFerClona2());
    // The current window is named by order and element code together, so both are set to match the
    // first row.
    w->UrmarireCl().IDUnicOferta_Curent = QStringLiteral("O1");
    w->UrmarireCl().CodUnicElement_Curent = 1;
    test::TLoggingCanvas cv;
    bool selectat = false;
    w->DeseneazaFereastra(cv, 0, {10, 10, 210, 310}, selectat);
    EXPECT_TRUE(selectat);
    const QString defect = core->TS().rsDEFECT + QStringLiteral(" - ion");
    // The log is compared in order, since later shapes cover earlier ones. The frame lies 1
    // outside the cell and the content 2 inside, from 12 to 208. These 196 are divided between the
    // two stations before the final one, 98 each. The label has 8 characters of 7, so it starts at
    // 12 + (196 - 56) / 2 = 82.
    const QStringList asteptat{
        QStringLiteral("Rectangle(9,9,211,311)"),   // the current window framed in red
        QStringLiteral("Rectangle(12,12,208,308)"), // final station not read: white
        QStringLiteral("Rectangle(12,12,110,32)"),  // station 1's box...
        QStringLiteral("Rectangle(12,12,110,32)"),  // ...filled: the window is read there
        QStringLiteral("Rectangle(110,12,208,32)"), // station 7's box...
        QStringLiteral("Rectangle(110,22,208,32)"), // ...half filled from below: 2 of 4 accessories
        QStringLiteral("TextOut(82,295,F12 (R1))"), // label centred on the bottom edge
        QStringLiteral("TextOut(%1,25,%2)").arg(12 + (196 - 7 * defect.size()) / 2).arg(defect),
        QStringLiteral("TextOut(75,38,Zgarietura)")};
    EXPECT_EQ(cv.Log, asteptat);

    // The second window is not the current one; a refresh under way draws nothing.
    test::TLoggingCanvas cv2;
    // Without the red frame the content is not moved inwards: the first rectangle is the whole
    // cell.
    w->DeseneazaFereastra(cv2, 1, {0, 0, 100, 100}, selectat);
    EXPECT_FALSE(selectat);
    EXPECT_EQ(cv2.Log.value(0), QStringLiteral("Rectangle(0,0,100,100)"));
    test::TLoggingCanvas cv3;
    // While this flag is set the method must leave at once, because the tables it reads may be in
    // the middle of being refilled.
    w->swRefresh_2 = true;
    w->DeseneazaFereastra(cv3, 0, {0, 0, 100, 100}, selectat);
    EXPECT_TRUE(cv3.Log.isEmpty());
    EXPECT_FALSE(selectat);
    w->swRefresh_2 = false;
    // With a single station no bars are drawn and the background is not filled.
    w->SeteazaListaPosturi({{1, clRed, QString(), {}, 0, {}, TTipCitiri::Ferestre}});
    test::TLoggingCanvas cv4;
    w->DeseneazaFereastra(cv4, 1, {0, 0, 100, 100}, selectat);
    // With the whole width of 100 and three characters of 7 the label starts at (100 - 21) / 2 =
    // 39, rounded down, and at 100 - 13 = 87 from the top.
    EXPECT_EQ(cv4.Log, QStringList{QStringLiteral("TextOut(39,87,F13)")});
}

TEST_F(WathBazaFaraServer, WindowsGridCellsTitleShareBarAndDefect) {
    accesorii(2);
    ClientDataSet& f = w->vtListaFerClona2();
    ferestre(f);
    // The same column is drawn in two ways depending on the cell's top: at 0 it is the title row,
    // further down it is data. In the data row half of the 80 is filled, up to 40, for two of four
    // accessories. Post1 belongs to a windows station and draws nothing here.
    const struct {
        const char* camp;
        TRect r;
        QStringList log;
    } cazuri[] = {
        {"Post7",
         {0, 0, 80, 18},
         {QStringLiteral("Rectangle(-1,0,80,18)"), QStringLiteral("TextOut(3,2, Post7 )")}},
        {"Post7",
         {0, 40, 80, 58},
         {QStringLiteral("FillRect(0,40,80,58)"), QStringLiteral("Rectangle(0,40,40,58)")}},
        {"Post1", {0, 40, 80, 58}, {}},
        {"Defect_user",
         {0, 40, 80, 58},
         {QStringLiteral("Rectangle(0,40,80,58)"), QStringLiteral("TextRect(0,40,80,58,2,42,ion)")}},
    };
    for (const auto& c : cazuri) {
        test::TLoggingCanvas cv;
        // The cursor stays on window 1 for all cells, so the share and the defect both come from
        // that row.
        w->Deseneaza_Preview_2_PosturiDrawColumnCell(cv, f, QLatin1String(c.camp), c.r, true, 0);
        EXPECT_EQ(cv.Log, c.log) << c.camp << " top " << c.r.Top;
    }
}

TEST_F(WathBazaFaraServer, OrdersGridCellsForEveryState) {
    TQKClientDataSet o;
    o.FieldDefs().Add(QStringLiteral("IDUnicOferta"), FieldType::WideString, 40);
    for (const char* c : {"FinalFer1", "FinalRame7", "TotalRame"})
        o.FieldDefs().Add(QLatin1String(c), FieldType::Integer);
    o.CreateDataSet();
    // Appends a row and leaves the cursor on it, so the next drawing call shows exactly these
    // values. Earlier rows stay in the table and do not matter.
    const auto rand = [&](const char* id, int fer, int rame, int total) {
        o.Append();
        o.FieldByName(u"IDUnicOferta")->SetAsString(QLatin1String(id));
        o.FieldByName(u"FinalFer1")->SetAsInteger(fer);
        o.FieldByName(u"FinalRame7")->SetAsInteger(rame);
        o.FieldByName(u"TotalRame")->SetAsInteger(total);
        o.Post();
    };
    w->UrmarireCl().IDUnicOferta_Curent = QStringLiteral("CUR");
    // The word comes from the translated texts, so its length is not fixed and the expected
    // position is computed from it.
    const QString ramas = core->TS().rsRamas;
    // The values count what is left. With a total of 4 and 1 left, 3 are done: the bar reaches 75
    // of 100 and the text is "3/4". Texts end at 97, so three characters of 7 start at 76. With
    // nothing left just the total is shown, and kFaraElemente gives a plain rectangle without
    // text. The current order gets an outer frame and a smaller inner one, but its bar and text
    // keep their places.
    const struct {
        const char* id;
        int fer, rame, total;
        const char* camp;
        QStringList log;
    } cazuri[] = {
        {"A", W::kFaraElemente, 0, 4, "FinalFer1", {QStringLiteral("Rectangle(0,0,100,20)")}},
        {"A", 0, 0, 4, "FinalFer1", {QStringLiteral("Rectangle(0,1,100,19)")}},
        {"A",
         3,
         0,
         4,
         "FinalFer1",
         {QStringLiteral("Rectangle(0,1,100,19)"),
          QStringLiteral("TextOut(%1,3,%2 3)").arg(97 - 7 * (ramas.size() + 2)).arg(ramas)}},
        {"A",
         0,
         0,
         4,
         "FinalRame7",
         {QStringLiteral("Rectangle(0,1,100,19)"), QStringLiteral("TextOut(90,3,4)")}},
        {"A",
         0,
         1,
         4,
         "FinalRame7",
         {QStringLiteral("Rectangle(0,1,100,19)"), QStringLiteral("Rectangle(0,9,75,11)"),
          QStringLiteral("TextOut(76,3,3/4)")}},
        // More left than the order has: no bar, never a negative count.
        {"A",
         0,
         9,
         4,
         "FinalRame7",
         {QStringLiteral("Rectangle(0,1,100,19)"), QStringLiteral("TextOut(76,3,0/4)")}},
        {"CUR",
         0,
         1,
         4,
         "FinalRame7",
         {QStringLiteral("Rectangle(-1,-1,101,21)"), QStringLiteral("Rectangle(2,3,98,17)"),
          QStringLiteral("Rectangle(0,9,75,11)"), QStringLiteral("TextOut(76,3,3/4)")}},
    };
    for (const auto& c : cazuri) {
        rand(c.id, c.fer, c.rame, c.total);
        test::TLoggingCanvas cv;
        // The field's name alone decides between a plain remaining count and a share of a total,
        // so FinalFer1 and FinalRame7 are drawn differently from the same row.
        w->DeseneazaCampListaOferte(cv, o, QLatin1String(c.camp), {0, 0, 100, 20});
        EXPECT_EQ(cv.Log, c.log) << c.camp << " " << c.fer << " " << c.rame;
    }
}

} // namespace
} // namespace zr
