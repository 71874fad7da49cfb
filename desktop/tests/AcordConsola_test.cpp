/*
 * Feeds key sequences to the chord detector and checks its answers. The first test passes plain
 * values from a table, the second real key events, so it also covers how the modifiers are read
 * from them.
 */
#include "desktop/AcordConsola.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

struct Tasta {
    int key;
    bool toate; // Ctrl, Alt and Shift held
    bool keypad;
};

TEST(AcordConsola, OnlyKeypadMinusThenInsertWithAllThreeModifiers) {
    const Tasta minus{Qt::Key_Minus, true, true}, insert{Qt::Key_Insert, true, false};
    const Tasta ctrl{Qt::Key_Control, true, false}, shift{Qt::Key_Shift, true, false};
    struct Caz {
        const char* nume;
        std::vector<Tasta> taste;
        // The answer expected for the last key of the sequence; earlier answers are not compared.
        bool deschide;
    } cazuri[] = {
        {"chord", {minus, insert}, true},
        {"insert alone", {insert}, false},
        {"another key between", {minus, {Qt::Key_A, true, false}, insert}, false},
        {"minus of the main keyboard", {{Qt::Key_Minus, true, false}, insert}, false},
        {"minus without the modifiers", {{Qt::Key_Minus, false, true}, insert}, false},
        {"insert without the modifiers", {minus, {Qt::Key_Insert, false, false}}, false},
        {"twice in a row", {minus, insert, insert}, false},
        {"the chord again", {minus, insert, minus, insert}, true},
        {"holding the modifiers is no key between", {ctrl, minus, ctrl, shift, insert}, true},
    };
    for (const Caz& c : cazuri) {
        // A new detector for each case, so an armed state cannot leak into the next. In "twice in
        // a row" the first Insert completes the chord and disarms it, so the second yields false.
        TAcordConsola a;
        bool ultima = false;
        for (const Tasta& t : c.taste)
            ultima = a.Apasa(t.key, t.toate, t.keypad);
        EXPECT_EQ(ultima, c.deschide) << c.nume;
    }
}

TEST(AcordConsola, ReadsTheModifiersOfTheKeyEvent) {
    const auto toate = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const auto apasa = [](TAcordConsola& a, int key, Qt::KeyboardModifiers m) {
        return a.Apasa(QKeyEvent(QEvent::KeyPress, key, m));
    };
    TAcordConsola a;
    EXPECT_FALSE(apasa(a, Qt::Key_Minus, toate | Qt::KeypadModifier));
    EXPECT_TRUE(apasa(a, Qt::Key_Insert, toate));
    TAcordConsola b;
    // Two of the three modifiers are not enough: the masked value differs from the full set and
    // the minus does not arm. The Insert after it has all three and still fails.
    EXPECT_FALSE(apasa(b, Qt::Key_Minus, Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier));
    EXPECT_FALSE(apasa(b, Qt::Key_Insert, toate)) << "Alt was missing";
}

} // namespace
} // namespace zr
