/*
 * These tests cover how the engine finds a translation and changes language, using tables held in
 * memory so that no files are involved. Texts are looked up either by their Romanian wording or by
 * the name of a message, and sampleSource provides rows for both, including duplicates and rows
 * that must be refused. Choosing a language also refills the message table returned by TS, with
 * the Romanian defaults wherever no usable row exists. Several tests therefore switch languages
 * and ask the same questions again, to show that nothing of the previous one remains.
 */
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// A row without a name, which can be found only by its Romanian text.
TrsRow plain(const char* ro, const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(ro), {}, {}, {}, {}, {}};
}
// A row meant to be found by name. Its Romanian text plays no part in that lookup and may be empty
// or different.
TrsRow named(const char* var, const char* ro, const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(ro), QString::fromUtf8(var), {}, {}, {}, {}};
}

// Builds a new source on every call, so tests share no state. The order of rows matters, because
// the first of two rows with the same key has to win. English holds the awkward cases, while
// Deutsch has just two rows, so that most messages there fall back to Romanian.
std::shared_ptr<TrsMemorySource> sampleSource() {
    auto source = std::make_shared<TrsMemorySource>();
    source->Add(QStringLiteral("English"),
                {
                    plain("Salvare", "Save"),
                    plain("Salvare", "Second row loses"),
                    plain("12.5", "twelve"),
                    plain("%s nerealizat.", "%s not done."),
                    plain("%s piese", "%d pieces"), // placeholders differ from the original
                    named("rsCodBareNegasit", "Cod bare negăsit!", "Barcode not found!"),
                    named("rsCodBareNegasit", "Cod bare negăsit!", "Second row loses"),
                    named("rsSus", "something else entirely", "Top"),      // named texts ignore TextRO
                    named("rsXNerealizat", "%s nerealizat.", "Not done."), // lost its placeholder
                    named("rsNuAvetiDreptulDeAFolosiAcestPost", "", "You may not use this station (%s)"),
                    named("rsNC_CodBare", "Cod bare", "Barcode"),
                    named("rsIPFereastra", "F", "W"),
                    named("ReportsNames_Raport zilnic", "Raport zilnic", "Daily report"),
                });
    source->Add(QStringLiteral("Deutsch"), {named("rsCodBareNegasit", "", "Strichcode nicht gefunden!"),
                                            named("rsNC_CodBare", "", "Strichcode")});
    return source;
}

