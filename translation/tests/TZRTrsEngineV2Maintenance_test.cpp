/*
 * These tests run the translation engine against real table files, covering the upkeep of
 * translations: recording texts it meets, keeping additions, importing old tables and checking
 * folders. The fixture writes a small English standard table, and folderEngine then builds an
 * engine on it and points it at the data folder. Tests normally write their old or additional
 * tables before that call, because choosing a language is what makes the engine open them. Results
 * are checked twice where it matters, in the engine's memory and by reading the files again. The
 * wait function is shared by the process, so the fixture swaps it and puts it back.
 */
#include "foundation/FunctiiGenerale.h"
#include "platform/Exceptions.h"
#include "translation/TZRTrsEngineV2.h"

#include "support/QtPrint.h"
#include "support/TrsDataFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zr {
namespace {

using test::Col;
using test::writeTable;

// The arguments run from name to translation, whereas TrsRow starts with the translation, so the
// helper reorders them. An "X" in unused marks the row as unused; the default leaves it in use.
TrsRow row(const char* var, const char* ro, const char* text, const char* unused = "") {
    return {QString::fromUtf8(text),
            QString::fromUtf8(ro),
            QString::fromUtf8(var),
            {},
            QString::fromUtf8(unused),
            {},
            {}};
}

// Returns at once whatever it is given, so code that waits through the installed function does not
// slow the tests.
void noWait(int) {}

// A standard folder "Translation" with "English.cds", beside which "OldTranslation" may lie,
// and a data folder "Data" holding the old per-language folders.
class TrsMaintenanceTest : public test::TrsDataFolderTest {
protected:
    void SetUp() override {
        TrsDataFolderTest::SetUp();
        // The setter hands back the function it replaces. It is kept so that TearDown can restore
        // it, as the setting would otherwise carry over into later tests of the same process.
        m_prevWait = SetFunctieAsteptare(&noWait);
        // The folder has to exist first, because QFile creates a missing file but not a missing
        // directory.
        QDir().mkpath(stdFolder());
        // Each row is there for one rule, noted beside it. Inchide is the only one both marked
        // unused and equal to its Romanian text, which is why a later clean-up is expected to
        // delete exactly one row.
        writeStd({
            row("", "Salvare", "Save"), row("", "Inchide", "Inchide", "X"), // untranslated, unused: dropped
            row("", "Deschide", "Open", "X"),                               // translated though unused: kept
            row("", "Sterge", "Sterge"),                                    // untranslated but used: kept
            row("toFereastra", "Fereastra", "Fereastra"), // an old "Window:" is not taken for it
            row("rsFerestre", "Ferestre", "Ferestre"), row("rsNC_Usa", "Usa", "Usa"),
            row("rsCopiat", "Copiat", "Copied"),
            row("rsPiese", "%d piese", "%d piese"), // an old "%s pieces" would not format
        });
    }
    void TearDown() override { SetFunctieAsteptare(m_prevWait); }

