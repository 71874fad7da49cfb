/*
 * Checks small helpers that place and paint grid cell text, select combo items, set a check box
 * and move focus. The tests call one helper at a time on a local widget or image, and count Qt
 * signals where it matters whether listeners are told.
 */
#include "graphics/widgets/FunctiiGeneraleVCLWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zr;

namespace {

TEST(GridCellText, Positions) {
    struct Case {
        TAlignment alignment;
        int x;
    };
    // The cell runs from x 10 to 110 and the text is 40 by 10. Centred gives 10 + (100 - 40) / 2 =
    // 40, left adds a margin of 2, and right gives 110 - 40 - 3 = 67. The height always gives (20
    // - 10) / 2 = 5.
    for (const Case& c : {Case{taCenter, 40}, Case{taLeftJustify, 12}, Case{taRightJustify, 67}}) {
        const QPoint p = GridCellTextPos(TRect{10, 0, 110, 20}, c.alignment, 40, 10);
        EXPECT_EQ(p, QPoint(c.x, 5)) << c.alignment;
    }
    EXPECT_TRUE(GridRowSelected(true, true, false, false, false));
    EXPECT_TRUE(GridRowSelected(false, false, true, false, true));
    EXPECT_FALSE(GridRowSelected(false, true, true, false, false));
}

TEST(GridCellText, ColoursAndOneLine) {
    QImage img(120, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    DrawGridCellText(p, QFont(QStringLiteral("DejaVu Sans"), 8), TRect{0, 0, 120, 20}, false, taLeftJustify,
                     QStringLiteral("a\r\nb"), -1, clYellow, clWhite);
    // The painter has to let go of the image before its pixels are read.
    p.end();
    EXPECT_EQ(img.pixel(118, 1), qRgb(255, 255, 0));
}

TEST(Combo, SelectByTextTellsOnce) {
    QComboBox combo;
    int told = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&](int) { ++told; });
    // The combo is empty and its index stays at -1, so Qt itself has no change to signal. The
    // helper must tell the listeners anyway.
    SelectComboItemByText(&combo, QStringLiteral("x"));
    EXPECT_EQ(told, 1);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // Adding items to an empty combo selects the first one and signals it, so the count starts
    // again here.
    told = 0;
    SelectComboItemByText(&combo, QStringLiteral("c"));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(told, 1);
    // An unknown text falls back to the first item, with one signal.
    SelectComboItemByText(&combo, QStringLiteral("zzz"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(told, 2);
}

TEST(Combo, SelectOrHint) {
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_FALSE(SelectComboItemOrHint(&combo, QStringLiteral("absent"), -1));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.toolTip(), QStringLiteral("absent"));
    EXPECT_TRUE(SelectComboItemOrHint(&combo, QStringLiteral("b"), -1));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_TRUE(combo.toolTip().isEmpty());
    // The last argument is the index used when the text is absent. The result tells whether an
    // item ended up selected, so a fallback of 0 succeeds where -1 failed.
    EXPECT_TRUE(SelectComboItemOrHint(&combo, QStringLiteral("absent"), 0));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(CheckBox, SetWithoutClick) {
    QCheckBox box;
    int clicks = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&](bool) { ++clicks; });
    SetCheckedNoClick(&box, true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(clicks, 0);
    // An ordinary change afterwards must signal again, which shows the helper silenced the box
    // only for its own call.
    box.setChecked(false);
    EXPECT_EQ(clicks, 1);
}

TEST(Focus, OnlyWhenVisible) {
    QWidget parent;
    auto* child = new QCheckBox(&parent);
    SetFocusIfVisible(child);
    EXPECT_FALSE(child->hasFocus());
    SetFocusIfVisible(nullptr);
}

} // namespace
