#pragma once

#include "foundation/QKClientDataSet.h"
#include "foundation/QKDefs.h"
#include "foundation/ZRMessages.h"
#include "translation/TTraducereDate.h"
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

class ClientDataSet;
class TFolderCache;
class TQKClientDataSet;
class TZRTrsEngineV2;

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
    // The same with a data folder: when ALocalArchiveFile names an archive that can be bound in
    // ADatePath, the engine reads its database texts from it (a cache it owns); an archive that
    // cannot be bound is dropped without a message.
    TZRTrsEngineV2(const QString& AStdTrsPath, const QString& ALangASCIIName, const QString& ARootPath,
                   const QString& ADatePath, const QString& AContainer, const QString& ALocalArchiveFile,
                   int AArchiveMajorVersion);
    // Tables from any source (memory tables in tests, web pages' own stores).
    TZRTrsEngineV2(std::shared_ptr<const TrsTableSource> source, const QString& ALangASCIIName);
    ~TZRTrsEngineV2() override;
    TZRTrsEngineV2(const TZRTrsEngineV2&) = delete;
    TZRTrsEngineV2& operator=(const TZRTrsEngineV2&) = delete;

    // Switches language: an empty name, or one that could name a path, means "English". Loads
    // the language's table when the source has one and re-translates the message table; else the
    // message table goes back to Romanian. The caption cache is emptied either way. A table that
    // cannot be read raises after the engine went back to Romanian without a table. With a data
    // folder cache the additions table "<Language>ADD.cds" opens too (created when missing), and
    // with LoadFromOldDBTrs the old tables load; when one of these cannot be read the language
    // still switches and the error is raised afterwards.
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
    // whose placeholders differ from its original's is not used. The additions table of the data
    // folder answers before the standard table. AddIfNotFound appends a missing text to the
    // additions table; in write mode every text looked up is marked in the standard table with
    // AOrigin and AReports, and appended there when missing.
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

    // ---- data folder: additions table and database texts
    // The data folder cache (not owned); the additions table follows at the next language switch.
    void SetDateCache(TFolderCache* ADateCache);
    // The cache set from outside, else the engine's own cache over a local archive.
    TFolderCache* ccDateCache() const { return FccDateCache ? FccDateCache : FccDateCacheLocal.get(); }
    const QString& RootPath() const { return FRootPath; }
    TTraducereDate& TradDate() { return FTradDate; }
    QString DBTrsPath() const;
    // Tables and files under "Translation" of the data cache; a name that could name a path is
    // never looked for (absent, not opened) and never written (EInvalidPath).
    bool ExistaTabelTrad(const QString& NumeTabel);
    bool ExistaFisierTrad(const QString& NumeFisier);
    void OpenTabelTrad(const QString& NumeTabel, ClientDataSet& cds);
    void SaveTabelTrad(const QString& NumeTabel, ClientDataSet& cds);
    // An empty translation table in memory, change log off.
    static void CreazaTabelTraducere(ClientDataSet& cds);
    // Adds the columns an older table lacks, keeping its rows; true when it changed.
    static bool ActualizeazaTabelTraducere(ClientDataSet& cds);
    bool cdsAddTrs_Active() const { return FAddTrs != nullptr; }
    int cdsAddTrs_ChangeCount() const { return FAddTrsChanges; }
    const TrsTable* AddTrs() const { return FAddTrs.get(); }
    // Writes the additions through a loose-folder cache (never into an archive).
    void SaveAddTrs();

    // ---- maintenance
    bool WriteAddTrsToStdTrs() const { return FWriteAddTrsToStdTrs; }
    // On: every text looked up is marked as used in the standard table (and appended there when
    // missing); old translations of "OldTranslation/<Language>.cds" beside the standard folder
    // are loaded to pre-fill the appended rows.
    void SetWriteAddTrsToStdTrs(bool AValue);
    bool LoadFromOldDBTrs() const { return FLoadFromOldDBTrs; }
    void SetLoadFromOldDBTrs(bool AValue) { FLoadFromOldDBTrs = AValue; }
    const TrsTable* StdTrs() const { return FStdTrs.get(); }
    // Writes the standard table of the current language into the standard folder.
    void SaveStdTrs();
    // Drops the rows still untranslated and marked unused; the table is not saved here.
    int StergeTexteleNetraduseSiNefolositeDinStdTrs();
    bool StdTrsPathWritable();
    // Copies the most frequent old translation of each standard text into the additions table;
    // returns the rows added (0 without an old-translation or an additions table).
    int UpgradeTraducereVeche();
    // Deletes the folder of the current language's old tables inside the data folder; false
    // when there is none or it does not lie (really) inside the data folder.
    bool DeleteOldTrsFolder();
    bool OLD_ExistaFolderVechi(const QString& ALangASCIIName) const;
    bool OLD_ExistaTabelTrad(const QString& NumeTabel);
    bool OLD_ExistaFisierTrad(const QString& NumeFisier);
    void OLD_OpenTabelTrad(const QString& NumeTabel, ClientDataSet& cds);
    void OLD_SchimbaFisierTraducere(const QString& NumeTabel, ClientDataSet& CDS);
    QString OLD_Traducere_SubPath() const { return FLangASCIIName + u'/'; }
    QString OLD_Traducere_Path() const;
    bool cdsOldTrs_Active() const;
    TQKClientDataSet* cdsOldTrs() const { return FcdsOldTrs.get(); }
    QString MostFrequentOldTranslation(const QString& text);
    static QString CleanOldTrsText(const QString& text);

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

    void init(const QString& ALangASCIIName, const QString& ADatePath = QString());
    bool FindOrAddText(const QString& AText, QString& ATranslated, bool AddIfNotFound, const QString& AOrigin,
                       bool AReports);
    bool FindOrAddVarText(const QString& AVarName, QString& AText, bool AddIfNotFound, const QString& AOrigin,
                          bool AReports);
    void TranslateCompProps(TrsComponent& AComp, const QString& AFormName, bool AFormAlreadyTranslated);
    QString DoTranslateCompText(TTextType AType, const QString& AFormName, const QString& ACompName,
                                const QString& ATextOrHint, bool AFormAlreadyTranslated);
    static QString compKey(const QString& form, const QString& comp, int type);
    void OpenAddTrs();
    TrsTable& ownStdTrs();
    void markUsed(const TrsRow* row, const QString& AOrigin, bool AReports, bool withOrigin);
    void appendRow(TrsTable& table, const QString& key, const QString& AText, const QString& AVarName,
                   const QString& AOrigin, bool AReports);
    void LoadOldDBTrs();
    void NormalizeOldTrs();
    void OpenOldTrsTable(ClientDataSet& cds, const QString& NumeTabel);
    QString oldTrsFolder() const;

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
    // The engine's own copy of the standard table once write mode changed it.
    std::shared_ptr<TrsTable> FStdTrsOwn;
    std::unique_ptr<TrsTable> FAddTrs;
    int FAddTrsChanges = 0;
    std::unique_ptr<TQKClientDataSet> FcdsOldTrs;
    TFolderCache* FccDateCache = nullptr;
    std::unique_ptr<TFolderCache> FccDateCacheLocal;
    QString FRootPath;
    bool FWriteAddTrsToStdTrs = false;
    bool FLoadFromOldDBTrs = false;
    TTraducereDate FTradDate;
};

// Whether a text holds a letter (any Unicode letter).
bool ContineLitere(QStringView text);

} // namespace zr