    QString stdFolder() const { return root() + QStringLiteral("Translation/"); }
    // A failed ASSERT leaves only this helper, not the test that called it. The file is closed
    // when f goes out of scope, so an engine created afterwards reads the complete table.
    void writeStd(std::vector<TrsRow> rows) {
        QFile f(stdFolder() + QStringLiteral("English.cds"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeTrsPacket(rows));
    }
    // The constructor knows only the standard folder. The cache is attached next, and choosing the
    // same language again with the data folder then opens the tables kept there. The engine gets a
    // plain pointer to the cache that m_cache owns, and another call replaces that cache, so work
    // with an earlier engine has to be finished by then.
    std::unique_ptr<TZRTrsEngineV2> folderEngine(const QString& lang = QStringLiteral("English")) {
        QDir().mkpath(data());
        m_cache = std::make_unique<TFolderCache>(data());
        auto engine = std::make_unique<TZRTrsEngineV2>(stdFolder(), lang);
        engine->SetDateCache(m_cache.get());
        engine->SetLangASCIIName(engine->LangASCIIName(), data());
        return engine;
    }
    // Gives null when no row has this Romanian text, so tests assert on the pointer before reading
    // through it. It leads into the engine's own table and is fetched anew after calls that can
    // add or delete rows.
    static const TrsRow* stdRow(const TZRTrsEngineV2& e, const char* ro) {
        return e.StdTrs()->FindTextRO(QString::fromUtf8(ro));
    }
    // Old tables of the earlier format: 8-bit texts and the columns the import removes.
    void writeOldTable(const QString& path, const std::vector<QVariantList>& rows) {
        // The columns are 8-bit and 200 wide on purpose, since the tests check that they come out
        // as wide strings and that TextOrigEN is gone.
        writeTable(path,
                   {{"TextOrig", FieldType::String, 200},
                    {"TextTran", FieldType::String, 200},
                    {"TextOrigEN", FieldType::String, 200},
                    {"HintOrig", FieldType::String, 200},
                    {"HintTran", FieldType::String, 200}},
                   rows);
    }

    FunctieAsteptare m_prevWait = nullptr;
};

// Values are matched to columns by position, so the same pair serves both layouts: Romana and
// Translated in a merged old table, TextOrig and TextTran in a per-language one, where the
// remaining columns get no value.
QVariantList old(const char* ro, const char* tran) {
    return {QString::fromUtf8(ro), QString::fromUtf8(tran)};
}

// Keys and translations are cleaned of outer blanks and the |:| marker before they are counted.
// Fereastra therefore has "Window" twice and "Casement" once, and Usa has "Door" twice against a
// single "Gate" although "Gate" comes first.
TEST_F(TrsMaintenanceTest, MostFrequentOldTranslation) {
    writeTable(root() + QStringLiteral("OldTranslation/English.cds"),
               {{"Romana", FieldType::WideString, 255}, {"Translated", FieldType::WideMemo, 0}},
               {old("Fereastra", "Window"), old(" Fereastra |:|", "Casement"), old("Fereastra", "Window |:|"),
                old("Usa", "Gate"), old("Usa", "Door"), old("Usa", "Door"), // the later majority wins
                old("Panou", " Panel|:| "), old("Gol", ""), old("  ", "Blank"), old("|:|", "Marker")});
    auto engine = folderEngine();
    engine->SetWriteAddTrsToStdTrs(true);
    ASSERT_TRUE(engine->cdsOldTrs_Active());
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Fereastra", "Window"}, {"Usa", "Door"},  {"Panou", "Panel"},
        {"Gol", "Gol"},          {" Nou ", "Nou"}, // an empty old translation is none; unknown: trimmed
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine->MostFrequentOldTranslation(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.text;
    // Texts that clean to nothing are dropped from the old table.
    EXPECT_EQ(engine->cdsOldTrs()->RecordCount(), 8);
}

// In write mode a lookup also maintains the standard table. A known row loses its unused mark and
// collects where it was used, and an unknown text is appended. The test follows these edits
// through the clean-up of unused rows, the saving and a second engine.
TEST_F(TrsMaintenanceTest, WriteModeMarksAppendsAndSaves) {
    writeTable(root() + QStringLiteral("OldTranslation/English.cds"),
               {{"Romana", FieldType::WideString, 255}, {"Translated", FieldType::WideString, 255}},
               {old("Nou", "New"), old("%d noi", "%s new")});
    auto engine = folderEngine();
    engine->SetWriteAddTrsToStdTrs(true);
    engine->TranslateText(QStringLiteral("%d noi"));
    ASSERT_NE(stdRow(*engine, "%d noi"), nullptr);
    EXPECT_EQ(stdRow(*engine, "%d noi")->Text, u"%d noi"); // not pre-filled with other placeholders

    // The row is found by the trimmed text and the leading blank returns with the result. Together
    // with the next three calls this names FormA twice, FormB once and an empty origin once, so
    // the row must end with just two origins. The call passing true as its last argument is the
    // one that sets the Reports mark.
    EXPECT_EQ(engine->TranslateText(QStringLiteral(" Deschide"), false, QStringLiteral("FormA")), u" Open");
    engine->TranslateText(QStringLiteral("Deschide"), false, QStringLiteral("FormA"), true);
    engine->TranslateText(QStringLiteral("Deschide"), false, QStringLiteral("FormB"));
    engine->TranslateText(QStringLiteral("Deschide"), false, QString());
    // The call that appends the row still returns the Romanian text, although the row is stored
    // with "New". Only the next lookup of Nou finds that translation.
    EXPECT_EQ(engine->TranslateText(QStringLiteral("Nou"), false, QStringLiteral("FormC")), u"Nou");
    EXPECT_EQ(engine->TranslateText(QStringLiteral("Altceva"), false, QStringLiteral("FormC")), u"Altceva");
    QString named = QStringLiteral("Copiat");
    // The text goes in as Romanian and is replaced in place when the name has a usable row.
    EXPECT_TRUE(
        engine->FindTranslatedVarText(QStringLiteral("rsCopiat"), named, false, QStringLiteral("Code")));
    EXPECT_EQ(named, u"Copied");

    const TrsRow* opened = stdRow(*engine, "Deschide");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Unused, u"");
    EXPECT_EQ(opened->Reports, u"X");
    EXPECT_EQ(opened->Origin, QStringLiteral("FormA\r\nFormB")); // each origin once, never an empty one
    const TrsRow* added = stdRow(*engine, "Nou");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Text, u"New"); // pre-filled from the old translations
    EXPECT_EQ(added->Untranslated, u"X");
    EXPECT_EQ(added->Origin, u"FormC");
    // Once appended the row answers, as in the table it was added to.
    EXPECT_EQ(engine->TranslateText(QStringLiteral("Nou")), u"New");
    ASSERT_NE(stdRow(*engine, "Altceva"), nullptr);
    EXPECT_EQ(stdRow(*engine, "Altceva")->Text, u"Altceva");

