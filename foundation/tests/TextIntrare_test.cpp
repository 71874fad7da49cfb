/*
 * Checks typed text before it is used: MotivTextRefuzat gives the reason for refusing one text,
 * MotivCampuriRefuzate applies the same kind of check to named fields, and EscapeLike prepares a
 * text for an SQL LIKE pattern. An empty reason means that the text is accepted.
 */
#include "foundation/TextIntrare.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(TextIntrare, ControlCharactersAndOverlongTextsAreRefusedWithAMessage) {
    const QString nul(QChar(0));
    const struct {
        QString text;
        int max;
        bool randuri;
        const char* motiv; // the start of the message; empty when the text is accepted
    } cazuri[] = {
        {QStringLiteral("OP1111"), 50, false, ""},
        {QStringLiteral("Cluj-Napoca, hala 2 – ușa nord"), 64, false, ""},
        {QStringLiteral("CI") + nul, 50, false, "Textul conține"},
        {nul, 50, false, "Textul conține"},
        {QStringLiteral("A\u0007B"), 50, false, "Textul conține"},
        {QStringLiteral("A\u001fB"), 50, false, "Textul conține"},
        {QStringLiteral("A\u007fB"), 50, false, "Textul conține"},
        {QStringLiteral("rândul 1\r\nrândul 2\tși"), 50, true, ""},
        {QStringLiteral("rândul 1\r\nrândul 2"), 50, false, "Textul conține"},
        {QStringLiteral("a\n") + nul, 50, true, "Textul conține"},
        {QString(50, u'x'), 50, false, ""},
        {QString(51, u'x'), 50, false, "Textul este prea lung (cel mult 50 caractere)."},
        {QString(1 << 20, u'7'), 50, false, "Textul este prea lung"},
    };
    for (const auto& c : cazuri) {
        const QString m = MotivTextRefuzat(c.text, c.max, {}, c.randuri);
        // Every text starts with an empty string, so the start is compared just when a message is
        // expected. The check after it catches a missing or an unwanted message.
        if (*c.motiv) {
            EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.motiv)))
                << c.text.left(40).toStdString() << " -> " << m.toStdString();
        }
        EXPECT_EQ(m.isEmpty(), *c.motiv == 0) << c.text.left(40).toStdString();
    }
    // The translator recognises the sentence with %1 still in it. Getting "Too long (2)" shows
    // that the number is filled in after translation; the other order would leave the original
    // text.
    const QString tradus = MotivTextRefuzat(QString(3, u'x'), 2, [](const QString& t) {
        return t == u"Textul este prea lung (cel mult %1 caractere)." ? QStringLiteral("Too long (%1)") : t;
    });
    EXPECT_EQ(tradus, QStringLiteral("Too long (2)"));
}

TEST(TextIntrare, AnEventsFieldsAreCheckedByTheirKind) {
    // A field listed here is a code with a maximum length: "OP11" has 4 characters and passes,
    // "OP1111" has 6 and does not.
    const QMap<QString, int> limite{{QStringLiteral("barcode"), 5}};
    const auto motiv = [&](const QString& camp, const QString& valoare) {
        // The field under test comes second, so the check has to go on past an accepted one.
        return MotivCampuriRefuzate({{QStringLiteral("alt"), QStringLiteral("x")}, {camp, valoare}}, limite,
                                    {});
    };
    EXPECT_TRUE(motiv(QStringLiteral("barcode"), QStringLiteral("OP11")).isEmpty());
    EXPECT_FALSE(motiv(QStringLiteral("barcode"), QStringLiteral("OP1111")).isEmpty())
        << "too long for a code";
    EXPECT_FALSE(motiv(QStringLiteral("barcode"), QStringLiteral("A\nB")).isEmpty()) << "a code is one line";
    EXPECT_TRUE(motiv(QStringLiteral("nota"), QString(70000, u'n')).isEmpty())
        << "other fields: no column size";
    // A field without a limit may span lines, but a zero character is still refused.
    EXPECT_TRUE(motiv(QStringLiteral("nota"), QStringLiteral("a\r\nb")).isEmpty());
    EXPECT_FALSE(motiv(QStringLiteral("nota"), QStringLiteral("a") + QChar(0)).isEmpty());
}

TEST(TextIntrare, LikeWildcardsAndTheEscapeStandForThemselves) {
    // An exclamation mark goes before %, _ and itself; without doubling, a typed "!" would change
    // the meaning of the next character. The backslash is ordinary text, so "\%" becomes "\!%".
    const std::pair<const char*, const char*> cazuri[] = {
        {"", ""},       {"abc", "abc"}, {"%", "!%"}, {"_", "!_"}, {"!", "!!"}, {"a%b_c!d", "a!%b!_c!!d"},
        {"\\%", "\\!%"}};
    for (const auto& [text, asteptat] : cazuri)
        EXPECT_EQ(EscapeLike(QString::fromUtf8(text)), QString::fromUtf8(asteptat)) << text;
    // This clause has to follow the LIKE pattern, since it is what makes "!" the escape character.
    EXPECT_EQ(kLikeEscape, QStringLiteral(" ESCAPE '!'"));
}

} // namespace
} // namespace zr
