#include "graphics/QKComboBoxReguli.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

const QStringList items = {QString::fromUtf8("FERESTRE"),           QString::fromUtf8("Fereastră PVC"),
                           QString::fromUtf8("Fereastră Aluminiu"), QString::fromUtf8("UȘI"),
                           QString::fromUtf8("Ușă balcon PVC"),     QString::fromUtf8("Fâșie")};
const QList<int> titles = {0, 3};

TEST(ComboRules, SelectableItemAroundTitles) {
    struct {
        int start, dir, expected;
    } cases[] = {{0, 1, 1}, {3, 1, 4}, {3, -1, 2}, {0, -1, 1}, {5, 1, 5}, {6, 1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(AlegeItemSelectabil(6, titles, c.start, c.dir), c.expected) << c.start << "," << c.dir;
    EXPECT_EQ(AlegeItemSelectabil(2, {0, 1}, 0, 1), -1);
}

TEST(ComboRules, FindByShownText) {
    struct {
        int selected;
        const char* typed;
        int expected;
    } cases[] = {
        {-1, "fer", 1},     // prefix, accents and case ignored, never a title
        {-1, "usa", 4},     //
        {-1, "pvc usa", 4}, // every word, any order
        {-1, "alu fer", 2}, //
        {1, "ff", 2},       // a repeated letter walks the items starting with it after the selected
        {2, "ff", 5},       //
        {5, "fff", 1},      // and wraps around
        {-1, "xyz", -1},    //
        {-1, "", -1},       //
        {-1, "   ", -1},    //
    };
    for (const auto& c : cases)
        EXPECT_EQ(CautaItemDupaTextAfisat(items, titles, c.selected, QString::fromUtf8(c.typed)), c.expected)
            << c.typed << " from " << c.selected;
    EXPECT_EQ(CautaItemDupaTextAfisat({}, {}, -1, "a"), -1);
}

TEST(ComboRules, MarkedParts) {
    const QString t = QString::fromUtf8("Ușă balcon PVC");
    EXPECT_EQ(PartiMarcate(t, "balcon"), (QList<QPair<int, int>>{{4, 6}}));
    EXPECT_EQ(PartiMarcate(t, "pvc usa"), (QList<QPair<int, int>>{{11, 3}, {0, 3}}));
}

TEST(ComboRules, QuickSearchTimingAndKeys) {
    TCautareRapida s;
    auto find = [](const QString& t) { return CautaItemDupaTextAfisat(items, titles, -1, t); };
    struct Step {
        QChar c;
        quint32 tick;
        bool taken, beep;
        int found;
        const char* text;
    } steps[] = {
        {u'f', 10000, true, false, 1, "f"},        {u'e', 10500, true, false, 1, "fe"},
        {u'r', 11700, true, false, 1, "fer"},   // 1200 ms after: still the same search
        {u'u', 12901, true, false, 4, "u"},     // 1201 ms after: a new search
        {u'q', 13000, true, true, -1, "u"},     // nothing found: a beep, the text as before
        {u' ', 13100, true, false, 2, "u "},    // a space continues a search: now any item with a "u"
        {QChar(8), 13200, true, false, 4, "u"}, // backspace
        {QChar(13), 13300, false, false, -1, "u"}, {QChar(27), 13400, false, false, -1, ""},
        {u' ', 13500, false, false, -1, ""}, // a space with no search text starts nothing
        {QChar(8), 13600, false, false, -1, ""},   {QChar(1), 13700, false, false, -1, ""},
    };
    for (const Step& st : steps) {
        const TRezultatCautareRapida r = s.Caracter(st.c, st.tick, find);
        EXPECT_EQ(r.Preluat, st.taken) << int(st.c.unicode()) << " at " << st.tick;
        EXPECT_EQ(r.Beep, st.beep) << int(st.c.unicode()) << " at " << st.tick;
        if (st.taken) {
            EXPECT_EQ(r.Gasit, st.found) << int(st.c.unicode()) << " at " << st.tick;
        }
        EXPECT_EQ(s.Text(), QString(st.text)) << int(st.c.unicode()) << " at " << st.tick;
    }
}

} // namespace
} // namespace zr
