#include "translation/TZRTrsEngineV2.h"

#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "translation/TrsLanguages.h"

#include <QCoreApplication>
#include <QDir>

namespace zr {

namespace {

// Widths of the component memory's columns; longer values are cut when stored and looked up.
constexpr qsizetype kFormNameWidth = 50;
constexpr qsizetype kCompNameWidth = 100;
constexpr qsizetype kTextROWidth = 255;

QString defaultStdTrsPath() {
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Translation")) + u'/';
}

// Characters with code 32 or below at the start and at the end.
void blanks(const QString& text, qsizetype& lead, qsizetype& trail) {
    lead = 0;
    while (lead < text.size() && text.at(lead).unicode() <= 32)
        ++lead;
    trail = 0;
    while (trail < text.size() - lead && text.at(text.size() - 1 - trail).unicode() <= 32)
        ++trail;
}

QString removeAmpersands(QString text) {
    text.remove(u'&');
    return text;
}

} // namespace

bool ContineLitere(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (QChar::isLetter(QChar::surrogateToUcs4(c, text.at(i + 1))))
                return true;
            ++i;
        } else if (c.isLetter()) {
            return true;
        }
    }
    return false;
}

QString TZRTrsEngineV2Tools::TTipCuloriAplToStr(TTipCuloriApl ATip) const {
    return TTipCuloriAplToStr(static_cast<int>(ATip));
}

QString TZRTrsEngineV2Tools::TTipCuloriAplToStr(int ordinal) const {
    static const char16_t* const kNames[] = {u"Nu",           u"Permite",
                                             u"Obligatoriu",  u"ObligIntExtFaraFalt",
                                             u"IntExt",       u"OriIntOriExtOriFara",
                                             u"DoarIntOblig", u"DoarExtOblig"};
    if (ordinal < 0 || ordinal >= static_cast<int>(std::size(kNames)))
        return QStringLiteral("???");
    const QString* field =
        FEngine.TS().Field(QStringLiteral("rsTTipCuloriApl_") + QString::fromUtf16(kNames[ordinal]));
    return field ? *field : QStringLiteral("???");
}

TZRTrsEngineV2::TZRTrsEngineV2(const QString& AStdTrsPath, const QString& ALangASCIIName) : FTools(*this) {
    FStdTrsPath = AStdTrsPath.isEmpty() ? defaultStdTrsPath() : AStdTrsPath;
    if (!FStdTrsPath.endsWith(u'/') && !FStdTrsPath.endsWith(u'\\'))
        FStdTrsPath += u'/';
    FSource = std::make_shared<TrsFolderSource>(FStdTrsPath);
    init(ALangASCIIName);
}

TZRTrsEngineV2::TZRTrsEngineV2(std::shared_ptr<const TrsTableSource> source, const QString& ALangASCIIName)
    : FSource(std::move(source)), FTools(*this) {
    if (!FSource)
        FSource = std::make_shared<TrsMemorySource>();
    init(ALangASCIIName);
}

TZRTrsEngineV2::~TZRTrsEngineV2() = default;

void TZRTrsEngineV2::init(const QString& ALangASCIIName) {
    const QStringList installed = InstalledLanguages();
    QString language = ALangASCIIName;
    if (!installed.isEmpty() && !installed.contains(language)) // exact, as the saved name was stored
        language = TrsLanguageFromOutside(installed, language);
    SetLangASCIIName(language, QString());
}

QString TZRTrsEngineV2::LangUnicodeName() const {
    return NumeLimbaNativ(FLangASCIIName);
}

QStringList TZRTrsEngineV2::InstalledLanguages() const {
    return TrsLanguageNames(*FSource);
}

void TZRTrsEngineV2::SetLangASCIIName(const QString& ALangASCIIName, const QString& ADatePath) {
    // The name becomes a file name: anything that is not a plain name falls back to English.
    FLangASCIIName = IsValidLanguageName(ALangASCIIName) ? ALangASCIIName : QStringLiteral("English");
    FDatePath = ADatePath;
    FStdTrs.reset();
    try {
        FStdTrs = FSource->LoadTable(FLangASCIIName);
    } catch (...) {
        FTS.InitStrings();
        FTS.FN().ClearCache();
        throw;
    }
    if (FStdTrs) {
        FTS.Translate([this](const QString& name, QString& text, bool add, const QString& origin,
                             bool reports) { return FindOrAddVarText(name, text, add, origin, reports); });
    } else {
        FTS.InitStrings();
        // Captions asked for before the reset would otherwise keep the previous language.
        FTS.FN().ClearCache();
    }
}