    // A row must be both unused and untranslated to go, so the count is 1 for Inchide. Altceva and
    // "%d noi" equal their Romanian text too, but they were just met and carry no unused mark, and
    // Deschide lost its mark through the lookups above.
    EXPECT_EQ(engine->StergeTexteleNetraduseSiNefolositeDinStdTrs(), 1);
    EXPECT_EQ(stdRow(*engine, "Inchide"), nullptr);
    EXPECT_NE(stdRow(*engine, "Deschide"), nullptr);
    EXPECT_NE(stdRow(*engine, "Sterge"), nullptr);

    engine->SaveStdTrs();
    QFile f(stdFolder() + QStringLiteral("English.cds"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is decoded apart from the engine, so the checks show what reached the disk and not
    // what the engine remembers. The line break between the two origins has to survive the round
    // trip as well.
    const TrsTable saved = DecodeTrsPacket(f.readAll());
    EXPECT_EQ(saved.rows().size(), engine->StdTrs()->rows().size());
    ASSERT_NE(saved.FindTextRO(QStringLiteral("Nou")), nullptr);
    EXPECT_EQ(saved.FindTextRO(QStringLiteral("Deschide"))->Origin, QStringLiteral("FormA\r\nFormB"));

    // Another engine of the process reads the saved table; the first one's edits were its own.
    TZRTrsEngineV2 other(stdFolder(), QStringLiteral("English"));
    EXPECT_EQ(other.TranslateText(QStringLiteral("Nou")), u"New");
}

// Outside write mode an unknown text is recorded in the additions of the data folder, and the
// standard table gains no row. The change count stands for unsaved edits: 1 after the lookup and 0
// after SaveAddTrs.
TEST_F(TrsMaintenanceTest, WithoutWriteModeTheSharedTableStaysUntouched) {
    auto engine = folderEngine();
    engine->TranslateText(QStringLiteral("Altceva"), true, QStringLiteral("FormC"));
    EXPECT_EQ(stdRow(*engine, "Altceva"), nullptr);
    // The additions table of the data folder takes it instead.
    ASSERT_TRUE(engine->cdsAddTrs_Active());
    EXPECT_EQ(engine->cdsAddTrs_ChangeCount(), 1);
    ASSERT_NE(engine->AddTrs()->FindTextRO(QStringLiteral("Altceva")), nullptr);
    engine->SaveAddTrs();
    EXPECT_EQ(engine->cdsAddTrs_ChangeCount(), 0);
    // A second engine on the same data folder can know the text only from the saved file.
    auto again = folderEngine();
    ASSERT_TRUE(again->cdsAddTrs_Active());
    EXPECT_NE(again->AddTrs()->FindTextRO(QStringLiteral("Altceva")), nullptr);
}

TEST_F(TrsMaintenanceTest, AdditionsAnswerFirstUpToTheKeyWidth) {
    // At 300 characters the text is longer than the 255 that TextRO is declared with. It must come
    // back as it is and not as "Long", since a key of that width cannot stand for the whole text.
    const QString longText = QString(300, u'a');
    writeTable(data() + QStringLiteral("Translation/EnglishADD.cds"),
               {{"Text", FieldType::WideString, 255}, {"TextRO", FieldType::WideString, 255}},
               {{QStringLiteral("Keep"), QStringLiteral("Salvare")}, {QStringLiteral("Long"), longText}});
    auto engine = folderEngine();
    ASSERT_TRUE(engine->cdsAddTrs_Active());
    // The standard table has "Save" for this text, so "Keep" shows that the additions are asked
    // first.
    EXPECT_EQ(engine->TranslateText(QStringLiteral("Salvare")), u"Keep");
    EXPECT_EQ(engine->TranslateText(longText), longText);
    // The older layout was completed on disk.
    ClientDataSet saved;
    // The test never calls SaveAddTrs, so the columns found here were written by the engine on its
    // own.
    saved.LoadFromFile(data() + QStringLiteral("Translation/EnglishADD.cds"));
    EXPECT_NE(saved.FindField(u"Origin"), nullptr);
    EXPECT_NE(saved.FindField(u"Reports"), nullptr);
}

// Follows old per-language tables through the whole import: merging them into one table, taking
// usable translations into the additions, switching to another language and deleting the folder of
// that language.
TEST_F(TrsMaintenanceTest, OldTranslationImportOfTwoLanguages) {
    writeOldTable(data() + QStringLiteral("English/Forme1.cds"),
                  {old("Fereastra", "Window:"), old("Ferestre", "Window:"), old("Usa", "Door:"),
                   old("Copiat", "Copied"), old("Sterge |:|", "Delete"), old("%d piese", "%s pieces")});
    // The upper-case extension checks that table files are found whatever the case of their
    // ending.
    writeOldTable(data() + QStringLiteral("English/forme2.CDS"),
                  {old("Sterge", "Delete"), old("Sterge", "Remove")});
    writeTable(data() + QStringLiteral("English/Trs_DataBase.cds"), {{"TextOrig", FieldType::String, 50}},
               {});
    writeOldTable(data() + QStringLiteral("Deutsch/Forme1.cds"), {old("Sterge", "Loeschen")});

    auto engine = folderEngine();
    EXPECT_FALSE(engine->cdsOldTrs_Active());
    // The flag alone loads nothing. The old tables are read when a language is next chosen, so the
    // same language is set again after it.
    engine->SetLoadFromOldDBTrs(true);
    engine->SetLangASCIIName(QStringLiteral("English"), data());
    ASSERT_TRUE(engine->cdsOldTrs_Active());
    TQKClientDataSet& oldTrs = *engine->cdsOldTrs();
    // Six rows from Forme1 and two from forme2 make 8. Duplicates are kept, because the number of
    // times a translation occurs decides which one wins.
    EXPECT_EQ(oldTrs.RecordCount(), 8);
    ASSERT_NE(oldTrs.FindField(u"Romana"), nullptr);
    // The import renames TextOrig to Romana and TextTran to Translated, and widens the 8-bit key
    // of 200 to a wide string of 255.
    EXPECT_EQ(oldTrs.FindField(u"Romana")->DataType(), FieldType::WideString);
    EXPECT_EQ(oldTrs.FindField(u"Romana")->Size(), 255);
    EXPECT_NE(oldTrs.FindField(u"Translated"), nullptr);
    // The database texts are copied into the Translation folder under a name that carries the
    // language, even when the table has no rows.
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("Translation/Trs_DataBase_English.cds")));

