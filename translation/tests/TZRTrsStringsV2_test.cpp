/*
 * Checks the table of user texts: how a translation run fills it, and how the domain translators
 * and server messages then use it. Translate offers each field to a callback, and the other
 * methods read whatever the fields hold afterwards. Tests that need to know which field was used
 * first fill the fields with their own names; the rest work on the Romanian defaults.
 */
#include "translation/TZRTrsStringsV2.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Each field answers with its name, so a test sees which field a translator used.
void nameEveryField(TZRTrsStringsV2& ts) {
    // The answer goes back through the text reference, and true reports that there is one. The
    // field vtpToc ends up holding "<vtpToc>".
    ts.Translate([](const QString& name, QString& text, bool, const QString&, bool) {
        text = QStringLiteral("<") + name + u'>';
        return true;
    });
}

TEST(TZRTrsStringsV2, TranslateStartsFromRomanianAndAsksEveryFieldByName) {
    TZRTrsStringsV2 ts;
    QStringList asked;
    // This value and the caption added next are planted before the run, to show that Translate
    // resets both the messages and the caption cache before it asks.
    ts.rsSus = QStringLiteral("left over from another language");
    ts.FN().AddFieldName(QStringLiteral("CodBare"), QStringLiteral("stale caption"));
    ts.Translate([&](const QString& name, QString& text, bool add, const QString& origin, bool reports) {
        asked.append(name);
        EXPECT_FALSE(add);
        EXPECT_TRUE(origin.isEmpty());
        EXPECT_FALSE(reports);
        if (name == QLatin1String("rsSus")) {
            EXPECT_EQ(text, QStringLiteral("Sus")); // offered its Romanian default
        }
        return false;
    });
    // The 1032 message fields are asked first and the 573 captions after them, 1605 in all, so
    // index 1032 is the first caption.
    EXPECT_EQ(asked.size(), 1032 + 573);
    EXPECT_EQ(asked.first(), QStringLiteral("toFereastra"));
    EXPECT_EQ(asked.at(1032), QStringLiteral("rsNC_Toate"));
    EXPECT_EQ(ts.rsSus, QStringLiteral("Sus"));
    EXPECT_EQ(ts.FN().TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Cod bare"));
    // Field returns the address of the member itself and matches the name exactly; a difference in
    // case gives null.
    EXPECT_EQ(ts.Field(u"rsSus"), &ts.rsSus);
    EXPECT_EQ(ts.Field(u"rssus"), nullptr);
    EXPECT_EQ(TZRTrsStringsV2::RomanianDefault(u"rsDEFECT"), QStringLiteral("DEFECT"));
}

TEST(TZRTrsStringsV2, DomainTranslatorsBothWays) {
    TZRTrsStringsV2 ts;
    nameEveryField(ts);
    struct Case {
        // A member pointer lets one loop run translators that share this signature.
        QString (TZRTrsStringsV2::*fn)(const QString&, bool) const;
        const char* input;
        bool strict;
        const char* expected;
    };
    using S = TZRTrsStringsV2;
    // The DinRO methods go from the fixed Romanian key to the field's text, the InRO methods from
    // that text back to the key. Keys match by exact case. Some rows work forward only:
    // "CasetaManer" gives its text, but that text is returned unchanged on the way back.
    const Case cases[] = {
        {&S::TraduceTipProfilDinRO, "Toc", false, "<vtpToc>"},
        {&S::TraduceTipProfilDinRO, "toc", false, "toc"},
        {&S::TraduceTipProfilDinRO, "toc", true, "toc ???"},
        {&S::TraduceTipProfilDinRO, "", true, ""},
        {&S::TraduceTipProfilDinRO, "ALL", true, "ALL"},
        {&S::TraduceTipProfilDinRO, "Bagheta", false, "<vtpSipca>"},
        {&S::TraduceTipProfilInRO, "<vtpSipca>", false, "Bagheta"},
        {&S::TraduceTipProfilInRO, "<vtpSprosInt>", true, "<vtpSprosInt> ???"}, // forward only
        {&S::TraduceTipProfilInRO, "ALL", false, "ALL"},
        {&S::TraduceTipArtFeroDinRO, "CasetaManer", false, "<vtafCasetaManer>"},
        {&S::TraduceTipArtFeroInRO, "<vtafCasetaManer>", false, "<vtafCasetaManer>"},
        {&S::TraduceTipArtFeroInRO, "<vtafPinPeTija>", false, "PinPeTija"},
        {&S::TraduceTipFeronerieDinRO, "Usa", false, "<vrsFeronerie_Usa>"},
        {&S::TraduceTipFeronerieInRO, "<vrsFeronerie_Fereastra>", false, "Fereastra"},
        {&S::TraduceUM_DinRO, "per", false, "<rsUM_PER>"}, // first of the two rows
        {&S::TraduceUM_InRO, "<rsUM_Perim>", false, "per"},
        {&S::TraduceUM_InRO, "<rsUM_Kg>", true, "<rsUM_Kg> ???"},
        {&S::TraduceUM_DinRO, "KG", true, "KG ???"},
    };
    // The input is printed on failure, since the line number is the same for the whole table.
    for (const Case& c : cases)
        EXPECT_EQ((ts.*c.fn)(QString::fromUtf8(c.input), c.strict), QString::fromUtf8(c.expected)) << c.input;

    EXPECT_EQ(ts.TraduceTipFerUsaDinRO(QStringLiteral("UsaBalcon")), QStringLiteral("<toUsaBalcon>"));
    EXPECT_EQ(ts.TraduceTipFerUsaInRO(QStringLiteral("<toFereastra>")), QStringLiteral("Fereastra"));
    // The fields hold bracketed names here, so the real word "Ușă" matches none of them and comes
    // back as it was.
    EXPECT_EQ(ts.TraduceTipFerUsaInRO(QStringLiteral("Ușă")), QStringLiteral("Ușă"));
    // The key is spelled without diacritics. The same sentence with "în" is not recognised and
    // stays as given.
    EXPECT_EQ(ts.TraduceTipSelectieOchiDinRO(QStringLiteral("Ochi in tocul ferestrei")),
              QStringLiteral("<rsTSO_OchiInToc>"));
    EXPECT_EQ(ts.TraduceTipSelectieOchiDinRO(QStringLiteral("Ochi în tocul ferestrei")),
              QStringLiteral("Ochi în tocul ferestrei"));
    // The check compares against the translated text in the field, not against the Romanian key.
    EXPECT_TRUE(ts.Trs_ProfilT(QStringLiteral("<vtpSprosT_C>")));
    EXPECT_FALSE(ts.Trs_ProfilT(QStringLiteral("<vtpSpros>")));
}

TEST(TZRTrsStringsV2, RomanianDomainWordsGoBackToTheirKeys) {
    TZRTrsStringsV2 ts;
    // With the default texts in place the key "Stulp" and the shown word "Ștulp" still differ, so
    // even Romanian needs both directions.
    EXPECT_EQ(ts.TraduceTipProfilDinRO(QStringLiteral("Stulp")), QStringLiteral("Ștulp"));
    EXPECT_EQ(ts.TraduceTipProfilInRO(QStringLiteral("Ștulp")), QStringLiteral("Stulp"));
    EXPECT_NE(ts.TraduceTipArtFeroInRO(ts.vtafCasetaManer), QStringLiteral("CasetaManer"));
}

TEST(TZRTrsStringsV2, SupplierServerMessages) {
    TZRTrsStringsV2 ts;
    // A known code uses the program's own text, and the server's "x" is dropped.
    EXPECT_EQ(ts.TraduceMesajServerBD(1, QStringLiteral("x"), QString()),
              QStringLiteral("1: Eroare de conectare la baza de date"));
    // Codes 7 and 8 share one text, so changing the digit makes the two messages equal.
    EXPECT_EQ(ts.TraduceMesajServerBD(7, QString(), QString()),
              ts.TraduceMesajServerBD(8, QString(), QString()).replace(u'8', u'7'));
    // The last argument fills the placeholder in the text for code 55.
    const QString m55 = ts.TraduceMesajServerBD(55, QString(), QStringLiteral("123"));
    EXPECT_TRUE(m55.startsWith(QStringLiteral("55: Codul de furnizor 123 nu este"))) << m55.toStdString();
    // An unknown code falls back to the server's text without a number in front. With no server
    // text either, as for -2 below, the result is empty.
    EXPECT_EQ(ts.TraduceMesajServerBD(99, QStringLiteral("server text"), QString()),
              QStringLiteral("server text"));
    EXPECT_EQ(ts.TraduceMesajServerBD(-1, QString(), QString()),
              QStringLiteral("-1 The server returned an empty or invalid content"));
    EXPECT_EQ(ts.TraduceMesajServerBD(-2, QString(), QString()), QString());
    EXPECT_EQ(ts.TraduceMesajServerAditionalGlazing(2, QString(), QString()),
              QStringLiteral("2: Utilizator sau parolă incorectă!"));
    // The same code 55 has another text for this server, and the last argument stands for a user
    // instead of a supplier code.
    EXPECT_TRUE(ts.TraduceMesajServerAditionalGlazing(55, QString(), QStringLiteral("ion"))
                    .startsWith(QStringLiteral("55: Utilizatorul ion nu este")));
    // A translated text with a broken placeholder still gives a text.
    ts.rsE055_ErrSchimbareParola = QStringLiteral("Code %d %s %");
    // The argument takes the first placeholder even though that is %d and "A1" is no number. The
    // remaining "%s %" stays as plain text, and the "55: " in front is not part of the translated
    // text.
    EXPECT_EQ(ts.TraduceMesajServerBD(55, QString(), QStringLiteral("A1")),
              QStringLiteral("55: Code A1 %s %"));
}

} // namespace
} // namespace zr
