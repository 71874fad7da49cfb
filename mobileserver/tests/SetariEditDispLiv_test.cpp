// The editor's settings cookie: what a browser sends back is read with bounds, and what the
// page writes reads back the same.
#include "mobileserver/pagini/DispLivEditor_UI.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(SetariEditDispLiv, ReadsOnlyKnownKeysAndHeightsWithinBounds) {
    struct Caz {
        const char* text;
        std::optional<int> so, t, a;
        bool acc, term;
    };
    const Caz cazuri[] = {
        {"PnlSO.H=300|PnlT.H=120|PnlA.H=90|cbxA.C=1|cbxT.C=1", 300, 120, 90, true, true},
        {"", std::nullopt, std::nullopt, std::nullopt, false, false},
        // Order, blanks and unknown keys do not matter.
        {" cbxT.C = 1 |Alt=5|PnlA.H= 200", std::nullopt, std::nullopt, 200, false, true},
        // Heights that are no numbers, too small or too large keep the design height.
        {"PnlSO.H=abc|PnlT.H=-5|PnlA.H=99999999999", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"PnlSO.H=39|PnlT.H=40|PnlA.H=4001", std::nullopt, 40, std::nullopt, false, false},
        // Lines without a key or a value, and check boxes other than "1".
        {"=1|PnlSO.H|cbxA.C=true|cbxT.C=", std::nullopt, std::nullopt, std::nullopt, false, false},
        {"PnlSO.H=100|PnlSO.H=250", 250, std::nullopt, std::nullopt, false, false},
    };
    for (const Caz& c : cazuri) {
        const TSetariEditDispLiv s = CitesteSetariEditDispLiv(QString::fromUtf8(c.text));
        EXPECT_EQ(s.PnlSouthOferte, c.so) << c.text;
        EXPECT_EQ(s.PnlTermopane, c.t) << c.text;
        EXPECT_EQ(s.PnlAccesorii, c.a) << c.text;
        EXPECT_EQ(s.Accesorii, c.acc) << c.text;
        EXPECT_EQ(s.Termopane, c.term) << c.text;
    }
}

TEST(SetariEditDispLiv, WrittenSettingsReadBackTheSame) {
    TSetariEditDispLiv s;
    s.PnlSouthOferte = 410;
    s.PnlAccesorii = 80;
    s.Termopane = true;
    const QString text = ScrieSetariEditDispLiv(s);
    EXPECT_EQ(text, QStringLiteral("PnlSO.H=410|PnlA.H=80|cbxA.C=0|cbxT.C=1"));
    const TSetariEditDispLiv r = CitesteSetariEditDispLiv(text);
    EXPECT_EQ(r.PnlSouthOferte, s.PnlSouthOferte);
    EXPECT_EQ(r.PnlTermopane, s.PnlTermopane);
    EXPECT_EQ(r.PnlAccesorii, s.PnlAccesorii);
    EXPECT_EQ(r.Accesorii, s.Accesorii);
    EXPECT_EQ(r.Termopane, s.Termopane);
}

} // namespace
} // namespace zr
