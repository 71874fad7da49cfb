// The settings page's two field lists and its row limit.
#include "webwatch/WatchSettings.h"

#include "tracking/OferteWebWatch.h"
#include "webwatch/SetariUtilizator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zr {
namespace {

// Captions that sort otherwise than the field names do.
QString titlu(const QString& ACamp) {
    if (ACamp == u"NumeFisier")
        return QStringLiteral("A file");
    return ACamp;
}

TEST(TListeCampuriWeb, StartsFromTheUsersColumnsAndKeepsTheRestByCaption) {
    const TListeCampuriWeb l({QStringLiteral("NumeFisier")}, titlu);
    EXPECT_EQ(l.Afisate(), QStringList{QStringLiteral("NumeFisier")});
    EXPECT_EQ(l.Disponibile().size(), 32);
    EXPECT_EQ(l.Disponibile().first(), QStringLiteral("AprobatTehnic"));
    EXPECT_EQ(l.SelDisponibil(), 0);
    EXPECT_EQ(l.SelAfisat(), 0);

    // Stored names that are not offered never reach the page.
    const TListeCampuriWeb straine({QStringLiteral("Rights"), QStringLiteral("nume"), QStringLiteral("Nume")},
                                   titlu);
    EXPECT_EQ(straine.Afisate(), QStringList{QStringLiteral("Nume")});
    EXPECT_EQ(straine.Disponibile().size(), 32);
}

TEST(TListeCampuriWeb, MovesEntriesBetweenAndWithinTheLists) {
    TListeCampuriWeb l({QStringLiteral("Nume"), QStringLiteral("Dealer")}, titlu);
    // Adding the last available entry moves the selection up one.
    const QString ultim = l.Disponibile().last();
    ASSERT_TRUE(l.SelecteazaDisponibil(ultim));
    l.Adauga();
    EXPECT_EQ(l.Afisate().last(), ultim);
    EXPECT_EQ(l.SelDisponibil(), l.Disponibile().size() - 1);
    // Adding from the middle keeps the position.
    ASSERT_TRUE(l.SelecteazaDisponibil(QStringLiteral("CodIntern")));
    const int poz = l.SelDisponibil();
    l.Adauga();
    EXPECT_EQ(l.SelDisponibil(), poz);
    EXPECT_EQ(l.Afisate(), QStringList({QStringLiteral("Nume"), QStringLiteral("Dealer"), ultim,
                                        QStringLiteral("CodIntern")}));

    // Up and down swap with the neighbour; the ends stay as they are.
    ASSERT_TRUE(l.SelecteazaAfisat(QStringLiteral("Nume")));
    l.MutaSus();
    EXPECT_EQ(l.Afisate().first(), QStringLiteral("Nume"));
    l.MutaJos();
    EXPECT_EQ(l.Afisate().mid(0, 2), QStringList({QStringLiteral("Dealer"), QStringLiteral("Nume")}));
    EXPECT_EQ(l.SelAfisat(), 1);
    ASSERT_TRUE(l.SelecteazaAfisat(QStringLiteral("CodIntern")));
    l.MutaJos();
    EXPECT_EQ(l.Afisate().last(), QStringLiteral("CodIntern"));

    // Removing goes back into the sorted available list.
    l.Sterge();
    EXPECT_EQ(l.Afisate().size(), 3);
    EXPECT_EQ(l.SelAfisat(), 2);
    EXPECT_TRUE(l.Disponibile().contains(QStringLiteral("CodIntern")));
    QStringList sortate = l.Disponibile();
    std::sort(sortate.begin(), sortate.end(), [](const QString& a, const QString& b) {
        return titlu(a).compare(titlu(b), Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(l.Disponibile().join(u','), sortate.join(u','));

    // Emptying the shown list leaves nothing selected; the buttons then do nothing.
    while (!l.Afisate().isEmpty()) {
        ASSERT_TRUE(l.SelecteazaAfisat(l.Afisate().first()));
        l.Sterge();
    }
    EXPECT_EQ(l.SelAfisat(), -1);
    EXPECT_EQ(l.Disponibile().size(), 33);
    l.MutaSus();
    l.MutaJos();
    l.Sterge();
    EXPECT_TRUE(l.Afisate().isEmpty());
    EXPECT_FALSE(l.SelecteazaAfisat(QStringLiteral("Nume")));
    EXPECT_FALSE(l.SelecteazaDisponibil(QStringLiteral("Password")));
}

TEST(NrMaxLiniiDinText, KeepsTheLimitWithinOneToThreeHundred) {
    const std::pair<const char*, int> cazuri[] = {{"100", 100}, {" 42 ", 42}, {"1000", 300}, {"300", 300},
                                                  {"abc", 100}, {"", 100},    {"0", 1},      {"-5", 1}};
    for (const auto& [text, nr] : cazuri)
        EXPECT_EQ(NrMaxLiniiDinText(QString::fromUtf8(text)), nr) << text;
}

} // namespace
} // namespace zr