    // The result counts the rows added: Ferestre and Sterge. Sterge gets "Delete", which occurs
    // twice once the marker is cleaned from one key, against one "Remove". The other old texts are
    // refused for the colon, for equalling the present translation, or for "%s" standing where the
    // original has "%d".
    EXPECT_EQ(engine->UpgradeTraducereVeche(), 2);
    const TrsTable& add = *engine->AddTrs();
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Fereastra")), nullptr); // "Window:" not for toFereastra
    ASSERT_NE(add.FindTextRO(QStringLiteral("Ferestre")), nullptr);  // but for rsFerestre
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Ferestre"))->Text, u"Window:");
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Ferestre"))->VarName, u"rsFerestre");
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Ferestre"))->Untranslated, u"X");
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Usa")), nullptr);    // rsNC_ names neither
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Copiat")), nullptr); // equals the current text
    EXPECT_EQ(add.FindTextRO(QStringLiteral("%d piese")), nullptr);
    ASSERT_NE(add.FindTextRO(QStringLiteral("Sterge")), nullptr);
    EXPECT_EQ(add.FindTextRO(QStringLiteral("Sterge"))->Text, u"Delete");
    EXPECT_EQ(engine->UpgradeTraducereVeche(), 0); // already in the additions

    engine->SetLangASCIIName(QStringLiteral("Deutsch"), data());
    ASSERT_TRUE(engine->cdsOldTrs_Active());
    EXPECT_EQ(engine->MostFrequentOldTranslation(QStringLiteral("Sterge")), u"Loeschen");
    // Ferestre occurs only in the English tables, so getting the text itself back shows that the
    // switch replaced the old table instead of adding to it.
    EXPECT_EQ(engine->MostFrequentOldTranslation(QStringLiteral("Ferestre")), u"Ferestre");

