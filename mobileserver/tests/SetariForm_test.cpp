// The settings cookie of a page: what the browser sends back is read leniently, since it is
// outside input, and what is written reads back the same.
#include "mobileserver/pagini/SetariForm.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Each case puts the tested text in the form's own cookie and lets the reader split it at "|" and
// then at "=". In the last case "fara egal" has no "=" and "=1" has no key, so both are dropped.
// "b=x=y" splits at the first "=", and of the two lines for "a" the first one, with an empty
// value, wins over "a=2".
TEST(SetariForm, ReadsTheLinesOfItsOwnCookieOnly) {
    struct Caz {
        const char* cookie;
        QMap<QString, QString> asteptat;
    };
    const QString nume = QStringLiteral("SetariForm_frmEditDispLiv");
    const Caz cazuri[] = {
        {"PnlSO.H=220|PnlT.H=150|cbxA.C=1",
         {{QStringLiteral("PnlSO.H"), QStringLiteral("220")},
          {QStringLiteral("PnlT.H"), QStringLiteral("150")},
          {QStringLiteral("cbxA.C"), QStringLiteral("1")}}},
        {"", {}},
        {"fara egal|=1|a=|b=x=y|a=2",
         {{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QStringLiteral("x=y")}}},
    };
    for (const Caz& c : cazuri) {
        WebRequest r;
        r.cookies.insert(nume, QString::fromUtf8(c.cookie));
        // Another form's cookie carries a key of the same name, so a reader that mixed cookies
        // would return "1" for the empty case.
        r.cookies.insert(QStringLiteral("SetariForm_alta"), QStringLiteral("PnlSO.H=1"));
        EXPECT_EQ(CitesteSetariForm(r, QStringLiteral("frmEditDispLiv")), c.asteptat) << c.cookie;
    }
    EXPECT_TRUE(CitesteSetariForm(WebRequest{}, QStringLiteral("frmEditDispLiv")).isEmpty());
}

TEST(SetariForm, TheCookieLastsTheBrowserSessionAndReadsBack) {
    const QMap<QString, QString> s{{QStringLiteral("PnlA.H"), QStringLiteral("90")},
                                   {QStringLiteral("cbxT.C"), QStringLiteral("0")}};
    const WebCookie c = CookieSetariForm(QStringLiteral("frmEditDispLiv"), s);
    EXPECT_EQ(c.name, QStringLiteral("SetariForm_frmEditDispLiv"));
    EXPECT_EQ(c.maxAgeSeconds, -1);
    // Page scripts can read and change a cookie only when it is not HttpOnly.
    EXPECT_FALSE(c.httpOnly);
    WebRequest r;
    r.cookies.insert(c.name, c.value);
    EXPECT_EQ(CitesteSetariForm(r, QStringLiteral("frmEditDispLiv")), s);
}

} // namespace
} // namespace zr