void TZRTrsEngineV2::SetLangUnicodeName(const QString& ALangUnicodeName, const QString& ADatePath) {
    SetLangASCIIName(NumeLimbaASCII(ALangUnicodeName), ADatePath);
}

void TZRTrsEngineV2::SetLangFromOutside(const QString& ALangName) {
    SetLangASCIIName(TrsLanguageFromOutside(InstalledLanguages(), ALangName), FDatePath);
}

bool TZRTrsEngineV2::FindOrAddText(const QString& AText, QString& ATranslated, bool, const QString&, bool) {
    if (AText.isEmpty() || !ContineLitere(AText)) {
        ATranslated = AText;
        return true;
    }
    qsizetype lead = 0;
    qsizetype trail = 0;
    blanks(AText, lead, trail);
    const QString key = AText.mid(lead, AText.size() - lead - trail);
    const TrsRow* row = FStdTrs ? FStdTrs->FindTextRO(key) : nullptr;
    // A translation whose placeholders differ from the original's would format wrongly.
    if (!row || !SameFormatPlaceholders(row->Text, key)) {
        ATranslated = AText;
        return false;
    }
    ATranslated = QString(lead, u' ') + row->Text + QString(trail, u' ');
    return true;
}

bool TZRTrsEngineV2::FindOrAddVarText(const QString& AVarName, QString& AText, bool, const QString&, bool) {
    if (!ContineLitere(AText))
        return true;
    qsizetype lead = 0;
    qsizetype trail = 0;
    blanks(AText, lead, trail);
    const TrsRow* row = FStdTrs ? FStdTrs->FindVarName(AVarName) : nullptr;
    if (!row || !SameFormatPlaceholders(row->Text, AText))
        return false;
    AText = QString(lead, u' ') + row->Text + QString(trail, u' ');
    return true;
}

QString TZRTrsEngineV2::TranslateText(const QString& AText, bool AddIfNotFound, const QString& AOrigin,
                                      bool AReports) {
    if (!FStdTrs)
        return AText;
    QString translated;
    FindOrAddText(AText, translated, AddIfNotFound, AOrigin, AReports);
    return translated;
}

QString TZRTrsEngineV2::TranslateAnyText(const QString& AText) {
    return TranslateText(AText, false, QString(), false);
}

bool TZRTrsEngineV2::FindTranslatedText(const QString& AText, QString& ATranslated) {
    if (!FStdTrs)
        return false;
    return FindOrAddText(AText, ATranslated, false, QString(), false);
}

QString TZRTrsEngineV2::TranslateVarText(const QString& AVarName, const QString& AText, bool AddIfNotFound,
                                         const QString& AOrigin, bool AReports) {
    if (!FStdTrs)
        return AText;
    QString result = AText;
    FindOrAddVarText(AVarName, result, AddIfNotFound, AOrigin, AReports);
    return result;
}

bool TZRTrsEngineV2::FindTranslatedVarText(const QString& AVarName, QString& AText, bool AddIfNotFound,
                                           const QString& AOrigin, bool AReports) {
    if (!FStdTrs)
        return false;
    return FindOrAddVarText(AVarName, AText, AddIfNotFound, AOrigin, AReports);
}

QString TZRTrsEngineV2::TranslateReportName(const QString& ADenRaport, bool AddIfNotExists) {
    return TranslateVarText(QStringLiteral("ReportsNames_") + ADenRaport, ADenRaport, AddIfNotExists,
                            QStringLiteral("Reports list"), true);
}

QString TZRTrsEngineV2::MessageText(QStringView name, const QString& romanian) {
    const QString* field = FTS.Field(name);
    return field ? *field : romanian;
}

QString TZRTrsEngineV2::TranslateFieldName(const QString& fieldName) {
    return FTS.FN().TranslateFieldName(fieldName);
}

// ---- form translation -----------------------------------------------------------------------

QString TZRTrsEngineV2::compKey(const QString& form, const QString& comp, int type) {
    return form.left(kFormNameWidth) + u'\x1f' + comp.left(kCompNameWidth) + u'\x1f' + QString::number(type);
}

bool TZRTrsEngineV2::FormAlreadyTranslated(const QString& AFormName) const {
    return FTranslatedFormKeys.contains(asciiUpper(AFormName));
}