// Asks each text through both entry points, which must agree on the result. The found flag says
// whether the text is settled, not whether it changed: an empty text and "12.5" count as found
// although they come back as they were.
TEST(TZRTrsEngineV2, TextLookupRules) {
    TZRTrsEngineV2 engine(sampleSource(), QStringLiteral("English"));
    struct Case {
        const char* text;
        const char* expected;
        bool found;
    };
    // Blanks are counted on each side and returned as that many spaces: "  Salvare " gives two
    // before and one after, and a tab or line break gives one space.
    const Case cases[] = {
        {"Salvare", "Save", true},
        {"  Salvare ", "  Save ", true}, // blanks around the key come back around the result
        {"\tSalvare\n", " Save ", true}, // whatever the blanks were, they come back as spaces
        {"salvare", "salvare", false},   // exact case
        {"Salvare!", "Salvare!", false},
        {"", "", true},         // nothing to translate
        {"12.5", "12.5", true}, // no letter: never translated, even with a row
        {"---", "---", true},
        {"%s nerealizat.", "%s not done.", true},
        {"%s piese", "%s piese", false}, // a translation that would format wrongly is not used
        {"Necunoscut", "Necunoscut", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(engine.TranslateText(text), QString::fromUtf8(c.expected)) << c.text;
        // The starting value shows that the output is written even when nothing is found:
        // "salvare" yields false and still replaces "unchanged" with the text itself. This holds
        // while a table is loaded.
        QString translated = QStringLiteral("unchanged");
        EXPECT_EQ(engine.FindTranslatedText(text, translated), c.found) << c.text;
        EXPECT_EQ(translated, QString::fromUtf8(c.expected)) << c.text;
    }
}

// Named lookups go by the message name and fall back to the Romanian text. A row is used only if
// its placeholders match those of the Romanian text, which is why rsXNerealizat keeps its default.
TEST(TZRTrsEngineV2, NamedLookupRulesAndTheMessageTable) {
    TZRTrsEngineV2 engine(sampleSource(), QStringLiteral("English"));
    const TZRTrsStringsV2& ts = engine.TS();
    EXPECT_EQ(ts.rsCodBareNegasit, QStringLiteral("Barcode not found!")); // first row wins
    EXPECT_EQ(ts.rsSus, QStringLiteral("Top"));
    EXPECT_EQ(ts.rsXNerealizat, QStringLiteral("%s nerealizat.")); // mismatched: Romanian kept
    EXPECT_EQ(ts.rsNuAvetiDreptulDeAFolosiAcestPost, QStringLiteral("You may not use this station (%s)"));
    EXPECT_EQ(ts.rsIPFereastra, QStringLiteral("W"));
    EXPECT_EQ(ts.rsJos, QStringLiteral("Jos")); // no row: Romanian default
    EXPECT_EQ(ts.FN().rsNC_CodBare, QStringLiteral("Barcode"));

    // The row is found by rsSus alone. The one blank before and the two after are taken from the
    // text passed in and put around "Top".
    EXPECT_EQ(engine.TranslateVarText(QStringLiteral("rsSus"), QStringLiteral(" Sus  ")),
              QStringLiteral(" Top  "));
    EXPECT_EQ(engine.TranslateVarText(QStringLiteral("rsLipsa"), QStringLiteral("Lipsă")),
              QStringLiteral("Lipsă"));
    // A text without letters is returned as it is, even though the name has a row.
    EXPECT_EQ(engine.TranslateVarText(QStringLiteral("rsSus"), QStringLiteral("1.5")), QStringLiteral("1.5"));
    QString text = QStringLiteral("Sus");
    EXPECT_TRUE(engine.FindTranslatedVarText(QStringLiteral("rsSus"), text));
    EXPECT_EQ(text, QStringLiteral("Top"));
    // Report names are stored as named rows under the prefix "ReportsNames_" followed by the
    // report's Romanian name.
    EXPECT_EQ(engine.TranslateReportName(QStringLiteral("Raport zilnic")), QStringLiteral("Daily report"));
    EXPECT_EQ(engine.MessageText(u"rsCodBareNegasit", QStringLiteral("x")),
              QStringLiteral("Barcode not found!"));
    // An unknown message name gives back the fallback passed by the caller, and so does ZRMessage
    // below when there is no engine.
    EXPECT_EQ(engine.MessageText(u"rsNoSuchMessage", QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ZRMessage(nullptr, u"rsCodBareNegasit", QStringLiteral("ro")), QStringLiteral("ro"));

    // Formatting a translated message with the wrong argument never fails.
    EXPECT_EQ(Format(ts.rsNuAvetiDreptulDeAFolosiAcestPost, {}),
              QStringLiteral("You may not use this station (%s)"));
}

TEST(TZRTrsEngineV2, LanguageSwitchesAndNames) {
    TZRTrsEngineV2 engine(sampleSource(), QString());
    EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("English")); // empty means English
    EXPECT_TRUE(engine.StdTrsActive());
    EXPECT_EQ(engine.TS().rsCodBareNegasit, QStringLiteral("Barcode not found!"));
    // The caption comes from the row named "rsNC_" plus the field name. It is asked again after
    // each switch, because captions are cached and one kept from the previous language would show
    // up here.
    EXPECT_EQ(engine.TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Barcode"));

    // A language without a table: Romanian everywhere, the caption cache forgotten.
    engine.SetLangASCIIName(QStringLiteral("Magyar"));
    // A language without a table is still accepted by name, so the engine can be set to one that
    // has no translations. The constructor acts differently and starts in English when that is
    // installed.
    EXPECT_FALSE(engine.StdTrsActive());
    EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("Magyar"));
    EXPECT_EQ(engine.TS().rsCodBareNegasit, QStringLiteral("Cod bare negăsit!"));
    EXPECT_EQ(engine.TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Cod bare"));
    EXPECT_EQ(engine.TranslateText(QStringLiteral("Salvare")), QStringLiteral("Salvare"));
    QString t = QStringLiteral("keep");
    // With no table loaded the lookup fails without touching the output, so "keep" survives. With
    // a table loaded the output would receive the text itself.
    EXPECT_FALSE(engine.FindTranslatedText(QStringLiteral("Salvare"), t));
    EXPECT_EQ(t, QStringLiteral("keep"));

    // Table names match ignoring ASCII case.
    engine.SetLangASCIIName(QStringLiteral("deutsch"));
    EXPECT_EQ(engine.TS().rsCodBareNegasit, QStringLiteral("Strichcode nicht gefunden!"));
    // Deutsch has no row for rsSus, so the message returns to its Romanian default and does not
    // keep the English "Top".
    EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Sus"));
    EXPECT_EQ(engine.TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Strichcode"));

    // A name that could reach outside the folder is never used as one.
    for (const char* bad : {"../English", "English/..", "C:\\x", "Eng lish", "English.cds"}) {
        // Dots, slashes, backslashes, colons and blanks are not accepted in a language name, and
        // English is taken instead.
        engine.SetLangASCIIName(QString::fromUtf8(bad));
        EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("English")) << bad;
    }

    // The Unicode name is kept as given, while the ASCII name is derived from it by dropping the
    // diacritics: "Română" becomes "Romana".
    engine.SetLangUnicodeName(QStringLiteral("Română"));
    EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("Romana"));
    EXPECT_EQ(engine.LangUnicodeName(), QStringLiteral("Română"));
    EXPECT_EQ(engine.Tools().TTipCuloriAplToStr(TTipCuloriApl::Permite), QStringLiteral("Permite"));
    EXPECT_EQ(engine.Tools().TTipCuloriAplToStr(8), QStringLiteral("???"));
    EXPECT_EQ(engine.Tools().TTipCuloriAplToStr(-1), QStringLiteral("???"));
}

// Compares the two stricter ways of choosing a language. The constructor and SetLangFromOutside
// both fall back to English when the requested table is not installed, while SetLangASCIIName
// would keep a name such as Magyar.
TEST(TZRTrsEngineV2, StartLanguageAndNamesFromOutside) {
    struct Case {
        const char* requested;
        const char* started;
    };
    // The name is matched without regard to case and then takes the spelling of the table, so
    // "deutsch" starts as "Deutsch".
    const Case cases[] = {{"Deutsch", "Deutsch"},
                          {"Magyar", "English"},
                          {"deutsch", "Deutsch"},
                          {"", "English"},
                          {"../Deutsch", "English"}};
    for (const Case& c : cases) {
        TZRTrsEngineV2 engine(sampleSource(), QString::fromUtf8(c.requested));
        EXPECT_EQ(engine.LangASCIIName(), QString::fromUtf8(c.started)) << c.requested;
        EXPECT_TRUE(engine.StdTrsActive()) << c.requested;
    }
    // Nothing installed: the requested language stays, without a table.
    TZRTrsEngineV2 bare(std::make_shared<TrsMemorySource>(), QStringLiteral("Magyar"));
    EXPECT_EQ(bare.LangASCIIName(), QStringLiteral("Magyar"));
    EXPECT_FALSE(bare.StdTrsActive());

    TZRTrsEngineV2 engine(sampleSource(), QStringLiteral("Deutsch"));
    // The names come back in alphabetical order, although sampleSource adds English first.
    EXPECT_EQ(engine.InstalledLanguages(), (QStringList{"Deutsch", "English"}));
    for (const char* outside : {"Magyar", "../../etc/passwd", "Deutsch.cds", "", "Deutsch\\x"}) {
        // Going back to Deutsch before each name makes the English result meaningful. Otherwise
        // the second and later names would pass by changing nothing.
        engine.SetLangASCIIName(QStringLiteral("Deutsch"));
        engine.SetLangFromOutside(QString::fromUtf8(outside));
        EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("English")) << outside;
    }
    engine.SetLangFromOutside(QStringLiteral("DEUTSCH"));
    EXPECT_EQ(engine.LangASCIIName(), QStringLiteral("Deutsch"));
}

