/*
 * Checks how the engine translates whole forms, single components and lists of lines, using fake
 * components made of plain values. The first translation of a form looks up its Romanian texts and
 * memorises those that were answered, by form and component. Later translations start from that
 * memory, because by then the form shows another language. The tests therefore depend on the order
 * of language changes and calls on one engine.
 */
#include "translation/TZRTrsEngineV2.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <map>

namespace zr {
namespace {

// A component made of plain values, as a web page could offer one.
struct FakeComponent : TrsComponent {
    QString name;
    bool accel = false;
    bool skipped = false;
    // A key present in the map means that the component has that property.
    std::map<TrsTextProp, QString> props;
    QStringList lines;
    bool hasLines = false;
    // Counts calls of SetProp, so a test can tell an untouched property from one rewritten with
    // the same text. SetLines is not counted.
    int writes = 0;

    QString Name() const override { return name; }
    bool CaptionHasAccelerator() const override { return accel; }
    bool Skipped() const override { return skipped; }
    bool HasProp(TrsTextProp p) const override { return props.count(p) != 0; }
    // Throws std::out_of_range for a property the component lacks, so HasProp has to be asked
    // first.
    QString Prop(TrsTextProp p) const override { return props.at(p); }
    void SetProp(TrsTextProp p, const QString& v) override {
        props[p] = v;
        ++writes;
    }
    bool HasLines() const override { return hasLines; }
    QStringList Lines() const override { return lines; }
    void SetLines(const QStringList& l) override { lines = l; }
};

struct FakeForm : TrsComponentTree {
    QString name;
    // The form's own component is held apart from comps and is not visited by ForEachComponent.
    FakeComponent root;
    std::vector<FakeComponent> comps;
    QString FormName() const override { return name; }
    TrsComponent& Root() override { return root; }
    // Visits by reference, so the engine's changes land in the stored components that the tests
    // read afterwards.
    void ForEachComponent(const std::function<void(TrsComponent&)>& visit) override {
        for (FakeComponent& c : comps)
            visit(c);
    }
};

FakeComponent comp(const char* name, TrsTextProp prop, const char* text) {
    FakeComponent c;
    c.name = QString::fromLatin1(name);
    c.props[prop] = QString::fromUtf8(text);
    return c;
}

// The arguments run from Romanian to translation, while the row itself starts with the translated
// text and has the Romanian second.
TrsRow row(const char* ro, const char* text) {
    return {QString::fromUtf8(text), QString::fromUtf8(ro), {}, {}, {}, {}, {}};
}

// The tables differ on purpose: German has no row for "Închide", for the hint or for the colours,
// and there is no table at all for other languages. "Albastru" and "Necunoscut" are missing from
// both.
std::shared_ptr<TrsMemorySource> source() {
    auto s = std::make_shared<TrsMemorySource>();
    s->Add(QStringLiteral("English"),
           {row("Salvează", "Save"), row("Închide", "Close"), row("Fișier", "File"),
            row("Setări", "Settings"), row("Salvează datele", "Saves the data"), row("Roșu", "Red"),
            row("Verde", "Green")});
    s->Add(QStringLiteral("Deutsch"),
           {row("Salvează", "Speichern"), row("Fișier", "Datei"), row("Setări", "Einstellungen")});
    return s;
}

// Each component stands for one case: a caption with a hint, an accelerator mark, an unknown text,
// an edit text, a blank caption, a skipped component, one without a name, and a list.
FakeForm sampleForm() {
    FakeForm f;
    f.name = QStringLiteral("FormSetari");
    f.root = comp("FormSetari", TrsTextProp::Caption, "Setări");
    f.comps.push_back(comp("btnSalveaza", TrsTextProp::Caption, "Salvează"));
    f.comps.back().props[TrsTextProp::Hint] = QStringLiteral("Salvează datele");
    f.comps.push_back(comp("btnInchide", TrsTextProp::Caption, "Închide"));
    f.comps.push_back(comp("mnuFisier", TrsTextProp::Caption, "&Fișier"));
    // Says that the & in the caption is a mark and not part of the text, so "&Fișier" can be found
    // under "Fișier".
    f.comps.back().accel = true;
    f.comps.push_back(comp("actNecunoscut", TrsTextProp::Caption, "&Necunoscut"));
    f.comps.back().accel = true;
    f.comps.push_back(comp("edtNume", TrsTextProp::Text, "Salvează"));
    f.comps.push_back(comp("lblBlank", TrsTextProp::Caption, "   "));
    f.comps.push_back(comp("colGrid", TrsTextProp::Caption, "Salvează"));
    f.comps.back().skipped = true;
    f.comps.push_back(comp("", TrsTextProp::Caption, "Salvează")); // no name: not memorised, left alone
    FakeComponent list;
    list.name = QStringLiteral("cbxCuloare");
    list.hasLines = true;
    list.lines = {QStringLiteral("Roșu"), QStringLiteral("Verde"), QStringLiteral("Albastru")};
    f.comps.push_back(list);
    return f;
}

// Returns the property of the first component with that name, and falls back to the form's root
// when none matches. An empty name finds the nameless component. A property that was never set
// makes at throw.
QString caption(const FakeForm& f, const char* name, TrsTextProp p = TrsTextProp::Caption) {
    for (const FakeComponent& c : f.comps)
        if (c.name == QLatin1String(name))
            return c.props.at(p);
    return f.root.props.at(p);
}

TEST(TrsFormTranslation, FirstTranslationMemorisesTheRomanianTexts) {
    TZRTrsEngineV2 engine(source(), QStringLiteral("English"));
    FakeForm form = sampleForm();
    bool extra = false;
    // The callback lets a form translate more than its components; the flag shows that it was run.
    engine.TranslateForm(form, [&] { extra = true; });
    EXPECT_TRUE(extra);
    // The form's name is "FormSetari", so this also shows that names are compared without regard
    // to case.
    EXPECT_TRUE(engine.FormAlreadyTranslated(QStringLiteral("formsetari")));
    EXPECT_EQ(form.root.props[TrsTextProp::Caption], QStringLiteral("Settings"));
    EXPECT_EQ(caption(form, "btnSalveaza"), QStringLiteral("Save"));
    EXPECT_EQ(caption(form, "btnSalveaza", TrsTextProp::Hint), QStringLiteral("Saves the data"));
    EXPECT_EQ(caption(form, "btnInchide"), QStringLiteral("Close"));
    EXPECT_EQ(caption(form, "mnuFisier"), QStringLiteral("File"));
    EXPECT_EQ(caption(form, "actNecunoscut"), QStringLiteral("Necunoscut")); // mark removed all the same
    EXPECT_EQ(caption(form, "edtNume", TrsTextProp::Text), QStringLiteral("Save"));
    EXPECT_EQ(caption(form, "lblBlank"), QStringLiteral("   "));
    EXPECT_EQ(caption(form, "colGrid"), QStringLiteral("Salvează"));
    EXPECT_EQ(caption(form, ""), QStringLiteral("Salvează"));
    // Lines are translated one by one in their places, and a line without a row stays Romanian.
    EXPECT_EQ(form.comps.back().lines, (QStringList{"Red", "Green", "Albastru"}));
    // Rows only for answered texts: root, save, hint, close, file, edit, two lines.
    EXPECT_EQ(engine.ComponentMemoryCount(), 8);
}

TEST(TrsFormTranslation, LaterTranslationsStartFromTheMemorisedRomanian) {
    TZRTrsEngineV2 engine(source(), QStringLiteral("English"));
    FakeForm form = sampleForm();
    engine.TranslateForm(form);

    engine.SetLangASCIIName(QStringLiteral("Deutsch"));
    // The form shows English now, and the German table knows no "Save". "Speichern" can be found
    // only through the memorised "Salvează".
    engine.TranslateForm(form);
    EXPECT_EQ(form.root.props[TrsTextProp::Caption], QStringLiteral("Einstellungen"));
    EXPECT_EQ(caption(form, "btnSalveaza"), QStringLiteral("Speichern"));
    EXPECT_EQ(caption(form, "btnInchide"), QStringLiteral("Închide")); // no German: the Romanian text
    EXPECT_EQ(caption(form, "mnuFisier"), QStringLiteral("Datei"));
    // Without German rows the lines return to the memorised Romanian instead of staying "Red" and
    // "Green".
    EXPECT_EQ(form.comps.back().lines, (QStringList{"Roșu", "Verde", "Albastru"}));

    // A language without a table leaves the form as it is.
    engine.SetLangASCIIName(QStringLiteral("Magyar"));
    engine.TranslateForm(form);
    EXPECT_EQ(caption(form, "btnSalveaza"), QStringLiteral("Speichern"));

    // Going back to English works from the same memory, although the form last showed German.
    engine.SetLangASCIIName(QStringLiteral("English"));
    engine.TranslateForm(form);
    EXPECT_EQ(caption(form, "btnSalveaza"), QStringLiteral("Save"));
    EXPECT_EQ(caption(form, "btnInchide"), QStringLiteral("Close"));

    // A second instance of the same form goes through the memory of the first.
    FakeForm second = sampleForm();
    // Component 1 is btnInchide. Its own text would now give "Save", but the memory for that form
    // and name holds "Închide", so the result is "Close".
    second.comps[1].props[TrsTextProp::Caption] = QStringLiteral("Salvează"); // set by code
    engine.TranslateForm(second);
    EXPECT_EQ(caption(second, "btnInchide"), QStringLiteral("Close")); // memorised "Închide"
    EXPECT_EQ(engine.ComponentMemoryCount(), 8);                       // nothing new written
}

TEST(TrsFormTranslation, ComponentsAndStringLists) {
    TZRTrsEngineV2 engine(source(), QStringLiteral("English"));
    FakeComponent c = comp("btnX", TrsTextProp::Caption, "Închide");
    engine.TranslateComponent(c, QStringLiteral("FormY"));
    EXPECT_EQ(c.props[TrsTextProp::Caption], QStringLiteral("Close"));
    // Translating a single component does not mark its form as translated.
    EXPECT_FALSE(engine.FormAlreadyTranslated(QStringLiteral("FormY")));
    EXPECT_EQ(c.writes, 1);
    engine.TranslateComponent(c, QStringLiteral("FormY")); // "Close" is unknown: not written again
    EXPECT_EQ(c.writes, 1);

    QStringList lines{QStringLiteral("Roșu"), QStringLiteral("Negru"), QStringLiteral("Verde")};
    // Changes the list in place. "Negru" has no row and keeps its position between the two
    // translated lines.
    engine.TranslateCompTStrings(lines, QStringLiteral("FormZ"), QStringLiteral("lst"));
    EXPECT_EQ(lines, (QStringList{"Red", "Negru", "Green"}));
    // The spaces around the text are left out of the search and put back around the answer: "
    // Fișier " is found as "Fișier" and returned as " File ".
    EXPECT_EQ(engine.TranslateCompText(TZRTrsEngineV2::TTextType::Hint, QStringLiteral("FormZ"),
                                       QStringLiteral("h"), QStringLiteral(" Fișier "), false),
              QStringLiteral(" File "));
}

} // namespace
} // namespace zr
