// Raw scanner input: wedge keys to characters, serial bytes to codes, the hidden badge and
// the codes the main window handles itself.
#include "station/CititorStatie.h"

#include <Qt>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(CaracterTastaCititor, KeysGiveTheScannersCharacters) {
    struct Caz {
        int key;
        bool shift;
        quint32 nativ;
        bool keypad;
        QChar asteptat;
    } cazuri[] = {
        // native codes decide digits and punctuation, whatever Qt made of the layout and Shift
        {Qt::Key_Exclam, true, 10, false, u'1'},     // Shift+1 on a US layout
        {Qt::Key_Ampersand, false, 10, false, u'1'}, // AZERTY: the "1" key types "&"
        {Qt::Key_Agrave, false, 19, false, u'0'},
        {Qt::Key_9, false, 18, false, u'9'},
        {Qt::Key_Minus, false, 20, false, u'-'},
        {Qt::Key_Equal, false, 21, false, u'+'},
        {Qt::Key_Semicolon, false, 59, false, u','}, // AZERTY comma key position
        {Qt::Key_Period, false, 60, false, u'.'},
        // letters by the Qt key: lower case, upper with Shift
        {Qt::Key_A, false, 38, false, u'a'},
        {Qt::Key_Q, true, 24, false, u'Q'},
        {Qt::Key_Z, false, 0, false, u'z'},
        // no native code (offscreen): the Qt key
        {Qt::Key_7, false, 0, false, u'7'},
        {Qt::Key_Plus, true, 0, false, u'+'},
        {Qt::Key_Comma, false, 0, false, u','},
        // keys that add nothing
        {Qt::Key_Shift, true, 50, false, QChar()},
        {Qt::Key_Left, false, 113, false, QChar()},
        {Qt::Key_F5, false, 71, false, QChar()},
        {Qt::Key_Exclam, true, 0, false, QChar()},
        {Qt::Key_1, false, 87, true, QChar()}, // the numeric keypad
        {Qt::Key_Space, false, 65, false, QChar()},
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(CaracterTastaCititor(c.key, c.shift, c.nativ, c.keypad), c.asteptat)
            << "key " << c.key << " native " << c.nativ;
}

TEST(TAsamblorLinii, SplitsSerialBytesIntoCodes) {
    struct Caz {
        const char* nume;
        QList<QByteArray> citiri;
        QStringList asteptat;
    } cazuri[] = {
        {"one line", {"W123456\r\n"}, {QStringLiteral("W123456")}},
        {"CR LF split across reads",
         {"W1234\r", "\nW5678\r\n"},
         {QStringLiteral("W1234"), QStringLiteral("W5678")}},
        {"two lines in one read", {"A1\r\nB2\r\n"}, {QStringLiteral("A1"), QStringLiteral("B2")}},
        {"a code in pieces", {"OP1", "111", "\r\n"}, {QStringLiteral("OP1111")}},
        {"bare CR", {"A1\rB2\r"}, {QStringLiteral("A1"), QStringLiteral("B2")}},
        {"bare LF", {"A1\nB2\n"}, {QStringLiteral("A1"), QStringLiteral("B2")}},
        {"no end yet", {"A1"}, {}},
        {"blanks trimmed, empty lines dropped", {"  A1 \r\n\r\n\r\n"}, {QStringLiteral("A1")}},
        {"LF CR is two ends", {"A1\n\rB2\r\n"}, {QStringLiteral("A1"), QStringLiteral("B2")}},
    };
    for (const Caz& c : cazuri) {
        TAsamblorLinii a;
        QStringList r;
        for (const QByteArray& b : c.citiri)
            r += a.Adauga(b);
        EXPECT_EQ(r, c.asteptat) << c.nume;
    }
}

TEST(TAsamblorLinii, DropsALineThatNeverEndsAndGoesOn) {
    TAsamblorLinii a;
    EXPECT_TRUE(a.Adauga(QByteArray(TAsamblorLinii::kLungimeMaxima + 10, 'x')).isEmpty());
    EXPECT_TRUE(a.Adauga("yyy\r\n").isEmpty()); // the rest of the overlong line
    EXPECT_EQ(a.Adauga("W1\r\n"), QStringList{QStringLiteral("W1")});
}

TEST(TextBadgeDeAscuns, HidesABadgeFromItsNinthCharacter) {
    EXPECT_FALSE(TextBadgeDeAscuns(QStringLiteral("USER1234")));
    EXPECT_TRUE(TextBadgeDeAscuns(QStringLiteral("USER12345")));
    EXPECT_TRUE(TextBadgeDeAscuns(QStringLiteral("user12345")));
    EXPECT_FALSE(TextBadgeDeAscuns(QStringLiteral("XUSER12345")));
    EXPECT_FALSE(TextBadgeDeAscuns(QStringLiteral("W123456789")));
}

TEST(CoduriStatie, LogoffAndShutdownAtTheStartInAnyCase) {
    struct Caz {
        const char* cod;
        bool logoff;
        bool oprire;
    } cazuri[] = {
        {"LOGOFF", true, false},    {"logout", true, false},     {"LogOff now", true, false},
        {"XLOGOFF", false, false},  {"LOGOF", false, false},     {"SHUTDOWN", false, true},
        {"shutdown1", false, true}, {" SHUTDOWN", false, false}, {"", false, false},
    };
    for (const Caz& c : cazuri) {
        EXPECT_EQ(EsteCodLogoff(QString::fromLatin1(c.cod)), c.logoff) << c.cod;
        EXPECT_EQ(EsteCodOprire(QString::fromLatin1(c.cod)), c.oprire) << c.cod;
    }
}

} // namespace
} // namespace zr
