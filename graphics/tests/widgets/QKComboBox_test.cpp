/*
 * Exercises a combo box whose group titles cannot be selected, and a check list that shows its
 * texts trimmed or translated, with colour squares. The combo fixture replaces the clock with a
 * plain counter, so the tests decide how much time passes between keys. TraducereCheckListBox is a
 * global hook, and the list test sets it back to null before it tries the hook of the single list.
 */
#include "graphics/widgets/QKComboBox.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

class QKCombo : public ::testing::Test {
protected:
    void SetUp() override {
        // Rows 0 and 3 become titles, which leaves 1, 2, 4 and 5 as selectable indexes.
        combo.addItems({"STATII", "Debitare", "Sudura", "PERIOADE", "Azi", "Ieri"});
        combo.SeteazaTitluriGrupe({0, 3});
        combo.Tick = [this] { return tick; };
        combo.show();
    }
    TQKComboBox combo;
    quint32 tick = 5000;
};

TEST_F(QKCombo, TitlesAreNeverSelected) {
    EXPECT_EQ(combo.currentIndex(), 1); // the title at 0 gave way to the item after it
    combo.SetItemIndex(3);
    EXPECT_EQ(combo.currentIndex(), 4);
    // Stepping back onto a title goes on in the same direction.
    combo.setCurrentIndex(3);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_TRUE(combo.EsteTitluGrupa(0));
    EXPECT_FALSE(combo.EsteTitluGrupa(-1));
}

TEST_F(QKCombo, TypingSearchesAndArrowsDoNothingWhenClosed) {
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    QTest::keyClicks(&combo, "ier");
    EXPECT_EQ(combo.currentIndex(), 5);
    EXPECT_EQ(combo.SearchText(), "ier");
    EXPECT_GE(changed.count(), 1);
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(combo.currentIndex(), 5);
    EXPECT_TRUE(combo.SearchText().isEmpty());
    QTest::keyClick(&combo, Qt::Key_Up, Qt::AltModifier);
    // The counter moves on by 2000 before the next word, and "sud" is matched without the earlier
    // "ier".
    tick += 2000;
    QTest::keyClicks(&combo, "sud");
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(combo.TextTradus(), "Sudura");
}

TEST_F(QKCombo, TranslationHookAndQuickSearchOff) {
    combo.SetExt_TraduceLocal(
        [](TQKComboBox*, const QString& t) { return t == "Azi" ? QString("Today") : t; });
    EXPECT_EQ(combo.TextAfisat(4), "Today");
    EXPECT_EQ(combo.CautaItemDupaTextAfisat("tod"), 4);
    combo.SetQuickSearch(false);
    EXPECT_FALSE(combo.CautareRapida(u'd', tick));
}

TEST(CheckList, ShownTextsCheckedItemsAndWidth) {
    TQKCheckListBox list;
    list.resize(200, 300);
    list.AddItem("  Cod ", true);
    list.AddItem("Denumire", false);
    list.AddItem("Pret", true);
    EXPECT_EQ(list.ItemTextToShow(0), "Cod");
    EXPECT_EQ(list.ItemTextToShow(-1), "");
    // The ticked texts come back as they were added, spaces included, while ItemTextToShow trims
    // them.
    EXPECT_EQ(list.CheckedItemsText(), (QStringList{"  Cod ", "Pret"}));
    EXPECT_EQ(list.SelectedItemText(), "");
    list.setCurrentRow(1);
    EXPECT_EQ(list.SelectedItemText(), "Denumire");
    const int plain = list.MaxNecessaryCompWidth();
    // "Denumire" is the widest text, and 8 pixels are added to it. Two colours then add two
    // squares, each as wide as an item is high.
    EXPECT_EQ(plain, list.fontMetrics().horizontalAdvance("Denumire") + 8);
    list.SetColorsNbr(TQKListBoxColorsNbr::Two);
    EXPECT_EQ(list.MaxNecessaryCompWidth(), plain + 2 * list.ItemHeight());
    TraducereCheckListBox = [](int, const QString& t) { return t.toUpper(); };
    list.SetDrawTranslated_CodGrupa(7);
    EXPECT_EQ(list.ItemTextToShow(1), "DENUMIRE");
    EXPECT_EQ(list.item(1)->text(), "DENUMIRE");
    TraducereCheckListBox = nullptr;
    list.SetExt_TraduceLocal([](TQKCheckListBox*, const QString& t) { return t + "!"; });
    EXPECT_EQ(list.ItemTextToShow(0), "Cod!");
    // Colour squares are asked for every item drawn.
    int asked = 0;
    list.SetExt_OnGetColors([&](int, TColor& a, TColor& b) {
        ++asked;
        a = 255;
        b = 0xFF0000;
    });
    list.show();
    list.grab();
    // Three items need at least three calls; showing and grabbing may paint them more than once.
    EXPECT_GE(asked, 3);
}

} // namespace