    // Only the folder of the current language is removed. The English table must still be there
    // afterwards.
    EXPECT_TRUE(engine->DeleteOldTrsFolder());
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("Deutsch")));
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("English/Forme1.cds")));
}

// An unreadable additions file or old table raises an exception when the language is chosen, but
// the standard table and the messages must already be usable by then. The two damaged tables are
// left closed.
TEST_F(TrsMaintenanceTest, BrokenMaintenanceFilesKeepTheLanguage) {
    // The engine is created before the damaged files are written, so the exception comes from the
    // call under test and not from folderEngine.
    auto engine = folderEngine();
    for (const char* path : {"Translation/EnglishADD.cds", "English/Forme1.cds"}) {
        QDir().mkpath(QFileInfo(data() + QString::fromUtf8(path)).path());
        QFile f(data() + QString::fromUtf8(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("broken");
    }
    engine->SetLoadFromOldDBTrs(true);
    EXPECT_THROW(engine->SetLangASCIIName(QStringLiteral("English"), data()), Exception);
    EXPECT_TRUE(engine->StdTrsActive());
    EXPECT_FALSE(engine->cdsAddTrs_Active());
    EXPECT_FALSE(engine->cdsOldTrs_Active());
    EXPECT_EQ(engine->TranslateText(QStringLiteral("Salvare")), u"Save");
    EXPECT_EQ(engine->TS().toFereastra, u"Fereastra"); // the message table took the table's text
}

// Opening an old table converts it in memory and on disk. One that cannot be read is renamed with
// the ending "ERR", and a missing one just leaves the data set closed.
TEST_F(TrsMaintenanceTest, OldTableIsUpgradedOrSetAside) {
    writeOldTable(data() + QStringLiteral("English/Forme1.cds"), {old("Usa", "Door")});
    QFile broken(data() + QStringLiteral("English/Stricat.cds"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("broken");
    // Closing flushes the bytes, so the engine finds the full content on disk.
    broken.close();
    // A file set aside earlier already occupies the target name. The check of the content further
    // down expects "broken", so the newer file has to replace it.
    QFile earlier(data() + QStringLiteral("English/Stricat.cdsERR"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    auto engine = folderEngine();
    // Folder and table names match without regard to case. The table check takes the bare name,
    // while the file check takes it with the extension.
    EXPECT_TRUE(engine->OLD_ExistaFolderVechi(QStringLiteral("english")));
    EXPECT_FALSE(engine->OLD_ExistaFolderVechi(QStringLiteral("Deutsch")));
    EXPECT_TRUE(engine->OLD_ExistaTabelTrad(QStringLiteral("Forme1")));
    EXPECT_TRUE(engine->OLD_ExistaFisierTrad(QStringLiteral("forme1.cds")));

    TQKClientDataSet cds;
    // The caller's data set is filled and left open with the converted columns. The file is loaded
    // separately below to show that the conversion was saved too.
    engine->OLD_SchimbaFisierTraducere(QStringLiteral("Forme1"), cds);
    ASSERT_TRUE(cds.Active());
    EXPECT_EQ(cds.FieldByName(u"TextOrig")->DataType(), FieldType::WideString);
    EXPECT_EQ(cds.FieldByName(u"HintTran")->DataType(), FieldType::WideString);
    EXPECT_EQ(cds.FindField(u"TextOrigEN"), nullptr);
    EXPECT_EQ(cds.FieldByName(u"TextTran")->AsString(), u"Door");
    ClientDataSet saved;
    saved.LoadFromFile(data() + QStringLiteral("English/Forme1.cds"));
    EXPECT_EQ(saved.FindField(u"TextOrigEN"), nullptr);
    EXPECT_EQ(saved.FieldByName(u"TextTran")->DataType(), FieldType::WideString);

    // The data set is still open with Forme1 from the call before. A failed load must close it, or
    // the caller would go on with rows of another table.
    engine->OLD_SchimbaFisierTraducere(QStringLiteral("Stricat"), cds);
    EXPECT_FALSE(cds.Active());
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("English/Stricat.cds")));
    QFile aside(data() + QStringLiteral("English/Stricat.cdsERR"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("broken"));

    engine->OLD_SchimbaFisierTraducere(QStringLiteral("Lipsa"), cds);
    EXPECT_FALSE(cds.Active());
}

// Covers two ways for a name to lead elsewhere: characters that form a path, and symbolic links
// placed inside the data folder. The tables under "Outside" hold recognisable content, so taking
// them by mistake would show in the results.
TEST_F(TrsMaintenanceTest, NamesNeverLeaveTheDataFolder) {
    // Outside the data folder: a folder and a table a link could lead to.
    writeOldTable(root() + QStringLiteral("Outside/Forme1.cds"), {old("Usa", "Stolen")});
    writeTable(root() + QStringLiteral("Outside/Trs_DataBase.cds"), {{"TextOrig", FieldType::String, 50}},
               {});
    QDir().mkpath(data());
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("Outside"), data() + QStringLiteral("Deutsch")));
    writeOldTable(data() + QStringLiteral("English/Forme1.cds"), {old("Usa", "Door")});
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("Outside/Forme1.cds"),
                            data() + QStringLiteral("English/Link.cds")));
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("Outside/Trs_DataBase.cds"),
                            data() + QStringLiteral("English/Trs_DataBase.cds")));

    auto engine = folderEngine();
    for (const char* name : {"../Outside", "..", "English/..", "a\\b", "", "C:x"}) {
        engine->SetLangASCIIName(QString::fromUtf8(name), data());
        EXPECT_EQ(engine->LangASCIIName(), u"English") << name;
        EXPECT_FALSE(engine->OLD_ExistaFolderVechi(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(engine->ExistaTabelTrad(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(engine->OLD_ExistaTabelTrad(QString::fromUtf8(name))) << name;
        // The queries answer false and opening leaves the data set closed, but saving raises an
        // exception, so the caller learns that nothing was written.
        EXPECT_THROW(engine->SaveTabelTrad(QString::fromUtf8(name), engine->TradDate().cds()), EInvalidPath);
        TQKClientDataSet cds;
        engine->OLD_OpenTabelTrad(QString::fromUtf8(name), cds);
        EXPECT_FALSE(cds.Active()) << name;
    }

    // The linked table and the linked database texts are not taken.
    engine->SetLoadFromOldDBTrs(true);
    engine->SetLangASCIIName(QStringLiteral("English"), data());
    ASSERT_TRUE(engine->cdsOldTrs_Active());
    EXPECT_EQ(engine->MostFrequentOldTranslation(QStringLiteral("Usa")), u"Door");
    // Forme1 gives one row. Had Link.cds been followed, "Stolen" would have made it 2.
    EXPECT_EQ(engine->cdsOldTrs()->RecordCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(data() + QStringLiteral("Translation/Trs_DataBase_English.cds")));

    // A language folder that is a link is neither read nor deleted.
    engine->SetLangASCIIName(QStringLiteral("Deutsch"), data());
    EXPECT_FALSE(engine->cdsOldTrs_Active());
    // The refusal must leave both ends in place, the files behind the link and the link itself.
    EXPECT_FALSE(engine->DeleteOldTrsFolder());
    EXPECT_TRUE(QFileInfo::exists(root() + QStringLiteral("Outside/Forme1.cds")));
    EXPECT_TRUE(QFileInfo(data() + QStringLiteral("Deutsch")).isSymLink());

    // Nor are the database texts copied through a linked "Translation" folder.
    QDir(data() + QStringLiteral("Translation")).removeRecursively();
    // QFile::link does not replace an existing entry, so the real Translation folder has to be
    // removed before this.
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("Outside"), data() + QStringLiteral("Translation")));
    // The linked source is exchanged for a real file. The linked target folder is then the only
    // reason left for the copy not to happen, while the old texts are still imported.
    QFile::remove(data() + QStringLiteral("English/Trs_DataBase.cds"));
    writeTable(data() + QStringLiteral("English/Trs_DataBase.cds"), {{"TextOrig", FieldType::String, 50}},
               {});
    engine->SetLangASCIIName(QStringLiteral("English"), data());
    EXPECT_TRUE(engine->cdsOldTrs_Active());
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("Outside/Trs_DataBase_English.cds")));

    // Without a data folder cache nothing is deleted.
    engine->SetDateCache(nullptr);
    engine->SetLangASCIIName(QStringLiteral("English"), data());
    // English is a real folder with a table in it, so the refusal comes from the absent cache
    // alone.
    EXPECT_FALSE(engine->DeleteOldTrsFolder());
    EXPECT_TRUE(QFileInfo::exists(data() + QStringLiteral("English/Forme1.cds")));
}

