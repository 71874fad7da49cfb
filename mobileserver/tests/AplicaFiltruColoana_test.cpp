// The column filters of the disposition pages on an in-memory list: each column's value is
// matched by the column's own type, and a value can never change what the filter says.
#include "mobileserver/pagini/MainForm.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Filters a four-row in-memory list through AplicaFiltruColoana and checks which rows remain.
// SetUp builds a fresh data set for each test, filtru sets or clears one column's value, and
// randuri walks the data set and returns the visible rows as text. The map filtre keeps the active
// column values from call to call, so conditions add up until a test clears them. The tests cover
// matching by column type, combining columns and refusing text that is not a number.
class FiltruColoana : public ::testing::Test {
protected:
    ClientDataSet ds;
    QMap<QString, QString> filtre;

    void SetUp() override {
        ds.FieldDefs().Add(QStringLiteral("Numar"), FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("CreatDe"), FieldType::String, 50);
        ds.FieldDefs().Add(QStringLiteral("Observatii"), FieldType::WideMemo);
        ds.FieldDefs().Add(QStringLiteral("Suma"), FieldType::Float);
        ds.FieldDefs().Add(QStringLiteral("Creat"), FieldType::DateTime);
        ds.CreateDataSet();
        const struct {
            int nr;
            const char* user;
            const char* obs;
            double suma;
        } randuri[] = {{12, "Livrare", "Fragil", 1.5},
                       {12, "admin", "o'clock", 2},
                       {13, "LIVRARE", "", 3},
                       {112, "ion", "100% gata", 4}};
        for (const auto& r : randuri) {
            ds.Append();
            ds.FieldByName(u"Numar")->SetAsInteger(r.nr);
            ds.FieldByName(u"CreatDe")->SetAsString(QLatin1String(r.user));
            ds.FieldByName(u"Observatii")->SetAsString(QString::fromUtf8(r.obs));
            ds.FieldByName(u"Suma")->SetAsFloat(r.suma);
            // The day comes from the number, kept within 1 to 28 so that it exists in any month:
            // 12 gives 13, 13 gives 14, and 112 gives 112 % 28 + 1 = 1.
            ds.FieldByName(u"Creat")->SetAsDateTime(QDateTime(QDate(2026, 3, r.nr % 28 + 1), QTime(8, 0)));
            ds.Post();
        }
    }

    // "Numar/CreatDe" of the rows the filter lets through.
    QStringList randuri() {
        QStringList s;
        for (ds.First(); !ds.Eof(); ds.Next())
            s.append(ds.FieldByName(u"Numar")->AsString() + u'/' + ds.FieldByName(u"CreatDe")->AsString());
        return s;
    }
    void filtru(const char* camp, const char* valoare) {
        AplicaFiltruColoana(ds, filtre, QLatin1String(camp), QString::fromUtf8(valoare));
    }
};

TEST_F(FiltruColoana, EachColumnMatchesByItsType) {
    struct Caz {
        const char* camp;
        const char* valoare;
        QStringList asteptat;
    };
    // Whole numbers match by equality after trimming, so 12 does not find 112. Text matches
    // anywhere in the value and in either letter case, and a decimal comma is read, so 1,5 finds
    // 1.5.
    const Caz cazuri[] = {
        {"Numar", "12", {"12/Livrare", "12/admin"}},
        {"Numar", " 112 ", {"112/ion"}},
        {"CreatDe", "livr", {"12/Livrare", "13/LIVRARE"}},
        {"CreatDe", "VR", {"12/Livrare", "13/LIVRARE"}},
        // Quotes and the filter language's own words are only text to look for.
        {"Observatii", "o'c", {"12/admin"}},
        {"Observatii", "' OR 1=1 OR ''='", {}},
        {"CreatDe", "x') OR (Numar > 0", {}},
        {"Suma", "1,5", {"12/Livrare"}},
        {"Suma", "2", {"12/admin"}},
        // A date column gives no condition.
        {"Creat", "2026", {"12/Livrare", "12/admin", "13/LIVRARE", "112/ion"}},
        {"NuExista", "x", {"12/Livrare", "12/admin", "13/LIVRARE", "112/ion"}},
    };
    for (const Caz& c : cazuri) {
        // Without this the previous case's column would stay in the map and narrow the rows of
        // this one.
        filtre.clear();
        filtru(c.camp, c.valoare);
        EXPECT_EQ(randuri(), c.asteptat) << c.camp << " " << c.valoare;
    }
}

TEST_F(FiltruColoana, ColumnsCombineAndClearingOneKeepsTheOthers) {
    filtru("Numar", "12");
    filtru("CreatDe", "LIV");
    EXPECT_EQ(randuri(), QStringList{QStringLiteral("12/Livrare")});
    filtru("Numar", "");
    EXPECT_EQ(randuri(), (QStringList{QStringLiteral("12/Livrare"), QStringLiteral("13/LIVRARE")}));
    // An empty value takes the column's key out of the map instead of storing an empty condition.
    EXPECT_EQ(filtre.keys(), QStringList{QStringLiteral("CreatDe")});
    filtru("CreatDe", "");
    EXPECT_EQ(randuri().size(), 4);
    EXPECT_TRUE(filtre.isEmpty());
}

TEST_F(FiltruColoana, AValueThatIsNoNumberIsRefusedAndChangesNothing) {
    filtru("CreatDe", "admin");
    // An integer column takes neither a word, nor an expression, nor a number out of range, nor a
    // fraction. The exception must leave both the map and the rows as the CreatDe filter set them.
    for (const char* v : {"abc", "12 OR 1=1", "1e999", "12.5"}) {
        EXPECT_THROW(filtru("Numar", v), EConvertError) << v;
        EXPECT_EQ(randuri(), QStringList{QStringLiteral("12/admin")}) << v;
        EXPECT_EQ(filtre.keys(), QStringList{QStringLiteral("CreatDe")}) << v;
    }
}

} // namespace
} // namespace zr
