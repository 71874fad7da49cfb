// The print agent's messages: hex both ways, printer names as UTF-16 and the print order.
#include "webstation/AgentTiparire.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zr {
namespace {

// Decoding goes pair by pair and returns what it has when a pair is not two hex digits, without an
// error. "4142G3" gives 0x41 and 0x42, which is "AB"; "4 42" gives nothing, because a space is not
// skipped and its first pair is already bad.
TEST(PrintAgent, HexDecodingStopsAtTheFirstBadPair) {
    // The length 3 given with "\x00\xff\x7a" is needed: its leading zero byte would otherwise end
    // the text at once.
    struct Case {
        QString hex;
        QByteArray bytes;
    } cases[] = {
        {"", {}},         {"00FF7a", QByteArray("\x00\xff\x7a", 3)},
        {"4142G3", "AB"}, {"41424", "AB"}, // odd last digit
        {"4 42", {}},     {"41-42", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex.toStdString());
        EXPECT_EQ(OctetiDinHex(c.hex), c.bytes);
    }
    const QByteArray all = [] {
        QByteArray b;
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
        return b;
    }();
    // Upper-case digits with a leading zero, so two characters stand for each byte: 0 becomes "00"
    // and 255 becomes "FF".
    const QString hex = HexOcteti(all);
    EXPECT_EQ(hex.left(8), u"00010203");
    EXPECT_EQ(hex.right(4), u"FEFF");
    EXPECT_EQ(OctetiDinHex(hex), all);
}

// Each UTF-16 unit goes low byte first: 'H' is U+0048 and becomes "4800".
TEST(PrintAgent, PrinterNamesTravelAsUtf16) {
    EXPECT_EQ(ImprimantaInHex(QStringLiteral("HP")), u"48005000");
    EXPECT_EQ(ImprimantaInHex(QString()), QString());
    // "Zebra ț" and "Office" as the agent sends them, with the closing line break.
    const QString list = ImprimantaInHex(QStringLiteral("Zebra \u021B\r\nOffice\r\n"));
    // Line breaks separate the names, and the closing one adds no empty third name.
    EXPECT_EQ(ImprimanteDinHex(list),
              (QStringList{QStringLiteral("Zebra \u021B"), QStringLiteral("Office")}));
    EXPECT_TRUE(ImprimanteDinHex(QString()).isEmpty());
    // A cut answer keeps the whole names before the cut.
    EXPECT_EQ(ImprimanteDinHex(list.left(list.size() - 3)).first(), QStringLiteral("Zebra \u021B"));
}

TEST(PrintAgent, PrintOrderCarriesEveryFieldInTheAgentsOrder) {
    TComandaTiparire c;
    c.DocIndex = 0;
    c.Imprimanta = QStringLiteral("HP");
    c.Document = QByteArray("\x89PNG", 4);
    // The whole text is compared, so the order of the fields counts too. A docIndex of 0 is still
    // written, and NrBucatiTotal is 1 because the test has not set it.
    EXPECT_EQ(ComandaTiparireJson(c), R"({"action":"print","docIndex":0,"NrBucatiTotal":1,)"
                                      R"("PrnName":"48005000","doc":"89504E47","cdsTexteSup":""})");

    c.DocIndex = 4;
    c.Document.clear();
    c.NrBucatiTotal = 3;
    c.TexteSupHex = QStringLiteral("0A0B");
    const QByteArray text = ComandaTiparireJson(c);
    QJsonParseError err;
    const QJsonObject o = QJsonDocument::fromJson(text, &err).object();
    ASSERT_EQ(err.error, QJsonParseError::NoError) << text.constData();
    EXPECT_EQ(o.value(u"docIndex").toInt(-1), 4);
    // toString() gives an empty text for a missing key too, so isString() is what shows that an
    // empty document still has its field.
    EXPECT_TRUE(o.value(u"doc").isString());
    EXPECT_EQ(o.value(u"doc").toString(), QString());
    EXPECT_EQ(o.value(u"NrBucatiTotal").toInt(), 3);
    EXPECT_EQ(o.value(u"cdsTexteSup").toString(), u"0A0B");
    EXPECT_EQ(o.size(), 6);
}

} // namespace
} // namespace zr
