// Pure pieces of the web kit: clamps, addresses, cookies, event bodies, names.
#include "platform/Exceptions.h"
#include "platform/web/WebCookies.h"
#include "platform/web/WebProtocol.h"
#include "platform/web/WebSettings.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zr {
namespace {

// One number of minutes feeds two clamps with different ranges: the session is held to 1..1000 and
// the keep-alive to 5..60. So 0 gives 1 and 5, 30 passes both unchanged, and 5000 gives 1000 and
// 60.
TEST(WebSettings, ClampsTimeoutAndKeepAlive) {
    struct Case {
        int in, minutes, keepAlive;
    } cases[] = {{-5, 1, 5},   {0, 1, 5},        {1, 1, 5},        {30, 30, 30},
                 {60, 60, 60}, {1000, 1000, 60}, {5000, 1000, 60}, {30000, 1000, 60}};
    for (const Case& c : cases) {
        EXPECT_EQ(clampSessionMinutes(c.in), c.minutes) << c.in;
        EXPECT_EQ(clampKeepAliveSeconds(c.in), c.keepAlive) << c.in;
    }
}

TEST(WebSettings, WhiteListNormalisesMappedAddresses) {
    struct Case {
        QStringList list;
        QString address;
        bool allowed;
    } cases[] = {
        {{}, QStringLiteral("203.0.113.9"), true},
        {{QStringLiteral("127.0.0.1")}, QStringLiteral("::ffff:127.0.0.1"), true},
        {{QStringLiteral("::ffff:10.0.0.5")}, QStringLiteral("10.0.0.5"), true},
        {{QStringLiteral("10.0.0.5")}, QStringLiteral("10.0.0.6"), false},
        {{QStringLiteral("FE80::1")}, QStringLiteral("fe80:0:0:0:0:0:0:1"), true},
        {{QStringLiteral("::1")}, QStringLiteral("127.0.0.1"), false},
        {whiteListFromText(QStringLiteral("  10.0.0.1 \r\n\r\n10.0.0.2\n")), QStringLiteral("10.0.0.2"),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressAllowed(c.list, c.address), c.allowed)
            << c.list.join(u',').toStdString() << " / " << c.address.toStdString();
    // One address per line: blanks around it are trimmed and empty lines dropped. An entry left
    // empty would matter, since a list that has entries no longer admits everyone.
    EXPECT_EQ(whiteListFromText(QStringLiteral("a\r\n\n b ")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(WebCookies, ParsesDecodesAndSkipsMalformedPairs) {
    // A pair that cannot be read is dropped alone and the pairs after it still count. When a name
    // comes twice the first value wins, so "second" never replaces "Română".
    const QMap<QString, QString> c =
        parseCookieHeader("ZR_Lang=Rom%C3%A2n%C4%83; junk; =x; bad name=1; ZR_Lang=second; ZR_Q=\"a%3Bb\"; "
                          "ZR_Bin=%FF%FE; ZR_E=");
    EXPECT_EQ(c.value(QStringLiteral("ZR_Lang")), QStringLiteral("Română"));
    // The quotes around the value are removed and %3B becomes ";", which does not split the pair
    // because the header is cut before it is decoded.
    EXPECT_EQ(c.value(QStringLiteral("ZR_Q")), QStringLiteral("a;b"));
    EXPECT_FALSE(c.contains(QStringLiteral("ZR_Bin"))) << "not UTF-8";
    EXPECT_TRUE(c.contains(QStringLiteral("ZR_E")));
    // ZR_Lang, ZR_Q and ZR_E remain. "junk" has no "=", "=x" has no name, "bad name" holds a blank
    // and ZR_Bin is not UTF-8; an empty value, as in ZR_E, is allowed.
    EXPECT_EQ(c.size(), 3);
}

TEST(WebCookies, FormatsEncodedStrictCookiesThatParseBack) {
    // After name and value come the HttpOnly flag, the age in seconds and the Secure flag. The
    // value carries ";" and a line break, which unencoded would start a new attribute or a new
    // header line.
    WebCookie k{QStringLiteral("ZR_Statie"), QStringLiteral("Banc 1; Path=/evil\r\nX: y"), true, 86400,
                false};
    const QByteArray line = formatSetCookie(k);
    EXPECT_EQ(line, "ZR_Statie=Banc%201%3B%20Path%3D%2Fevil%0D%0AX%3A%20y; Path=/; Max-Age=86400; HttpOnly; "
                    "SameSite=Strict");
    // A browser sends back the name and value without the attributes, so just the part before the
    // first ";" is parsed again.
    const QByteArray pair = line.left(line.indexOf(';'));
    EXPECT_EQ(parseCookieHeader(pair).value(QStringLiteral("ZR_Statie")), k.value);
    // A negative age leaves Max-Age out, which makes it a cookie that lasts until the browser
    // closes.
    WebCookie page{QStringLiteral("ZR_Grid"), QStringLiteral("x"), false, -1, true};
    EXPECT_EQ(formatSetCookie(page), "ZR_Grid=x; Path=/; Secure; SameSite=Strict");
}

TEST(WebProtocol, EventBodies) {
    struct Case {
        const char* body;
        bool ok;
    } cases[] = {
        {R"({"event":"newbarcode","control":"edtInput","params":{"barcode":"123","n":5,"b":true}})", true},
        {R"({"event":"ping"})", true},
        {R"({"event":"a b"})", false},
        {R"({"event":""})", false},
        {R"({"event":"x","control":"<script>"})", false},
        {R"({"event":"x","params":{"a":{"b":1}}})", false},
        {R"({"event":"x","params":[1]})", false},
        {R"({"event":"x","params":{"bad key":"1"}})", false},
        {R"([1,2])", false},
        {"not json", false},
    };
    // The event name is required, while control and params may be missing. Params must be one flat
    // object with plain names: a nested object or an array refuses the whole body, not just that
    // entry.
    for (const Case& c : cases)
        EXPECT_EQ(parseWebEvent(c.body).has_value(), c.ok) << c.body;
    const auto e = parseWebEvent(R"({"event":"e","params":{"barcode":"12","n":5,"b":true}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->param(QStringLiteral("barcode")), QStringLiteral("12"));
    // Numbers and booleans arrive as text, so a handler reads each parameter the same way: 5
    // becomes "5" and true becomes "1".
    EXPECT_EQ(e->param(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(e->param(QStringLiteral("b")), QStringLiteral("1"));
    // Well-formed JSON, refused for its size alone.
    QByteArray big = R"({"event":"e","params":{"v":")" + QByteArray(70000, 'x') + R"("}})";
    EXPECT_FALSE(parseWebEvent(big));
}

TEST(WebProtocol, SoundAndPrintHostAreValidatedData) {
    struct Case {
        QString value;
        bool file, host;
    } cases[] = {
        {QStringLiteral("ok.wav"), true, true},
        {QStringLiteral("../etc/passwd"), false, false},
        {QStringLiteral("a.wav');alert(1)//"), false, false},
        {QStringLiteral(".hidden.wav"), false, false},
        {QStringLiteral("noext"), false, true},
        {QStringLiteral("print-agent.local"), true, true},
        {QStringLiteral("192.168.1.20"), true, true},
        {QStringLiteral("::1"), false, true},
        {QStringLiteral("host name"), false, false},
        {QStringLiteral("-bad.example"), false, false},
        {QString(), false, false},
    };
    // Each value is judged by both rules, which differ: "noext" is a host but lacks the extension
    // a file needs, "::1" is a host but its colons rule it out as a file name, and
    // "print-agent.local" passes as both.
    for (const Case& c : cases) {
        EXPECT_EQ(isSafeFileName(c.value), c.file) << c.value.toStdString();
        EXPECT_EQ(isSafeHost(c.value), c.host) << c.value.toStdString();
    }
    WebActions a;
    // The actions check their arguments when they are added, so a bad value throws in the caller's
    // code and never travels to the page.
    EXPECT_THROW(a.sound(QStringLiteral("x.wav\";alert(1)")), EArgumentOutOfRange);
    EXPECT_THROW(a.print(QStringLiteral("evil host"), QStringLiteral("d.pdf"), QString()),
                 EArgumentOutOfRange);
    EXPECT_THROW(a.setColor(QStringLiteral("c"), QStringLiteral("red;x")), EArgumentOutOfRange);
    a.sound(QStringLiteral("ok.wav"))
        .print(QStringLiteral("localhost"), QStringLiteral("d.pdf"), QStringLiteral("P1"));
    // Two, not five: the three calls that threw left nothing behind in the list.
    ASSERT_EQ(a.list().size(), 2);
    EXPECT_EQ(a.list()[0].toObject().value(QStringLiteral("type")).toString(), QStringLiteral("sound"));
    EXPECT_EQ(a.list()[1].toObject().value(QStringLiteral("host")).toString(), QStringLiteral("localhost"));
}

} // namespace
} // namespace zr