void TZRTrsEngineV2::TranslateForm(TrsComponentTree& AForm, const std::function<void()>& AOtherTranslations) {
    if (!FStdTrs)
        return;
    const QString formName = AForm.FormName();
    const bool already = FormAlreadyTranslated(formName);
    TranslateCompProps(AForm.Root(), formName, already);
    AForm.ForEachComponent([&](TrsComponent& comp) { TranslateCompProps(comp, formName, already); });
    if (AOtherTranslations)
        AOtherTranslations();
    if (!FormAlreadyTranslated(formName)) {
        FTranslatedForms.append(formName);
        FTranslatedFormKeys.insert(asciiUpper(formName));
    }
}

void TZRTrsEngineV2::TranslateComponent(TrsComponent& AComp, const QString& AFormName) {
    if (!FStdTrs)
        return;
    TranslateCompProps(AComp, AFormName, FormAlreadyTranslated(AFormName));
}

void TZRTrsEngineV2::TranslateCompTStrings(QStringList& AStrings, const QString& AFormName,
                                           const QString& ACompName) {
    const bool already = FormAlreadyTranslated(AFormName);
    for (qsizetype i = 0; i < AStrings.size(); ++i)
        AStrings[i] = TranslateCompText(TTextType::Text, AFormName,
                                        ACompName + QStringLiteral("_Item") + QString::number(i),
                                        AStrings.at(i), already);
}

QString TZRTrsEngineV2::TranslateCompText(TTextType AType, const QString& AFormName, const QString& ACompName,
                                          const QString& ATextOrHint, bool AFormAlreadyTranslated) {
    if (!FStdTrs)
        return ATextOrHint;
    return DoTranslateCompText(AType, AFormName, ACompName, ATextOrHint, AFormAlreadyTranslated);
}

QString TZRTrsEngineV2::DoTranslateCompText(TTextType AType, const QString& AFormName,
                                            const QString& ACompName, const QString& ATextOrHint,
                                            bool AFormAlreadyTranslated) {
    QString answer = ATextOrHint;
    if (!FStdTrs || ATextOrHint.trimmed().isEmpty())
        return answer;
    const QString key = compKey(AFormName, ACompName, static_cast<int>(AType));
    if (AFormAlreadyTranslated) {
        const auto it = FCompIndex.constFind(key);
        if (it != FCompIndex.cend())
            FindOrAddText(FComp[*it].TextRO, answer, false, QString(), false);
        return answer;
    }
    if (FindOrAddText(ATextOrHint, answer, false, QString(), false)) {
        if (!FCompIndex.contains(key))
            FCompIndex.insert(key, FComp.size());
        FComp.push_back({AFormName.left(kFormNameWidth), ACompName.left(kCompNameWidth),
                         static_cast<int>(AType), ATextOrHint.left(kTextROWidth)});
    }
    return answer;
}

void TZRTrsEngineV2::TranslateCompProps(TrsComponent& AComp, const QString& AFormName,
                                        bool AFormAlreadyTranslated) {
    if (AComp.Skipped())
        return;
    const QString name = AComp.Name();
    if (name.isEmpty())
        return;
    auto translate = [&](TrsTextProp prop, TTextType type, bool stripAccelerator) {
        const QString current = AComp.Prop(prop);
        const QString text = stripAccelerator ? removeAmpersands(current) : current;
        const QString answer = DoTranslateCompText(type, AFormName, name, text, AFormAlreadyTranslated);
        if (answer != current)
            AComp.SetProp(prop, answer);
    };
    if (AComp.HasProp(TrsTextProp::Caption))
        translate(TrsTextProp::Caption, TTextType::Text, AComp.CaptionHasAccelerator());
    else if (AComp.HasProp(TrsTextProp::Text))
        translate(TrsTextProp::Text, TTextType::Text, AComp.CaptionHasAccelerator());
    if (AComp.HasProp(TrsTextProp::Hint))
        translate(TrsTextProp::Hint, TTextType::Hint, false);
    if (AComp.HasProp(TrsTextProp::FieldLabel))
        translate(TrsTextProp::FieldLabel, TTextType::Text, false);
    if (AComp.HasProp(TrsTextProp::Title))
        translate(TrsTextProp::Title, TTextType::Text, false);
    if (AComp.HasLines()) {
        const QStringList before = AComp.Lines();
        QStringList lines = before;
        for (qsizetype i = 0; i < lines.size(); ++i)
            lines[i] = DoTranslateCompText(TTextType::Text, AFormName,
                                           name + QStringLiteral("_Item") + QString::number(i), lines.at(i),
                                           AFormAlreadyTranslated);
        if (lines != before)
            AComp.SetLines(lines);
    }
}

} // namespace zr
