/*
 * Checks the admin rules without a window or a database: port lists, summary field names, reading
 * kinds, log years and the wording of a service restart. Tables of cases run through the pure
 * functions, and a fake runner takes the place of the service command, recording its arguments and
 * returning a prepared answer.
 */
#include "admin/AdminReguli.h"

#include <gtest/gtest.h>

#include <QList>

namespace zr {
namespace {

struct CazPorturi {
    const char* tip;
    const char* lista;
    const char* salvata;
};

TEST(ListaPorturi, PostgreSqlDefaultPortIsWrittenOut) {
    // Entries are trimmed and judged one by one: " 7000 , 7001 ,0" keeps the first two ports and
    // turns just the 0 into 5432. The other server kinds get their list back as it was.
    const CazPorturi cazuri[] = {
        {"PostgreSQL", "0", "5432"},
        {"PostgreSQL", "", "5432"},
        {"PostgreSQL", " 7000 , 7001 ,0", "7000,7001,5432"},
        {"PostgreSQL", "7000,7001,5433", "7000,7001,5433"},
        {"PostgreSQL", "abc", "5432"}, // not a number: the driver's default, written out
        {"MySQL", "0", "0"},
        {"MySQL", "", ""},
        {"SQL Server", "1,2,1433", "1,2,1433"},
        {"", "0", "0"},
    };
    for (const CazPorturi& c : cazuri)
        EXPECT_EQ(ListaPorturiDeSalvat(QLatin1String(c.tip), QLatin1String(c.lista)),
                  QLatin1String(c.salvata))
            << c.tip << " / " << c.lista;
}

TEST(CampuriCentralizator, ListsAndNames) {
    const QStringList tip = ItemiCampCentralizator(QStringLiteral("tip"));
    ASSERT_EQ(tip.size(), 7);
    EXPECT_EQ(tip.first(), QStringLiteral("Binary")) << "kept sorted";
    EXPECT_TRUE(std::is_sorted(tip.begin(), tip.end()));
    EXPECT_EQ(ItemiCampCentralizator(QStringLiteral("Contor_TabelSursa")).first(),
              QStringLiteral("Ferestre"));
    EXPECT_EQ(ItemiCampCentralizator(QStringLiteral("Contor_Tip")).size(), 5);
    EXPECT_TRUE(ItemiCampCentralizator(QStringLiteral("Nume")).isEmpty());

    // Names that become columns of the summary tables.
    for (const char* bun : {"Termen", "_x1", "Cant_2026"})
        EXPECT_TRUE(NumeCampCentralizatorValid(QLatin1String(bun))) << bun;
    // The name goes into SQL as an identifier, so a leading digit, blanks, quotes, dashes and
    // letters outside ASCII are all refused, and so is a name of 65 characters.
    for (const char* rau : {"", "1abc", "a b", "x;DROP TABLE y", "Nume\"", "a-b", "ă"})
        EXPECT_FALSE(NumeCampCentralizatorValid(QString::fromUtf8(rau))) << rau;
    EXPECT_FALSE(NumeCampCentralizatorValid(QString(65, QLatin1Char('a'))));
}

TEST(TipCitiri, NamesOnlyForKnownKinds) {
    EXPECT_EQ(NumeTipCitiri(nullptr, 3), QStringLiteral("Profile"));
    EXPECT_EQ(NumeTipCitiri(nullptr, 1), QStringLiteral("Ferestre"));
    for (int v : {0, 6, -1})
        EXPECT_TRUE(NumeTipCitiri(nullptr, v).isEmpty()) << v;
}

TEST(AniLog, StopAtTheFirstMissingYear) {
    // 2024 exists but 2025 does not, so the search going down from 2026 ends before reaching it.
    EXPECT_EQ(AniLog(2026, [](int an) { return an == 2026 || an == 2024; }), QList<int>{2026});
    EXPECT_EQ(AniLog(2026, [](int an) { return an >= 2023; }), (QList<int>{2026, 2025, 2024, 2023}));
    EXPECT_TRUE(AniLog(2026, [](int) { return false; }).isEmpty());
}

class RulareFalsa : public RulareServicii {
public:
    // Set before each call; Ruleaza hands it back whatever the arguments are.
    RezultatComanda raspuns;
    QList<QStringList> apeluri;
    RezultatComanda Ruleaza(const QStringList& a) override {
        apeluri.append(a);
        return raspuns;
    }
};

TEST(RepornireServiciu, ResultIsReadAndWorded) {
    RulareFalsa r;
    r.raspuns = {0, QString()};
    RezultatRepornire ok = RepornesteServiciu(r, kServiciuWebServer, nullptr);
    EXPECT_TRUE(ok.Reusit);
    EXPECT_EQ(r.apeluri, QList<QStringList>{
                             (QStringList{QStringLiteral("restart"), QStringLiteral("ZROrvell_WebServer")})});
    EXPECT_TRUE(ok.Text.contains(QStringLiteral("ZROrvell_WebServer")));

    // On failure the command's own output must reach the text. When it wrote nothing, as below,
    // the exit code stands in for it.
    r.raspuns = {5, QStringLiteral("Unit ZROrvell_WebServer.service not found.")};
    RezultatRepornire esec = RepornesteServiciu(r, kServiciuWebServer, nullptr);
    EXPECT_FALSE(esec.Reusit);
    EXPECT_TRUE(esec.Text.contains(QStringLiteral("not found"))) << esec.Text.toStdString();

    r.raspuns = {-1, QString()}; // could not run at all, nothing written
    esec = RepornesteServiciu(r, kServiciuWebServer, nullptr);
    EXPECT_FALSE(esec.Reusit);
    EXPECT_TRUE(esec.Text.contains(QStringLiteral("-1")));
}

} // namespace
} // namespace zr
