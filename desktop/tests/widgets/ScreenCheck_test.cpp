// The screen check the widget tests of every program use: it must see what a person sees.
#include "platform/testing/ScreenCheck.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zr {
namespace {

// The window starts with a layout that fits. Each case then spoils one thing, expects one reported
// problem, undoes it and expects none. A case that left its damage behind would raise the count of
// the next one.
TEST(ScreenCheck, SeesWindowsButtonsAndLabelsThatDoNotFit) {
    const QRect ecran(0, 0, 1280, 800);
    QWidget top;
    top.setWindowFlag(Qt::FramelessWindowHint); // as the station's main window
    top.setGeometry(0, 0, 1280, 800);
    auto* area = new QMdiArea(&top);
    area->setGeometry(0, 0, 1280, 700);
    // It has no parent yet; addSubWindow wraps it in a subwindow that the area owns, so destroying
    // top frees everything.
    auto* copil = new QWidget;
    auto* sub = area->addSubWindow(copil);
    sub->setGeometry(10, 10, 300, 200);
    auto* buton = new QPushButton(QStringLiteral("OK"), &top);
    buton->setGeometry(10, 720, 80, 30);
    auto* eticheta = new QLabel(QStringLiteral("Urmărire"), &top);
    eticheta->setGeometry(100, 720, 200, 30);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    EXPECT_TRUE(testing::ProblemeEcran(&top, ecran).isEmpty())
        << testing::ProblemeEcran(&top, ecran).join(u'\n').toStdString();

    struct Caz {
        const char* ce;
        std::function<void()> strica;
        std::function<void()> repara;
    };
    // Each case crosses one edge: 1100 + 300 = 1400 passes the area's 1280, and 790 + 30 = 820
    // passes the window's 800.
    const Caz cazuri[] = {
        {"an MDI window past the area's right edge", [&] { sub->move(1100, 10); },
         [&] { sub->move(10, 10); }},
        {"a button below its window", [&] { buton->move(10, 790); }, [&] { buton->move(10, 720); }},
        {"a caption wider than its label", [&] { eticheta->setText(QString(60, u'W')); },
         [&] { eticheta->setText(QStringLiteral("Urmărire")); }},
        {"a window larger than the screen", [&] { top.resize(1400, 800); }, [&] { top.resize(1280, 800); }},
    };
    for (const Caz& c : cazuri) {
        c.strica();
        // Exactly one, so a fault reported twice, for a widget and again for its parent, fails
        // too.
        EXPECT_EQ(testing::ProblemeEcran(&top, ecran).size(), 1) << c.ce;
        c.repara();
        EXPECT_TRUE(testing::ProblemeEcran(&top, ecran).isEmpty()) << c.ce;
    }
}

} // namespace
} // namespace zr
