#pragma once

#include "foundation/ZRMessages.h"
#include "translation/TZRTrsStringsV2.h"
#include "translation/TrsComponents.h"
#include "translation/TrsTable.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zr {

class TZRTrsEngineV2;

// The ways applied colours may be chosen (ordinal order as stored).
enum class TTipCuloriApl {
    Nu,
    Permite,
    Obligatoriu,
    ObligIntExtFaraFalt,
    IntExt,
    OriIntOriExtOriFara,
    DoarIntOblig,
    DoarExtOblig
};

class TZRTrsEngineV2Tools {
public:
    explicit TZRTrsEngineV2Tools(TZRTrsEngineV2& engine) : FEngine(engine) {}
    // The message "rsTTipCuloriApl_" + the value's name; "???" for any other ordinal.
    QString TTipCuloriAplToStr(TTipCuloriApl ATip) const;
    QString TTipCuloriAplToStr(int ordinal) const;

private:
    TZRTrsEngineV2& FEngine;
};

// The translation engine of one program or session: the table of the current language, the
// message table with the field captions, and the memory of translated forms. Not thread-safe:
// one thread uses an engine; the loaded tables themselves are shared read-only.
class TZRTrsEngineV2 : public ZRMessages {
public:
    enum class TTextType { Text = 0, Hint = 1 };

    // Tables from the folder AStdTrsPath ("Translation" beside the executable when empty). A
    // language that is not installed while others are starts the engine in "English".
    TZRTrsEngineV2(const QString& AStdTrsPath, const QString& ALangASCIIName);
    // Tables from any source (memory tables in tests, web pages' own stores).
    TZRTrsEngineV2(std::shared_ptr<const TrsTableSource> source, const QString& ALangASCIIName);
    ~TZRTrsEngineV2() override;
    TZRTrsEngineV2(const TZRTrsEngineV2&) = delete;
    TZRTrsEngineV2& operator=(const TZRTrsEngineV2&) = delete;

    // Switches language: an empty name, or one that could name a path, means "English". Loads
    // the language's table when the source has one and re-translates the message table; else the
    // message table goes back to Romanian. The caption cache is emptied either way. A table that
    // cannot be read raises after the engine went back to Romanian without a table.
    void SetLangASCIIName(const QString& ALangASCIIName, const QString& ADatePath = QString());
    void SetLangUnicodeName(const QString& ALangUnicodeName, const QString& ADatePath = QString());
    // A language named from outside (a cookie, a device, a request): used only when it is one of
    // the installed languages (ASCII or native name, ASCII case ignored); anything else is English.
    void SetLangFromOutside(const QString& ALangName);
    const QString& LangASCIIName() const { return FLangASCIIName; }
    QString LangUnicodeName() const;
    const QString& StdTrsPath() const { return FStdTrsPath; }
    const QString& DatePath() const { return FDatePath; }
    // The installed languages of the engine's source (ASCII names, see TrsLanguageNames).
    QStringList InstalledLanguages() const;
    // Whether the current language has its table loaded.
    bool StdTrsActive() const { return FStdTrs != nullptr; }

    TZRTrsStringsV2& TS() { return FTS; }
    const TZRTrsStringsV2& TS() const { return FTS; }
    TZRTrsEngineV2Tools& Tools() { return FTools; }

    // Lookups by Romanian text (trimmed key, blanks kept around the result, a text without any
    // letter is never translated) and by variable name. Without a table they give the input. A row
    // whose placeholders differ from its original's is not used. AddIfNotFound, AOrigin and
    // AReports serve the additions table and the maintenance write mode, which need a data folder
    // that no program of this system sets; here they change nothing.
    QString TranslateText(const QString& AText, bool AddIfNotFound = false,
                          const QString& AOrigin = QString(), bool AReports = false);
    QString TranslateAnyText(const QString& AText) override;
    bool FindTranslatedText(const QString& AText, QString& ATranslated);
    QString TranslateVarText(const QString& AVarName, const QString& AText, bool AddIfNotFound = false,
                             const QString& AOrigin = QString(), bool AReports = false);
    bool FindTranslatedVarText(const QString& AVarName, QString& AText, bool AddIfNotFound = false,
                               const QString& AOrigin = QString(), bool AReports = false);
    QString TranslateReportName(const QString& ADenRaport, bool AddIfNotExists = false);

    // Form translation: the form and the components it owns, from the memorised Romanian texts
    // when the form name was translated before. Nothing happens without a table.
    void TranslateForm(TrsComponentTree& AForm, const std::function<void()>& AOtherTranslations = {});
    void TranslateComponent(TrsComponent& AComp, const QString& AFormName);
    void TranslateCompTStrings(QStringList& AStrings, const QString& AFormName, const QString& ACompName);
    QString TranslateCompText(TTextType AType, const QString& AFormName, const QString& ACompName,
                              const QString& ATextOrHint, bool AFormAlreadyTranslated);
    bool FormAlreadyTranslated(const QString& AFormName) const;
    int ComponentMemoryCount() const { return static_cast<int>(FComp.size()); }

    // ZRMessages
    QString MessageText(QStringView name, const QString& romanian) override;
    QString TranslateFieldName(const QString& fieldName) override;

private:
    struct CompRow {
        QString FormN;
        QString CompN;
        int TextType;
        QString TextRO;
    };

    void init(const QString& ALangASCIIName);
    bool FindOrAddText(const QString& AText, QString& ATranslated, bool AddIfNotFound, const QString& AOrigin,
                       bool AReports);
    bool FindOrAddVarText(const QString& AVarName, QString& AText, bool AddIfNotFound, const QString& AOrigin,
                          bool AReports);
    void TranslateCompProps(TrsComponent& AComp, const QString& AFormName, bool AFormAlreadyTranslated);
    QString DoTranslateCompText(TTextType AType, const QString& AFormName, const QString& ACompName,
                                const QString& ATextOrHint, bool AFormAlreadyTranslated);
    static QString compKey(const QString& form, const QString& comp, int type);

    QString FStdTrsPath;
    std::shared_ptr<const TrsTableSource> FSource;
    std::shared_ptr<const TrsTable> FStdTrs;
    QString FLangASCIIName;
    QString FDatePath;
    QStringList FTranslatedForms;
    QSet<QString> FTranslatedFormKeys; // upper-case names
    std::vector<CompRow> FComp;        // the component memory, rows in the order written
    QHash<QString, std::size_t> FCompIndex;
    TZRTrsStringsV2 FTS;
    TZRTrsEngineV2Tools FTools;
};

// Whether a text holds a letter (any Unicode letter).
bool ContineLitere(QStringView text);

} // namespace zr
