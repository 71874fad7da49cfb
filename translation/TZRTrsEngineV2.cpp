/*
 * Translates program texts by original text or by variable name, asking the additions table first
 * and the language's standard table second. The constructors lead through init to
 * SetLangASCIIName, which loads both tables and refills the message strings. Form translation
 * remembers the original of each text it translated, so a later pass can start from it again. With
 * FWriteAddTrsToStdTrs set, lookups also record use and new texts in a private copy of the
 * standard table, written by SaveStdTrs. The rest opens the data folder's tables and harvests
 * translations from older ones.
 */
#include "translation/TZRTrsEngineV2.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/QKClientDataSet.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/dataset/DataPacket.h"
#include "translation/TrsLanguages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace zr {

namespace {
// Pauses between loads go through the program's wait, which tests replace.
TrsLoadRetry retryWithProgramWait() {
    TrsLoadRetry retry;
    retry.wait = [](int milliseconds) { Asteapta(milliseconds); };
    return retry;
}
} // namespace

namespace {

// Widths of the component memory's columns; longer values are cut when stored and looked up.
constexpr qsizetype kFormNameWidth = 50;
// The same cut must be applied when a key is stored and when it is looked up, or long names would
// never be found again; compKey and DoTranslateCompText both use these widths.
constexpr qsizetype kCompNameWidth = 100;
constexpr qsizetype kTextROWidth = 255;

QString defaultStdTrsPath() {
    // applicationDirPath() needs an application object; without one the current directory serves
    // as the base.
    const QString base =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(base).filePath(QStringLiteral("Translation")) + u'/';
}

// Characters with code 32 or below at the start and at the end.
void blanks(const QString& text, qsizetype& lead, qsizetype& trail) {
    // For "  Ok " the counts are 2 and 1. A text made only of blanks is counted wholly as leading,
    // because the second loop stops at size minus lead, so the two never overlap.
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

// Decides whether a text is worth translating: "12.5" has no letter and is passed over, while "%d"
// counts as having one.
bool ContineLitere(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Letters outside the basic plane take two code units, which must be joined before they
        // can be classified.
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

TZRTrsEngineV2::TZRTrsEngineV2(const QString& AStdTrsPath, const QString& ALangASCIIName)
    : FTools(*this), FTradDate(*this) {
    FStdTrsPath = AStdTrsPath.isEmpty() ? defaultStdTrsPath() : AStdTrsPath;
    // File names are appended to this path, so it must end in a separator.
    if (!FStdTrsPath.endsWith(u'/') && !FStdTrsPath.endsWith(u'\\'))
        FStdTrsPath += u'/';
    // The source must exist before init, which reads the installed languages from it.
    FSource =
        std::make_shared<TrsFolderSource>(FStdTrsPath, TrsFolderSource::Decoder(), retryWithProgramWait());
    init(ALangASCIIName);
}

TZRTrsEngineV2::TZRTrsEngineV2(std::shared_ptr<const TrsTableSource> source, const QString& ALangASCIIName)
    : FSource(std::move(source)), FTools(*this), FTradDate(*this) {
    // InstalledLanguages dereferences the source, so a null one is replaced by an in-memory source
    // here.
    if (!FSource)
        FSource = std::make_shared<TrsMemorySource>();
    init(ALangASCIIName);
}

TZRTrsEngineV2::TZRTrsEngineV2(const QString& AStdTrsPath, const QString& ALangASCIIName,
                               const QString& ARootPath, const QString& ADatePath, const QString& AContainer,
                               const QString& ALocalArchiveFile, int AArchiveMajorVersion)
    : FTools(*this), FRootPath(ARootPath), FTradDate(*this) {
    FStdTrsPath = AStdTrsPath.isEmpty() ? defaultStdTrsPath() : AStdTrsPath;
    if (!FStdTrsPath.endsWith(u'/') && !FStdTrsPath.endsWith(u'\\'))
        FStdTrsPath += u'/';
    FSource =
        std::make_shared<TrsFolderSource>(FStdTrsPath, TrsFolderSource::Decoder(), retryWithProgramWait());
    // The language is loaded before the archive is opened. That order works because the database
    // texts are read at their first lookup, and OpenAddTrs asks only FccDateCache, which
    // SetDateCache sets.
    init(ALangASCIIName, ADatePath);
    if (ALocalArchiveFile.isEmpty() || ADatePath.isEmpty())
        return;
    auto cache = std::make_unique<TFolderCache>(ADatePath, AContainer, ARootPath);
    QString error;
    try {
        // Clamped before narrowing, so 300 becomes 255 instead of wrapping round to 44.
        cache->SetArhivaZRFile(ALocalArchiveFile,
                               static_cast<quint8>(std::clamp(AArchiveMajorVersion, 0, 255)), error);
    } catch (const Exception&) {
    }
    // A failure above, thrown or not, is judged here: the cache is kept only with its archive
    // active, otherwise the engine goes on without one.
    if (cache->ArhivaZR_Active())
        FccDateCacheLocal = std::move(cache);
    else
        cache->CloseWithoutSave();
}

TZRTrsEngineV2::~TZRTrsEngineV2() {
    // The database texts' cursors go before the cache they were read through.
    FTradDate.InchideTabelTraducereBazaDeDate();
    if (FccDateCacheLocal)
        FccDateCacheLocal->CloseWithoutSave();
}

// An installed name is taken as it is. Another one is matched against the installed list, and with
// no tables installed at all the name passes unchanged.
void TZRTrsEngineV2::init(const QString& ALangASCIIName, const QString& ADatePath) {
    const QStringList installed = InstalledLanguages();
    QString language = ALangASCIIName;
    if (!installed.isEmpty() && !installed.contains(language)) // exact, as the saved name was stored
        language = TrsLanguageFromOutside(installed, language);
    SetLangASCIIName(language, ADatePath);
}

QString TZRTrsEngineV2::LangUnicodeName() const {
    return NumeLimbaNativ(FLangASCIIName);
}

QStringList TZRTrsEngineV2::InstalledLanguages() const {
    return TrsLanguageNames(*FSource);
}

// Reloads everything that depends on the language. FComp and the list of translated forms are left
// alone on purpose, since they hold the originals from which open forms are translated again.
void TZRTrsEngineV2::SetLangASCIIName(const QString& ALangASCIIName, const QString& ADatePath) {
    // The name becomes a file name: anything that is not a plain name falls back to English.
    FLangASCIIName = IsValidLanguageName(ALangASCIIName) ? ALangASCIIName : QStringLiteral("English");
    FDatePath = ADatePath;
    FStdTrs.reset();
    FStdTrsOwn.reset();
    FAddTrs.reset();
    // Additions not yet written by SaveAddTrs are dropped with their table, so a caller who wants
    // to keep them saves before changing the language.
    FAddTrsChanges = 0;
    FTradDate.InchideTabelTraducereBazaDeDate();
    std::exception_ptr pendingError;
    try {
        // May leave FStdTrs null, which is not an error: the translating methods then return their
        // texts unchanged.
        FStdTrs = FSource->LoadTable(FLangASCIIName);
        // In maintenance mode the private copy is made at once, so the rows that lookups return
        // already belong to the table markUsed will change.
        if (FStdTrs && FWriteAddTrsToStdTrs)
            ownStdTrs();
        // An additions or old table that cannot be read is reported once the language itself is
        // in place, so a broken maintenance file does not take the standard texts away.
        try {
            // Runs after the standard table is loaded, because a missing additions table is
            // created only for a language that has one.
            OpenAddTrs();
        } catch (...) {
            FAddTrs.reset();
            pendingError = std::current_exception();
        }
        if (FLoadFromOldDBTrs) {
            try {
                LoadOldDBTrs();
            } catch (...) {
                FcdsOldTrs.reset();
                // The first error is the one reported; a second does not replace it.
                if (!pendingError)
                    pendingError = std::current_exception();
            }
        } else {
            FcdsOldTrs.reset();
        }
    } catch (...) {
        // If the standard table itself fails, nothing half loaded stays behind: the tables are
        // dropped and the strings reset before the error goes on to the caller.
        FStdTrs.reset();
        FStdTrsOwn.reset();
        FAddTrs.reset();
        FTS.InitStrings();
        FTS.FN().ClearCache();
        throw;
    }
    if (FStdTrs) {
        // The message strings are looked up by variable name through FindOrAddVarText, so the
        // additions table and maintenance mode apply to them too.
        FTS.Translate([this](const QString& name, QString& text, bool add, const QString& origin,
                             bool reports) { return FindOrAddVarText(name, text, add, origin, reports); });
    } else {
        FTS.InitStrings();
        // Captions asked for before the reset would otherwise keep the previous language.
        FTS.FN().ClearCache();
    }
    // Thrown last, so a caller who catches this error has an engine already working in the new
    // language.
    if (pendingError)
        std::rethrow_exception(pendingError);
}

void TZRTrsEngineV2::SetLangUnicodeName(const QString& ALangUnicodeName, const QString& ADatePath) {
    SetLangASCIIName(NumeLimbaASCII(ALangUnicodeName), ADatePath);
}

// Keeps the present data folder; only the language changes.
void TZRTrsEngineV2::SetLangFromOutside(const QString& ALangName) {
    SetLangASCIIName(TrsLanguageFromOutside(InstalledLanguages(), ALangName), FDatePath);
}

// Looks a text up by its trimmed form and returns whether a usable translation was found.
// ATranslated is filled in every case, with the original on a miss. A text without letters counts
// as found and is never added to a table.
bool TZRTrsEngineV2::FindOrAddText(const QString& AText, QString& ATranslated, bool AddIfNotFound,
                                   const QString& AOrigin, bool AReports) {
    if (AText.isEmpty() || !ContineLitere(AText)) {
        ATranslated = AText;
        return true;
    }
    qsizetype lead = 0;
    qsizetype trail = 0;
    blanks(AText, lead, trail);
    const QString key = AText.mid(lead, AText.size() - lead - trail);
    const TrsRow* row = nullptr;
    bool askStd = true;
    if (FAddTrs) {
        if (const TrsRow* add = FAddTrs->FindTextRO(key)) {
            askStd = false;
            // The key column holds 255 characters: a longer text only seems to match.
            if (AText.size() <= kTextROWidth)
                row = add;
        }
    }
    if (askStd && FStdTrs) {
        row = FStdTrs->FindTextRO(key);
        if (row && FWriteAddTrsToStdTrs)
            markUsed(row, AOrigin, AReports, true);
    }
    // A translation whose placeholders differ from the original's would format wrongly.
    const bool found = row && SameFormatPlaceholders(row->Text, key);
    TrsTable* addTo = nullptr;
    if (found) {
        // The blanks around the original are put back as plain spaces: "  Salvare " is looked up
        // as "Salvare", and a translation "Save" comes back as "  Save ".
        ATranslated = QString(lead, u' ') + row->Text + QString(trail, u' ');
    } else {
        ATranslated = AText;
        if (AddIfNotFound && FAddTrs)
            addTo = FAddTrs.get();
    }
    // In maintenance mode a text the standard table does not know goes there instead of into the
    // additions table, because addTo is overwritten.
    if (FWriteAddTrsToStdTrs && FStdTrs) {
        if (const TrsRow* used = FStdTrs->FindTextRO(key))
            markUsed(used, AOrigin, AReports, true);
        else
            addTo = &ownStdTrs();
    }
    if (addTo)
        appendRow(*addTo, key, AText, QString(), AOrigin, AReports);
    return found;
}

// AText is both input and output: it holds the original on entry and is changed only when a
// translation is found. The variable name is the key, so the same wording can be translated
// differently under two names.
bool TZRTrsEngineV2::FindOrAddVarText(const QString& AVarName, QString& AText, bool AddIfNotFound,
                                      const QString& AOrigin, bool AReports) {
    if (!ContineLitere(AText))
        return true;
    qsizetype lead = 0;
    qsizetype trail = 0;
    blanks(AText, lead, trail);
    const QString key = AText.mid(lead, AText.size() - lead - trail);
    const TrsRow* row = FAddTrs ? FAddTrs->FindVarName(AVarName) : nullptr;
    if (!row && FStdTrs) {
        row = FStdTrs->FindVarName(AVarName);
        // A row found by name loses its unused mark here; its origin is recorded further down,
        // where the standard table is asked again.
        if (row && FWriteAddTrsToStdTrs && !row->Unused.isEmpty())
            markUsed(row, AOrigin, AReports, false);
    }
    // The placeholders are compared with the caller's text, since that is what will be formatted.
    const bool found = row && SameFormatPlaceholders(row->Text, AText);
    TrsTable* addTo = nullptr;
    if (found)
        AText = QString(lead, u' ') + row->Text + QString(trail, u' ');
    else if (AddIfNotFound && FAddTrs)
        addTo = FAddTrs.get();
    if (FWriteAddTrsToStdTrs && FStdTrs) {
        if (const TrsRow* used = FStdTrs->FindVarName(AVarName))
            markUsed(used, AOrigin, AReports, true);
        else
            addTo = &ownStdTrs();
    }
    if (addTo) {
        // appendRow takes its first translation from the old table, so that table is loaded now if
        // it is not in memory yet.
        if (FLoadFromOldDBTrs && !FcdsOldTrs)
            LoadOldDBTrs();
        appendRow(*addTo, key, AText, AVarName, AOrigin, AReports);
    }
    return found;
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

// Without a standard table this returns false and leaves ATranslated untouched; with one,
// FindOrAddText fills it even on a miss.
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

// The report name serves twice, as the original text and, after the prefix, as the variable name.
QString TZRTrsEngineV2::TranslateReportName(const QString& ADenRaport, bool AddIfNotExists) {
    return TranslateVarText(QStringLiteral("ReportsNames_") + ADenRaport, ADenRaport, AddIfNotExists,
                            QStringLiteral("Reports list"), true);
}

// An unknown name falls back to the caller's own Romanian text.
QString TZRTrsEngineV2::MessageText(QStringView name, const QString& romanian) {
    const QString* field = FTS.Field(name);
    return field ? *field : romanian;
}

QString TZRTrsEngineV2::TranslateFieldName(const QString& fieldName) {
    return FTS.FN().TranslateFieldName(fieldName);
}

// ---- form translation -----------------------------------------------------------------------

QString TZRTrsEngineV2::compKey(const QString& form, const QString& comp, int type) {
    // The separator keeps the parts apart: without it, form "ab" with component "c" and form "a"
    // with component "bc" would share a key.
    return form.left(kFormNameWidth) + u'\x1f' + comp.left(kCompNameWidth) + u'\x1f' + QString::number(type);
}

bool TZRTrsEngineV2::FormAlreadyTranslated(const QString& AFormName) const {
    // Keys are kept in ASCII upper case, so form names that differ only in case count as one form.
    return FTranslatedFormKeys.contains(asciiUpper(AFormName));
}

// Translates the root, then the components, then whatever the callback adds, and marks the form as
// translated only at the end. During a first pass TranslateComponent and TranslateCompTStrings,
// when called from the callback, therefore still see a new form and remember its originals.
void TZRTrsEngineV2::TranslateForm(TrsComponentTree& AForm, const std::function<void()>& AOtherTranslations) {
    if (!FStdTrs)
        return;
    const QString formName = AForm.FormName();
    const bool already = FormAlreadyTranslated(formName);
    TranslateCompProps(AForm.Root(), formName, already);
    AForm.ForEachComponent([&](TrsComponent& comp) { TranslateCompProps(comp, formName, already); });
    if (AOtherTranslations)
        AOtherTranslations();
    // Asked again because the callback may itself have translated and registered this form.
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
    // Items are keyed by position, as in List_Item0 and List_Item1, so a later pass expects the
    // same order.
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

// On the first pass the text received is the original, which is translated and remembered. On
// later passes the text on screen may be in the previous language, so it is ignored in favour of
// the remembered original; a text that was never remembered comes back unchanged.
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
    // Only a text with a usable answer is remembered.
    if (FindOrAddText(ATextOrHint, answer, false, QString(), false)) {
        // The first original stored under a key stays the one used; a later row with the same key
        // is appended to FComp without moving the index.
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
    // The name is part of the key, so a component without one could not be found again.
    if (name.isEmpty())
        return;
    auto translate = [&](TrsTextProp prop, TTextType type, bool stripAccelerator) {
        const QString current = AComp.Prop(prop);
        // "&Salvare" is looked up as "Salvare". The answer is compared with the text before
        // stripping, so the ampersand disappears even when there is no translation.
        const QString text = stripAccelerator ? removeAmpersands(current) : current;
        const QString answer = DoTranslateCompText(type, AFormName, name, text, AFormAlreadyTranslated);
        if (answer != current)
            AComp.SetProp(prop, answer);
    };
    // Text is considered only for a component without a Caption.
    if (AComp.HasProp(TrsTextProp::Caption))
        translate(TrsTextProp::Caption, TTextType::Text, AComp.CaptionHasAccelerator());
    else if (AComp.HasProp(TrsTextProp::Text))
        translate(TrsTextProp::Text, TTextType::Text, AComp.CaptionHasAccelerator());
    // Hints have a type of their own, so a hint and a caption of one component are remembered
    // under different keys.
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
        // Set only on a real difference, so that an unchanged list is not assigned again.
        if (lines != before)
            AComp.SetLines(lines);
    }
}

// ---- data folder: additions table and database texts ----------------------------------------

namespace {

const QString kSubPathTrad = QStringLiteral("Translation\\");

// A table or file name of a data folder: one plain name, never a path.
bool numeSimplu(const QString& name) {
    // Refuses empty and very long names, the two dot names, control characters and the characters
    // that separate folders or drives, so a table name cannot lead out of its folder.
    if (name.isEmpty() || name.size() > 200 || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c.unicode() < 32 || c == u'/' || c == u'\\' || c == u':')
            return false;
    return true;
}

} // namespace

// The engine keeps the pointer without freeing it, so the cache must outlive its use here. The
// additions table is not reloaded: the new cache's one is read at the next SetLangASCIIName.
void TZRTrsEngineV2::SetDateCache(TFolderCache* ADateCache) {
    FTradDate.InchideTabelTraducereBazaDeDate();
    if (FccDateCacheLocal) {
        FccDateCacheLocal->CloseWithoutSave();
        FccDateCacheLocal.reset();
    }
    // The database texts of the previous cache must not answer for the new one.
    FccDateCache = ADateCache;
}

// Empty without a data folder, otherwise ending in a slash, which LoadOldDBTrs relies on when it
// cuts the last character.
QString TZRTrsEngineV2::DBTrsPath() const {
    return FDatePath.isEmpty() ? QString() : QDir(FDatePath).filePath(QStringLiteral("Translation")) + u'/';
}

bool TZRTrsEngineV2::ExistaTabelTrad(const QString& NumeTabel) {
    return ccDateCache() && numeSimplu(NumeTabel) && ccDateCache()->TableExists(kSubPathTrad, NumeTabel);
}

bool TZRTrsEngineV2::ExistaFisierTrad(const QString& NumeFisier) {
    return ccDateCache() && numeSimplu(NumeFisier) &&
           ccDateCache()->FileExistsInSubPath(kSubPathTrad, NumeFisier);
}

// An unusable name or a missing cache leaves the data set closed instead of throwing, so callers
// test Active() afterwards.
void TZRTrsEngineV2::OpenTabelTrad(const QString& NumeTabel, ClientDataSet& cds) {
    if (!ccDateCache() || !numeSimplu(NumeTabel)) {
        cds.Close();
        return;
    }
    ccDateCache()->OpenTable(cds, kSubPathTrad, NumeTabel + QStringLiteral(".cds"), true);
}

void TZRTrsEngineV2::SaveTabelTrad(const QString& NumeTabel, ClientDataSet& cds) {
    // Saving throws where opening would just close the data set, because otherwise the caller's
    // rows would be lost unnoticed.
    if (!ccDateCache())
        throw EInvalidPath(QStringLiteral("No data folder to save the table \"%1\" in").arg(NumeTabel));
    if (!numeSimplu(NumeTabel))
        throw EInvalidPath(QStringLiteral("Invalid table name: \"%1\"").arg(NumeTabel));
    ccDateCache()->SaveTable(cds, kSubPathTrad, NumeTabel + QStringLiteral(".cds"));
}

// Builds an empty table with the columns of a translation table. The old definitions are cleared
// first so that a reused data set does not keep its former columns.
void TZRTrsEngineV2::CreazaTabelTraducere(ClientDataSet& cds) {
    cds.Close();
    cds.FieldDefs().Clear();
    cds.FieldDefs().Add(QStringLiteral("Text"), FieldType::WideString, 255);
    cds.FieldDefs().Add(QStringLiteral("TextRO"), FieldType::WideString, 255);
    cds.FieldDefs().Add(QStringLiteral("VarName"), FieldType::WideString, 255);
    cds.FieldDefs().Add(QStringLiteral("Untranslated"), FieldType::String, 1);
    cds.FieldDefs().Add(QStringLiteral("Unused"), FieldType::String, 1);
    cds.FieldDefs().Add(QStringLiteral("Origin"), FieldType::Memo);
    cds.FieldDefs().Add(QStringLiteral("Reports"), FieldType::String, 1);
    cds.CreateDataSet();
    cds.SetLogChanges(false);
}

// Adds the columns that older additions tables lack and returns whether anything changed, so that
// OpenAddTrs writes back only altered tables.
bool TZRTrsEngineV2::ActualizeazaTabelTraducere(ClientDataSet& cds) {
    bool changed = false;
    changed |= AdaugaCampCDS(cds, QStringLiteral("Untranslated"), FieldType::String, 1, QString(), QVariant(),
                             false);
    changed |=
        AdaugaCampCDS(cds, QStringLiteral("Unused"), FieldType::String, 1, QString(), QVariant(), false);
    changed |= AdaugaCampCDS(cds, QStringLiteral("Origin"), FieldType::Memo, 0, QString(), QVariant(), false);
    // A column just added above is already a memo and passes this test; one that existed with
    // another type is converted.
    if (const Field* origin = cds.FindField(u"Origin"); origin && origin->DataType() != FieldType::Memo)
        changed |= SchimbaTipCampuriCDS(cds, {QStringLiteral("Origin")}, 0, 0, FieldType::Memo);
    changed |=
        AdaugaCampCDS(cds, QStringLiteral("Reports"), FieldType::String, 1, QString(), QVariant(), false);
    return changed;
}

void TZRTrsEngineV2::OpenAddTrs() {
    if (!FccDateCache)
        return;
    const QString table = FLangASCIIName + QStringLiteral("ADD");
    const QString file = table + QStringLiteral(".cds");
    // An empty table such as MagyarADD.cds is created only in an ordinary folder, not in an
    // archive, and only when the language has a standard table.
    if (!FccDateCache->ArhivaZR_Active() && FStdTrs && !FccDateCache->TableExists(kSubPathTrad, table)) {
        TQKClientDataSet cds;
        CreazaTabelTraducere(cds);
        FccDateCache->SaveTable(cds, kSubPathTrad, file);
    }
    if (!FccDateCache->TableExists(kSubPathTrad, table))
        return;
    TQKClientDataSet cds;
    FccDateCache->OpenTable(cds, kSubPathTrad, file, false);
    if (!cds.Active())
        return;
    if (ActualizeazaTabelTraducere(cds))
        FccDateCache->SaveTable(cds, kSubPathTrad, file);
    // The rows are copied into memory and the data set is dropped, so later additions reach the
    // disk only through SaveAddTrs.
    FAddTrs = std::make_unique<TrsTable>(TrsTable::FromPacket(cds.toPacket()));
}

void TZRTrsEngineV2::SaveAddTrs() {
    if (!FccDateCache || FccDateCache->ArhivaZR_Active() || !FAddTrs)
        return;
    FccDateCache->SaveFile(EncodeTrsPacket(FAddTrs->rows()), kSubPathTrad,
                           FLangASCIIName + QStringLiteral("ADD.cds"), false);
    // Reached only if the save did not throw, so a failed save keeps the count of pending
    // additions.
    FAddTrsChanges = 0;
}

// ---- maintenance ----------------------------------------------------------------------------

TrsTable& TZRTrsEngineV2::ownStdTrs() {
    // Copies at the first change, because the loaded table is shared and read-only. FStdTrs is
    // pointed at the copy, so lookups see the changes, and further calls return the same copy.
    if (!FStdTrsOwn) {
        FStdTrsOwn = FStdTrs ? std::make_shared<TrsTable>(*FStdTrs) : std::make_shared<TrsTable>();
        FStdTrs = FStdTrsOwn;
    }
    return *FStdTrsOwn;
}

// The row must belong to the private copy. That holds because SetLangASCIIName and
// SetWriteAddTrsToStdTrs make the copy before any lookup in maintenance mode.
void TZRTrsEngineV2::markUsed(const TrsRow* row, const QString& AOrigin, bool AReports, bool withOrigin) {
    TrsRow& r = ownStdTrs().Row(row);
    r.Unused.clear();
    if (AReports)
        r.Reports = QStringLiteral("X");
    if (withOrigin && !TextInLista(AOrigin, r.Origin, true))
        r.Origin = trimBlanks(r.Origin + QStringLiteral("\r\n") + AOrigin);
}

void TZRTrsEngineV2::appendRow(TrsTable& table, const QString& key, const QString& AText,
                               const QString& AVarName, const QString& AOrigin, bool AReports) {
    TrsRow row;
    // The original stands in as its own translation, so a lookup of the new row returns readable
    // text until someone translates it.
    row.Text = key;
    if (cdsOldTrs_Active()) {
        // An old translation that would not format like its original is no start for one.
        const QString old = MostFrequentOldTranslation(AText);
        if (SameFormatPlaceholders(old, key))
            row.Text = old;
    }
    row.TextRO = key;
    row.VarName = AVarName;
    // Set even when an old translation was taken over, so the row still shows up as work to do.
    row.Untranslated = QStringLiteral("X");
    row.Origin = AOrigin;
    if (AReports)
        row.Reports = QStringLiteral("X");
    table.Append(std::move(row));
    // The counter covers the additions table alone; rows added to the standard table are not
    // counted.
    if (&table == FAddTrs.get())
        ++FAddTrsChanges;
}

void TZRTrsEngineV2::SetWriteAddTrsToStdTrs(bool AValue) {
    FWriteAddTrsToStdTrs = AValue;
    // Switching off keeps the private copy and what was recorded in it.
    if (!AValue)
        return;
    if (FStdTrs)
        ownStdTrs();
    FcdsOldTrs.reset();
    // The older tables lie beside the standard folder, not in it, hence the step up to the parent.
    QDir parent(FStdTrsPath);
    if (FStdTrsPath.isEmpty() || !parent.cdUp())
        return;
    const QString path = CaleFaraMajuscule(parent.path(), QStringLiteral("OldTranslation/") + FLangASCIIName +
                                                              QStringLiteral(".cds"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    auto cds = std::make_unique<TQKClientDataSet>(QStringLiteral("cdsOldTrs"));
    // Loaded into a local object first, so an exception leaves FcdsOldTrs empty instead of half
    // filled.
    cds->LoadFromFileMsgPlus(path);
    FcdsOldTrs = std::move(cds);
    NormalizeOldTrs();
}

void TZRTrsEngineV2::SaveStdTrs() {
    if (!FStdTrs || FStdTrsPath.isEmpty())
        return;
    // The file the table was read from, whatever the case of its name.
    QString base = FLangASCIIName;
    const QStringList names = FSource->TableNames();
    // With the language "Magyar" and a table stored as "MAGYAR", the rows go back to MAGYAR.cds;
    // on a case-sensitive file system another spelling would create a second table.
    if (!names.contains(FLangASCIIName))
        for (const QString& name : names)
            if (sameTextAscii(name, FLangASCIIName))
                base = name;
    const QString file = base + QStringLiteral(".cds");
    ScrieFisierAtomic(QDir(FStdTrsPath).filePath(file), EncodeTrsPacket(FStdTrs->rows()));
}

// Removes the rows whose text equals the original and which still carry the unused mark, and
// returns how many went. markUsed clears that mark, so texts met while maintenance mode was on
// survive.
int TZRTrsEngineV2::StergeTexteleNetraduseSiNefolositeDinStdTrs() {
    if (!FStdTrs)
        return 0;
    return ownStdTrs().RemoveIf([](const TrsRow& r) { return r.TextRO == r.Text && !r.Unused.isEmpty(); });
}

// Tests by doing: a folder named Test is created and removed again.
bool TZRTrsEngineV2::StdTrsPathWritable() {
    if (FStdTrsPath.isEmpty())
        return false;
    const QString probe = QDir(FStdTrsPath).filePath(QStringLiteral("Test"));
    // exists() follows links and is false for a broken one, so links are asked for separately.
    const auto present = [&probe] { return QFileInfo::exists(probe) || QFileInfo(probe).isSymLink(); };
    // A folder left from an interrupted probe is cleared first; rmdir removes only an empty one,
    // so a folder with content stays and the answer is false.
    if (present() && QFileInfo(probe).isDir() && !QFileInfo(probe).isSymLink())
        QDir().rmdir(probe);
    if (present())
        return false;
    const bool ok = QDir().mkpath(probe);
    QDir().rmdir(probe);
    return ok;
}

// Returns the language's old folder, or an empty string if it is not a real folder directly inside
// the data folder. DeleteOldTrsFolder erases whatever this returns, so the checks must not be
// loosened.
QString TZRTrsEngineV2::oldTrsFolder() const {
    if (!ccDateCache() || ccDateCache()->ArhivaZR_Active() || !IsValidLanguageName(FLangASCIIName))
        return {};
    const QString base = ccDateCache()->Folder();
    const QString path = CaleFaraMajuscule(base, FLangASCIIName);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return {};
    // Directly inside the data folder, whatever links the folder's own path holds.
    if (QFileInfo(info.canonicalFilePath()).dir().canonicalPath() != QDir(base).canonicalPath())
        return {};
    return info.canonicalFilePath();
}

QString TZRTrsEngineV2::OLD_Traducere_Path() const {
    return FDatePath.isEmpty() ? QString() : QDir(FDatePath).filePath(FLangASCIIName) + u'/';
}

// Only reports whether such a folder is there and accepts a link too, unlike oldTrsFolder, which
// decides what is read or deleted.
bool TZRTrsEngineV2::OLD_ExistaFolderVechi(const QString& ALangASCIIName) const {
    if (!ccDateCache() || ccDateCache()->ArhivaZR_Active() || !IsValidLanguageName(ALangASCIIName))
        return false;
    const QString path = CaleFaraMajuscule(ccDateCache()->Folder(), ALangASCIIName);
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool TZRTrsEngineV2::OLD_ExistaTabelTrad(const QString& NumeTabel) {
    return ccDateCache() && numeSimplu(NumeTabel) &&
           ccDateCache()->TableExists(OLD_Traducere_SubPath(), NumeTabel);
}

bool TZRTrsEngineV2::OLD_ExistaFisierTrad(const QString& NumeFisier) {
    return ccDateCache() && numeSimplu(NumeFisier) &&
           ccDateCache()->FileExistsInSubPath(OLD_Traducere_SubPath(), NumeFisier);
}

void TZRTrsEngineV2::OLD_OpenTabelTrad(const QString& NumeTabel, ClientDataSet& cds) {
    if (!ccDateCache() || !numeSimplu(NumeTabel)) {
        cds.Close();
        return;
    }
    ccDateCache()->OpenTable(cds, OLD_Traducere_SubPath(), NumeTabel + QStringLiteral(".cds"), true);
}

// The data set ends up closed when the requested table does not exist.
void TZRTrsEngineV2::OLD_SchimbaFisierTraducere(const QString& NumeTabel, ClientDataSet& CDS) {
    CDS.SetFileName(QString());
    CDS.Close();
    if (OLD_ExistaTabelTrad(NumeTabel))
        OpenOldTrsTable(CDS, NumeTabel);
}

// Relies on the caller having checked the cache and the name, as OLD_SchimbaFisierTraducere does
// through OLD_ExistaTabelTrad.
void TZRTrsEngineV2::OpenOldTrsTable(ClientDataSet& cds, const QString& NumeTabel) {
    const QString sub = OLD_Traducere_SubPath();
    const QString file = NumeTabel + QStringLiteral(".cds");
    try {
        ccDateCache()->OpenTable(cds, sub, file, false);
    } catch (const Exception&) {
        cds.Close();
    }
    if (cds.Active()) {
        bool changed = false;
        const Field* orig = cds.FindField(u"TextOrig");
        if (!orig || orig->DataType() != FieldType::WideMemo) {
            // Translations are read with the language's own code page, 1251 for Ruski for example,
            // while the originals below are read as 1252.
            changed |=
                SchimbaTipCampuriCDS(cds, {QStringLiteral("TextTran"), QStringLiteral("HintTran")}, 0,
                                     TTraducereDate::CodePageLimba(FLangASCIIName), FieldType::WideString);
            changed |= SchimbaTipCampuriCDS(cds, {QStringLiteral("TextOrig"), QStringLiteral("HintOrig")}, 0,
                                            1252, FieldType::WideString);
        }
        for (const char16_t* name : {u"TextOrigEN", u"TextOrigDE", u"HintOrigEN", u"HintOrigDE"})
            changed |= StergeCampCDS(cds, QString::fromUtf16(name));
        if (changed)
            ccDateCache()->SaveTable(cds, sub, file);
    } else if (ccDateCache()->FileExistsInSubPath(sub, file)) {
        // Set aside once, so a broken table is not tried again at every opening.
        const QString err = NumeTabel + QStringLiteral(".cdsERR");
        // The copy set aside earlier is deleted first, so that its name is free for the rename.
        ccDateCache()->DeleteFile(sub, err);
        ccDateCache()->RenameFile(sub, file, err);
    }
}

bool TZRTrsEngineV2::cdsOldTrs_Active() const {
    return FcdsOldTrs && FcdsOldTrs->Active();
}

// False means there was no folder that oldTrsFolder accepts, and nothing was touched.
bool TZRTrsEngineV2::DeleteOldTrsFolder() {
    const QString folder = oldTrsFolder();
    if (folder.isEmpty())
        return false;
    StergeFolder(folder, true);
    return true;
}

// Gathers the old folder's tables into one data set, in name order, and hands it to
// NormalizeOldTrs. The database texts are not merged but copied to where TTraducereDate looks for
// them.
void TZRTrsEngineV2::LoadOldDBTrs() {
    FcdsOldTrs.reset();
    const QString folder = oldTrsFolder();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    std::unique_ptr<TQKClientDataSet> old;
    for (const QFileInfo& fi : entries) {
        const QString name = fi.fileName();
        // Only the folder's own files: a link could lead anywhere.
        if (fi.isSymLink() || name.size() <= 4 || !sameTextAscii(QStringView(name).right(4), u".cds"))
            continue;
        // Sixteen is the length of the compared suffix, so names with something in front of it
        // match as well.
        if (name.size() >= 16 && sameTextAscii(QStringView(name).right(16), u"Trs_DataBase.cds")) {
            // Copied only into the data folder's own "Translation" folder, never through a link.
            const QString dest = DBTrsPath();
            if (dest.isEmpty() || !QDir().mkpath(dest))
                continue;
            // Without the trailing slash QFileInfo describes the folder entry itself, which is
            // what the link test needs.
            const QFileInfo destInfo(dest.chopped(1));
            if (destInfo.isSymLink() || QFileInfo(destInfo.canonicalFilePath()).dir().canonicalPath() !=
                                            QDir(FDatePath).canonicalPath())
                continue;
            CopiazaFisier(fi.filePath(),
                          dest + QStringLiteral("Trs_DataBase_") + FLangASCIIName + QStringLiteral(".cds"));
            continue;
        }
        // The first table read gives the structure; the rows of the later ones are copied into it.
        if (!old) {
            old = std::make_unique<TQKClientDataSet>(QStringLiteral("cdsOldTrs"));
            old->LoadFromFileMsgPlus(fi.filePath());
            old->SetLogChanges(false);
        } else {
            TQKClientDataSet more;
            more.LoadFromFileMsgPlus(fi.filePath());
            CopiazaToateInregistrarile(more, *old);
        }
    }
    if (!old || !old->Active())
        return;
    // Renamed to the column names that NormalizeOldTrs and the searches use, the same as in the
    // tables from the OldTranslation folder.
    RedenumesteCampCDS(*old, QStringLiteral("TextOrig"), QStringLiteral("Romana"));
    SchimbaTipCampuriCDS(*old, {QStringLiteral("Romana")}, 255, 0, FieldType::WideString);
    RedenumesteCampCDS(*old, QStringLiteral("TextTran"), QStringLiteral("Translated"));
    // Assigned before normalizing, because NormalizeOldTrs works on the member and drops it when a
    // column is missing.
    FcdsOldTrs = std::move(old);
    NormalizeOldTrs();
}

QString TZRTrsEngineV2::CleanOldTrsText(const QString& text) {
    QString clean = trimBlanks(text);
    // An old text such as "Usa |:|" becomes "Usa": the marker is cut, then the blank before it.
    if (clean.endsWith(QStringLiteral("|:|")))
        clean = trimBlanks(clean.left(clean.size() - 3));
    return clean;
}

void TZRTrsEngineV2::NormalizeOldTrs() {
    if (!cdsOldTrs_Active())
        return;
    TQKClientDataSet& t = *FcdsOldTrs;
    // Without both columns the table cannot answer anything.
    if (!t.FindField(u"Romana") || !t.FindField(u"Translated")) {
        FcdsOldTrs.reset();
        return;
    }
    t.SetLogChanges(false);
    // Cleaned in the rows' own order: a cleaned key would move within an index and rows would
    // be skipped; texts that become empty are dropped.
    t.SetIndexFieldNames(QString());
    t.First();
    while (!t.Eof()) {
        Field* ro = t.FieldByName(u"Romana");
        Field* tr = t.FieldByName(u"Translated");
        const QString roClean = CleanOldTrsText(ro->AsString());
        const QString trClean = CleanOldTrsText(tr->AsString());
        if (roClean.isEmpty()) {
            t.Delete();
            // Deleting moves the cursor to the following row, so calling Next() as well would skip
            // one.
            continue;
        }
        if (roClean != ro->AsString() || trClean != tr->AsString()) {
            t.Edit();
            ro->SetAsString(roClean);
            tr->SetAsString(trClean);
            t.Post();
        }
        t.Next();
    }
    // Set after the cleaning; MostFrequentOldTranslation needs equal originals to stand next to
    // each other.
    t.SetIndexFieldNames(QStringLiteral("Romana"));
}

// Returns the translation used most often for an original, or the trimmed original if there is
// none. With rows "Door", "Gate", "Door" the counts are 2 and 1, and "Door" is returned.
QString TZRTrsEngineV2::MostFrequentOldTranslation(const QString& text) {
    const QString trimmed = trimBlanks(text);
    if (!cdsOldTrs_Active())
        return trimmed;
    TQKClientDataSet& t = *FcdsOldTrs;
    if (t.IndexFieldNames() != u"Romana")
        t.SetIndexFieldNames(QStringLiteral("Romana"));
    if (!t.FindKey({QVariant(text)}))
        return trimmed;
    // Places the cursor on the first of the equal rows, so that the loop counts them all.
    t.FindNearest({QVariant(text)});
    // Every translation of the text counted, the first met winning a tie; an empty one is none.
    QStringList texts;
    QList<int> counts;
    for (; !t.Eof() && t.FieldByName(u"Romana")->AsString() == text; t.Next()) {
        const QString tr = CleanOldTrsText(t.FieldByName(u"Translated")->AsString());
        if (tr.isEmpty())
            continue;
        const qsizetype i = texts.indexOf(tr);
        if (i < 0) {
            texts.append(tr);
            counts.append(1);
        } else {
            ++counts[i];
        }
    }
    qsizetype best = -1;
    for (qsizetype i = 0; i < counts.size(); ++i)
        if (best < 0 || counts[i] > counts[best])
            best = i;
    return best < 0 ? trimmed : texts[best];
}

// Offers old translations as additions where they differ from the standard table, and returns how
// many were added. They stay in memory until SaveAddTrs.
int TZRTrsEngineV2::UpgradeTraducereVeche() {
    if (!cdsOldTrs_Active() || !FAddTrs || !FStdTrs)
        return 0;
    static const QStringList kCuDouaPuncte = {
        QStringLiteral("toFereastra"), QStringLiteral("toUsa"), QStringLiteral("toPanou"),
        QStringLiteral("vrsFeronerie_Fereastra"), QStringLiteral("vrsFeronerie_Usa")};
    TQKClientDataSet& t = *FcdsOldTrs;
    int added = 0;
    for (const TrsRow& row : FStdTrs->rows()) {
        const QString& ro = row.TextRO;
        // A text already in the additions table keeps its entry.
        if (FAddTrs->FindTextRO(ro))
            continue;
        if (t.IndexFieldNames() != u"Romana")
            t.SetIndexFieldNames(QStringLiteral("Romana"));
        if (!t.FindKey({QVariant(ro)}))
            continue;
        const QString old = MostFrequentOldTranslation(ro);
        // Skips what would bring nothing, namely an old text equal to the present translation or
        // to the original, and what would not format alike.
        if (old.isEmpty() || old == row.Text || old == ro || !SameFormatPlaceholders(old, ro))
            continue;
        // For these names an old translation ending in a colon is not taken over.
        if (old.endsWith(u':') && (TextInArray(row.VarName, kCuDouaPuncte, true, false) ||
                                   row.VarName.startsWith(QStringLiteral("rsNC_"))))
            continue;
        TrsRow add;
        add.Text = old;
        add.TextRO = ro;
        add.VarName = row.VarName;
        add.Untranslated = QStringLiteral("X");
        add.Origin = row.Origin;
        FAddTrs->Append(std::move(add));
        ++FAddTrsChanges;
        ++added;
    }
    return added;
}

} // namespace zr