TEST(TZRTrsEngineV2, UnreadableTableRaisesAndLeavesRomanian) {
    // A source that lists "Bad" as installed but fails to load it. The failure therefore happens
    // while the table is read and not while the name is checked.
    class Broken : public TrsTableSource {
    public:
        QStringList TableNames() const override { return {QStringLiteral("English"), QStringLiteral("Bad")}; }
        std::shared_ptr<const TrsTable> LoadTable(const QString& language) const override {
            if (language == QLatin1String("Bad"))
                throw EReadError(QStringLiteral("broken"));
            return std::make_shared<const TrsTable>(std::vector<TrsRow>{named("rsSus", "", "Top")});
        }
    };
    TZRTrsEngineV2 engine(std::make_shared<Broken>(), QStringLiteral("English"));
    EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Top"));
    // The exception reaches the caller, and the engine does not stay with the table it had. The
    // messages go from "Top" back to the Romanian "Sus", so no English text is shown under another
    // language.
    EXPECT_THROW(engine.SetLangASCIIName(QStringLiteral("Bad")), EReadError);
    EXPECT_FALSE(engine.StdTrsActive());
    EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Sus"));
}

// This test decides whether a text is worth translating at all, so a wrong answer would hide real
// texts or look up plain numbers.
TEST(TZRTrsEngineV2, LetterTest) {
    struct Case {
        const char* text;
        bool letters;
    };
    // The "s" of a "%s" placeholder counts as a letter, so "--- %s ---" is true. The four-byte
    // UTF-8 sequences become surrogate pairs in a QString, which means whole code points have to
    // be judged and not single 16-bit units.
    const Case cases[] = {{"", false},
                          {"12.5", false},
                          {"--- %s ---", true},
                          {"ș", true},
                          {"Σ", true},
                          {"\xf0\x9d\x90\x80", true},
                          {"\xf0\x9f\x98\x80 1", false}};
    for (const Case& c : cases)
        EXPECT_EQ(ContineLitere(QString::fromUtf8(c.text)), c.letters) << c.text;
}

} // namespace
} // namespace zr
