// Rules of the child windows that need no screen: the drawings grid's size, the cycle filter,
// the final-station titles, the orders filter handed to the engine, the questionnaire's answers
// and the window-code colours.
#include "graphics/DBGridFilterConditii.h"
#include "station/Formular.h"
#include "station/Urmarire.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ReguliUrmarire, DrawingsGridHasAtLeastOneColumnAndARowToSpare) {
    struct Caz {
        int latime, coloane;
    };
    for (const Caz& c : {Caz{0, 1}, Caz{149, 1}, Caz{150, 1}, Caz{299, 1}, Caz{300, 2}, Caz{830, 5}}) {
        EXPECT_EQ(NrColoaneDesene(c.latime), c.coloane) << c.latime;
    }
    EXPECT_EQ(NrRanduriDesene(0, 3), 1);
    EXPECT_EQ(NrRanduriDesene(5, 3), 2);
    EXPECT_EQ(NrRanduriDesene(6, 3), 3);
    EXPECT_EQ(NrRanduriDesene(-1, 3), 1); // the engine's "no windows"
    EXPECT_EQ(NrRanduriDesene(4, 0), 5);
}

TEST(ReguliUrmarire, CycleTextIsAWholeNumberOrTheGivenFallback) {
    EXPECT_EQ(CicluDinText(QStringLiteral(" 42 "), -1), 42);
    EXPECT_EQ(CicluDinText(QStringLiteral("4x"), -1), -1);
    EXPECT_EQ(CicluDinText(QString(), 0), 0);
    // Not a number while typing: no cycle filter; the refresh then reads it as 0.
    TUrmarireCl u;
    u.CicluProductiePtFiltru = CicluDinText(QStringLiteral("abc"), -1);
    EXPECT_FALSE(u.SeFiltreazaDupaCicluProd());
}

TEST(ReguliUrmarire, FinalColumnsAreTitledByTheirStation) {
    const auto nume = [](int nr) { return QStringLiteral("Post%1").arg(nr); };
    struct Caz {
        const char* camp;
        const char* titlu;
    };
    for (const Caz& c :
         {Caz{"FinalFer7", "Post7 (FinalFer7)"}, Caz{"FinalAcc12", "Post12 (FinalAcc12)"},
          Caz{"finalterm3", "Post3 (finalterm3)"}, Caz{"FinalPrUnic20", "Post20 (FinalPrUnic20)"},
          Caz{"FinalFer0", ""}, Caz{"FinalFerX", ""}, Caz{"Nume", ""}, Caz{"TableYear", ""}}) {
        EXPECT_EQ(TitluColoanaFinal(QLatin1String(c.camp), nume), QLatin1String(c.titlu)) << c.camp;
    }
}

TEST(ReguliUrmarire, OrdersFilterGoesToTheServerAsParametersUnlessItNamesComputedColumns) {
    TArrayOfVariant p;
    p << PrimulParametruFiltru << QStringLiteral("x' OR 1=1 --");
    const TFiltruDBGrid sql =
        FiltruOferteDinGrila(QStringLiteral("O.Nume='x'' OR 1=1 --'"), QStringLiteral("O.Nume=:1000"), p);
    EXPECT_EQ(sql.Conditie, QStringLiteral("O.Nume=:1000"));
    EXPECT_TRUE(sql.FiltruLocal.isEmpty());
    ASSERT_NE(sql.Param.find(QStringLiteral("1000")), nullptr);
    EXPECT_EQ(sql.Param.find(QStringLiteral("1000"))->toString(), QStringLiteral("x' OR 1=1 --"));

    TArrayOfVariant p2;
    p2 << PrimulParametruFiltru << 0;
    const TFiltruDBGrid local =
        FiltruOferteDinGrila(QStringLiteral("O.FinalFer4>0"), QStringLiteral("O.FinalFer4>:1000"), p2);
    EXPECT_TRUE(local.Conditie.isEmpty());
    EXPECT_EQ(local.FiltruLocal, QStringLiteral("O.FinalFer4>0"));

    // Equal only when the condition and every value are; a new value alone makes a new filter.
    TArrayOfVariant p3;
    p3 << PrimulParametruFiltru << QStringLiteral("y");
    const TFiltruDBGrid alta =
        FiltruOferteDinGrila(QStringLiteral("O.Nume='y'"), QStringLiteral("O.Nume=:1000"), p3);
    EXPECT_TRUE(FiltreEgale(sql, sql));
    EXPECT_FALSE(FiltreEgale(sql, alta));
    EXPECT_FALSE(FiltreEgale(sql, local));
    EXPECT_TRUE(FiltreEgale(TFiltruDBGrid{}, TFiltruDBGrid{}));
}

TEST(ReguliFormular, OneAnswerPerStationQuestionInListOrder) {
    EXPECT_EQ(RaspunsuriFormular(3, {{2, QStringLiteral("Da")}, {0, QStringLiteral("Nu")}}),
              (TArrayOfString{QStringLiteral("Nu"), QString(), QStringLiteral("Da")}));
    EXPECT_EQ(RaspunsuriFormular(2, {}), (TArrayOfString{QString(), QString()}));
    // A list whose tag is outside the questions is passed over.
    EXPECT_EQ(RaspunsuriFormular(1, {{5, QStringLiteral("X")}}), TArrayOfString{QString()});
}

TEST(ReguliWndCode, ColourFollowsTheReadingState) {
    const QColor fata(212, 208, 200);
    EXPECT_EQ(CuloareWndCode(wcrNo, fata), fata);
    EXPECT_EQ(CuloareWndCode(wcrRead, fata), QColor(255, 255, 0));
    EXPECT_EQ(CuloareWndCode(wcrOK, fata), QColor(0, 255, 0));
}

} // namespace
} // namespace zr