// The check for write access works through an entry named "Test" in the standard folder and must
// leave nothing of its own behind.
TEST_F(TrsMaintenanceTest, StandardFolderWritableProbe) {
    auto engine = folderEngine();
    const QString probe = stdFolder() + QStringLiteral("Test");
    EXPECT_TRUE(engine->StdTrsPathWritable());
    EXPECT_FALSE(QFileInfo::exists(probe));

    QDir().mkpath(probe); // an empty leftover is cleared
    EXPECT_TRUE(engine->StdTrsPathWritable());
    EXPECT_FALSE(QFileInfo::exists(probe));

    QDir().mkpath(probe);
    QFile keep(probe + QStringLiteral("/keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // A leftover that holds a file is not cleared, so the answer is false and the file survives.
    EXPECT_FALSE(engine->StdTrsPathWritable()); // something that cannot be removed
    EXPECT_TRUE(QFileInfo::exists(probe + QStringLiteral("/keep.txt")));
    // Clears the obstacle so that the next check can fail through the permissions alone.
    QDir(probe).removeRecursively();

    // The superuser is not held back by permission bits, so the check would not hold when the
    // tests run as root.
    if (geteuid() != 0) {
        QFile::setPermissions(stdFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(engine->StdTrsPathWritable());
        // Write permission is given back so that the folder's contents can be deleted again.
        QFile::setPermissions(stdFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

} // namespace
} // namespace zr
