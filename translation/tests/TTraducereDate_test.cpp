/*
 * Tests the translation of database texts and of text literals in report scripts through the
 * TradDate() object of an engine. The translations come from a Trs_DataBase_<language>.cds file
 * that a test writes into its data folder, packs into an archive, damages or leaves out before the
 * engine looks anything up. The checks then compare the returned texts, and in some tests the
 * table file itself. Across these cases a text without a usable translation comes back as it was.
 */
#include "translation/TTraducereDate.h"

#include "platform/Exceptions.h"
#include "translation/TZRTrsEngineV2.h"

#include "support/QtPrint.h"
#include "support/TrsDataFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zr {
namespace {

using test::Col;
using test::writeTable;

// dbRow fills these columns by position, so their order must match the order of its values.
const std::vector<Col> kDbCols = {
    {"TextTran", FieldType::WideString, 250}, {"TextOrig", FieldType::WideString, 250},
    {"Group", FieldType::String, 50},         {"CodGr", FieldType::Integer, 0},
    {"CodOrig", FieldType::String, 30},       {"New", FieldType::String, 1},
    {"Unused", FieldType::String, 1}};

// Gives values for the first four columns only: translation, original, an empty Group and the
// category number in CodGr. The translation comes first, so dbRow("White", "Alb", ...) translates
// "Alb" to "White".
QVariantList dbRow(const char* tran, const char* orig, TCategorieTraducereBazaDate cat) {
    return {QString::fromUtf8(tran), QString::fromUtf8(orig), QString(), static_cast<int>(cat)};
}

std::shared_ptr<TrsMemorySource> languages() {
    auto source = std::make_shared<TrsMemorySource>();
    source->Add(QStringLiteral("English"),
                {{QStringLiteral("Save"), QStringLiteral("Salvare"), {}, {}, {}, {}, {}}});
    // A table without rows is enough to make "Deutsch" a language the source holds.
    source->Add(QStringLiteral("Deutsch"), {});
    return source;
}

// Tests call writeEnglish themselves, so that those about a missing, old or damaged table can
// start without it.
class TTraducereDateTest : public test::TrsDataFolderTest {
protected:
    // The folder is joined without a separator, so data() has to end with one.
    QString dbTable(const char* lang) const {
        return data() + QStringLiteral("Translation/Trs_DataBase_") + QString::fromLatin1(lang) +
               QStringLiteral(".cds");
    }
    // "Alb" stands in two categories with different translations, which lets the tests tell which
    // category answered. The ttMesajeScript rows carry a tab, quotes and placeholders for the
    // script tests; in the last one the placeholder differs between original and translation.
    void writeEnglish() {
        writeTable(dbTable("English"), kDbCols,
                   {
                       dbRow("White", "Alb", ttCuloriProfile),
                       dbRow("White colour", "Alb", ttDenCuloare),
                       dbRow("Red", "Rosu", ttMontaj),
                       dbRow("Hello", "Salut", ttMesajeScript),
                       dbRow("It's\tfine", "Mesaj", ttMesajeScript),
                       dbRow("N'est pas", "Don't", ttMesajeScript),
                       dbRow("%d pieces", "%d bucati", ttMesajeScript),
                       dbRow("%s pieces", "%d piese", ttMesajeScript),
                   });
    }
};

TEST_F(TTraducereDateTest, TextsByCategory) {
    writeEnglish();
    auto engine = makeEngine(languages());
    TTraducereDate& td = engine->TradDate();
    using Set = TSetCategorieTraducereBazaDate;
    struct Case {
        Set cats;
        const char* text;
        bool lines;
        bool commas;
        const char* expected;
    };
    // In " Alb ,, Rosu , Verde" the items are trimmed, the empty one is dropped and the rest are
    // joined with a comma and a space: "Alb" gives "White", "Rosu" gives "Red", and "Verde" has no
    // row and stays. The line form accepts both "\r\n" and "\n" but joins with "\r\n".
    const Case cases[] = {
        {{ttNu}, "Alb", false, false, "Alb"},
        {{ttCuloriProfile, ttDenCuloare}, "Alb", false, false, "White"}, // the lower ordinal wins
        {{ttDenCuloare, ttCuloriProfile}, "Alb", false, false, "White"},
        {{ttDenCuloare}, "Alb", false, false, "White colour"},
        {{ttMontaj}, "Alb", false, false, "Alb"},
        {{ttCuloriProfile}, "alb", false, false, "alb"}, // exact, with case
        {{ttCuloriProfile, ttMontaj}, " Alb ,, Rosu , Verde", true, true, "White, Red, Verde"},
        {{ttCuloriProfile}, " x , ,y ", true, true, "x, y"}, // nothing translated: still trimmed and joined
        {{ttCuloriProfile, ttMontaj}, "Alb\r\nRosu\nVerde", true, false, "White\r\nRed\r\nVerde"},
        {{ttCuloriProfile}, "Alb, Rosu", false, true, "Alb, Rosu"}, // the comma form needs the split flag
    };
    for (const Case& c : cases)
        EXPECT_EQ(td.TraduceBazaDeDate(c.cats, QString::fromUtf8(c.text), c.lines, c.commas),
                  QString::fromUtf8(c.expected))
            << c.text;

    // Under ttNu a text comes back unchanged, although "Alb" has rows in other categories.
    EXPECT_EQ(td.Traduce(ttNu, QStringLiteral("Alb")), u"Alb");
    EXPECT_EQ(td.Traduce(ttMontaj, QStringLiteral("Rosu")), u"Red");
    EXPECT_EQ(td.TraduceBazaDeDate(ttDenCuloare, QStringLiteral("Alb"), false, false), u"White colour");
    // The general lookup takes no category: "Rosu" is found although its row belongs to ttMontaj.
    EXPECT_EQ(td.TraduceGenerala(QStringLiteral("Rosu")), u"Red");
    EXPECT_EQ(td.TraduceGenerala(QStringLiteral("Necunoscut")), u"Necunoscut");
    // The inverse goes from translation to original and respects the category too: "Red" is a
    // ttMontaj row, so asking under ttCuloriProfile or ttNu returns "Red" itself.
    EXPECT_EQ(td.TraduceInvers(ttMontaj, QStringLiteral("Red")), u"Rosu");
    EXPECT_EQ(td.TraduceInvers(ttCuloriProfile, QStringLiteral("Red")), u"Red");
    EXPECT_EQ(td.TraduceInvers(ttNu, QStringLiteral("Red")), u"Red");

    // The list is translated in place, item by item. "Alb" has no ttMontaj row, and "Rosu " keeps
    // its trailing space and therefore matches no key, unlike the items of the comma form above.
    QStringList list = {QStringLiteral("Rosu"), QStringLiteral("Alb"), QStringLiteral("Rosu ")};
    td.TraduceBazaDeDate(ttMontaj, list);
    EXPECT_EQ(list, QStringList({QStringLiteral("Red"), QStringLiteral("Alb"), QStringLiteral("Rosu ")}));
}

TEST_F(TTraducereDateTest, WithoutDataFolderNothingIsTouched) {
    writeEnglish();
    TZRTrsEngineV2 engine(languages(), QStringLiteral("English"));
    TFolderCache cache(data());
    engine.SetDateCache(&cache); // a cache but no data folder
    EXPECT_EQ(engine.TradDate().Traduce(ttMontaj, QStringLiteral("Rosu")), u"Rosu");
    EXPECT_EQ(engine.TradDate().TraduceGenerala(QStringLiteral("Rosu")), u"Rosu");
    // The file does exist in the folder the cache was given, so a closed dataset shows that the
    // cache alone does not lead to the table being opened.
    EXPECT_FALSE(engine.TradDate().cds().Active());
    EXPECT_FALSE(QFileInfo::exists(dbTable("Deutsch")));
}

TEST_F(TTraducereDateTest, MissingTableIsCreatedAndLanguageSwitchReopens) {
    writeEnglish();
    auto engine = makeEngine(languages(), QStringLiteral("Deutsch"));
    TTraducereDate& td = engine->TradDate();
    // No Deutsch file exists yet. This first lookup finds no translation, but leaves a new table
    // behind, which the next lines examine.
    EXPECT_EQ(td.Traduce(ttMontaj, QStringLiteral("Rosu")), u"Rosu");
    ASSERT_TRUE(QFileInfo::exists(dbTable("Deutsch")));
    // A separate dataset reads the file from disk, so the checks cover what was written and not
    // what the engine holds in memory.
    ClientDataSet created;
    created.LoadFromFile(dbTable("Deutsch"));
    EXPECT_EQ(test::fieldNames(created),
              (std::vector<QString>{"TextTran", "TextOrig", "Group", "CodGr", "CodOrig", "New", "Unused"}));
    EXPECT_EQ(created.RecordCount(), 0);

    // Rows edited through the cursor are written back by SalveazaTabelul.
    td.cds().Append();
    td.cds().FieldByName(u"TextTran")->SetAsString(QStringLiteral("Rot"));
    td.cds().FieldByName(u"TextOrig")->SetAsString(QStringLiteral("Rosu"));
    // The category is needed for the lookup below, which asks under ttMontaj.
    td.cds().FieldByName(u"CodGr")->SetAsInteger(ttMontaj);
    // Saving comes before closing, so the new row is in the file first; "Rot" in the next lookup
    // then has to come through the saved table.
    td.SalveazaTabelul();
    td.InchideTabelTraducereBazaDeDate();
    EXPECT_EQ(td.Traduce(ttMontaj, QStringLiteral("Rosu")), u"Rot");

    // td is not fetched again: the reference stays usable across the switch, and its next lookup
    // already answers from the English table.
    engine->SetLangASCIIName(QStringLiteral("English"), data());
    EXPECT_EQ(td.Traduce(ttMontaj, QStringLiteral("Rosu")), u"Red");
    // The table name has neither folder nor extension.
    EXPECT_EQ(td.DataTrsTableName(), u"Trs_DataBase_English");
}

TEST_F(TTraducereDateTest, OldLayoutIsUpgradedKeepingRows) {
    // 8-bit texts, a short group, no category and no code.
    writeTable(dbTable("English"),
               {{"TextTran", FieldType::String, 100},
                {"TextOrig", FieldType::String, 100},
                {"Group", FieldType::String, 20},
                {"New", FieldType::String, 1},
                {"Unused", FieldType::String, 1}},
               {{QStringLiteral("Red"), QStringLiteral("Rosu"), QStringLiteral("G")},
                {QStringLiteral("Blue"), QStringLiteral("Albastru")}});
    auto engine = makeEngine(languages());
    TTraducereDate& td = engine->TradDate();
    EXPECT_EQ(td.Traduce(ttNu, QStringLiteral("Rosu")), u"Rosu");
    // The ttNu lookup above returns its text in any case and proves nothing about the table, so
    // the load is asked for explicitly before the dataset is checked.
    td.VerificaSiIncarca();
    ASSERT_TRUE(td.cds().Active());

    ClientDataSet saved;
    saved.LoadFromFile(dbTable("English"));
    // CodGr and CodOrig are expected in their places after Group, not appended at the end.
    EXPECT_EQ(test::fieldNames(saved),
              (std::vector<QString>{"TextTran", "TextOrig", "Group", "CodGr", "CodOrig", "New", "Unused"}));
    EXPECT_EQ(saved.FieldByName(u"TextTran")->DataType(), FieldType::WideString);
    EXPECT_EQ(saved.FieldByName(u"TextOrig")->DataType(), FieldType::WideString);
    // The change to WideString keeps the old length of 100, whereas Group grows from 20 to 50.
    EXPECT_EQ(saved.FieldByName(u"TextOrig")->Size(), 100);
    EXPECT_EQ(saved.FieldByName(u"Group")->Size(), 50);
    EXPECT_EQ(saved.FieldByName(u"CodOrig")->Size(), 30);
    ASSERT_EQ(saved.RecordCount(), 2);
    // Locate also moves the cursor, so the next line reads the translation of the row just found.
    EXPECT_TRUE(saved.Locate(QStringLiteral("TextOrig"), QStringLiteral("Albastru")));
    EXPECT_EQ(saved.FieldByName(u"TextTran")->AsString(), u"Blue");
    // Rows without a category answer under none, but the general lookup finds them.
    EXPECT_EQ(td.TraduceGenerala(QStringLiteral("Albastru")), u"Blue");
}

TEST_F(TTraducereDateTest, LocalArchiveOfTheDataFolder) {
    writeEnglish();
    QFile table(dbTable("English"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    TArhivaZR archive(0);
    // Inside the archive the folder part is written with a backslash, unlike the paths on disk.
    archive.AddFile(table.readAll(), QStringLiteral("Translation\\"),
                    QStringLiteral("Trs_DataBase_English.cds"), false);
    archive.CreateNewArchive(data() + QStringLiteral("DATA.zr17b"));
    // The file is closed before it is removed because Windows does not delete an open file. With
    // the loose table gone, "Red" can come only from the archive.
    table.close();
    QFile::remove(dbTable("English"));
    QFile foreign(data() + QStringLiteral("foreign.zr17b"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not an archive");
    foreign.close();

    struct Case {
        const char* archive;
        const char* expected;
    };
    // A file that is no archive, a missing one and an empty name all end the same way: no
    // exception, and the original text returned.
    const Case cases[] = {
        {"DATA.zr17b", "Red"}, {"foreign.zr17b", "Rosu"}, {"missing.zr17b", "Rosu"}, {"", "Rosu"}};
    for (const Case& c : cases) {
        TZRTrsEngineV2 engine(root() + QStringLiteral("Std"), QStringLiteral("English"), root(), data(),
                              QString(), QString::fromUtf8(c.archive), 0);
        EXPECT_EQ(engine.TradDate().Traduce(ttMontaj, QStringLiteral("Rosu")), QString::fromUtf8(c.expected))
            << c.archive;
        EXPECT_FALSE(engine.cdsAddTrs_Active()); // additions never come from the local archive
    }
    // Reading through the archive, or failing to, must not create a table on disk, as happened for
    // the missing Deutsch table.
    EXPECT_FALSE(QFileInfo::exists(dbTable("English")));
}

TEST_F(TTraducereDateTest, UnreadableTableLeavesTextsUntranslated) {
    QDir().mkpath(data() + QStringLiteral("Translation"));
    QFile f(dbTable("English"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a table");
    // Closing flushes the bytes, so the engine meets the damaged content and not an empty file.
    f.close();
    auto engine = makeEngine(languages());
    // The failure to read the table must not reach the caller, neither here nor in the general
    // lookup.
    EXPECT_EQ(engine->TradDate().Traduce(ttMontaj, QStringLiteral("Rosu")), u"Rosu");
    EXPECT_EQ(engine->TradDate().TraduceGenerala(QStringLiteral("Rosu")), u"Rosu");
    EXPECT_FALSE(engine->TradDate().cds().Active());
}

TEST_F(TTraducereDateTest, ReportScriptLiterals) {
    writeEnglish();
    auto engine = makeEngine(languages());
    TTraducereDate& td = engine->TradDate();
    struct Case {
        const char* line;
        const char* expected;
    };
    // A literal is unquoted, looked up and quoted again: 'Don''t' is read as Don't, found as N'est
    // pas and written as 'N''est pas'. A translation is used only when its placeholders agree with
    // the original, so "%s pieces" does not replace "%d piese".
    const Case cases[] = {
        {"TrsText_Salut: string = 'Salut';", "TrsText_Salut: string = 'Hello';"},
        {"  trstext_salut = 'Salut';", "  trstext_salut = 'Hello';"},          // name case ignored, "=" only
        {"TrsText_Numar: Integer = 5;", "TrsText_Numar: Integer = 5;"},        // no literal
        {"TrsText_M: string = 'Mesaj';", "TrsText_M: string = 'It''s_fine';"}, // quote doubled, tab -> _
        {"TrsText_D = 'Don''t';", "TrsText_D = 'N''est pas';"},                // the literal as meant
        {"TrsText_N = 'Nu e ''aici''';", "TrsText_N = 'Nu e ''aici''';"},      // not in the table: as written
        {"TrsText_X 'Salut'", "TrsText_X 'Salut'"},                            // neither ":" nor "="
        {"Mesaj := 'Salut';", "Mesaj := 'Salut';"},                            // not a TrsText_ name
        {"TrsText_B = '%d bucati';", "TrsText_B = '%d pieces';"},
        {"TrsText_P = '%d piese';", "TrsText_P = '%d piese';"}, // other placeholders: kept
    };
    for (const Case& c : cases) {
        QStringList script = {QString::fromUtf8(c.line)};
        td.TraduceTrsTextScript(script, false);
        EXPECT_EQ(script.at(0), QString::fromUtf8(c.expected)) << c.line;
    }

    const QString script = QStringLiteral("const\r\n"
                                          "  TrsText_A = 'Salut';\r\n"
                                          "procedure P;\r\n"
                                          "  TrsText_B = 'Salut';\r\n"
                                          "begin\r\n"
                                          "  TrsText_C = 'Salut';\r\n"
                                          "end.");
    // With false, translation stops at the "procedure" line, so TrsText_B and TrsText_C keep their
    // literals. The result ends with a line break that the input did not have.
    EXPECT_EQ(td.TraduceTrsTextScriptStr(script, false), QStringLiteral("const\r\n"
                                                                        "  TrsText_A = 'Hello';\r\n"
                                                                        "procedure P;\r\n"
                                                                        "  TrsText_B = 'Salut';\r\n"
                                                                        "begin\r\n"
                                                                        "  TrsText_C = 'Salut';\r\n"
                                                                        "end.\r\n"));
    QStringList all = {QStringLiteral("// kept")};
    td.TraduceTrsTextScriptStrSList(script, all, true);
    // The seven script lines are added after the one already in the list. Index 4 is therefore the
    // fourth script line, which is translated this time because the flag is true.
    ASSERT_EQ(all.size(), 8);
    EXPECT_EQ(all.at(0), u"// kept");
    EXPECT_EQ(all.at(4), u"  TrsText_B = 'Hello';");
    EXPECT_EQ(all.at(6), u"  TrsText_C = 'Hello';");
}

TEST_F(TTraducereDateTest, ScriptBeforeMainBlockOnly) {
    writeEnglish();
    auto engine = makeEngine(languages());
    // "BEGIN" in capitals ends the translated part as well, even with no procedure before it.
    QStringList script = {QStringLiteral("TrsText_A = 'Salut';"), QStringLiteral("BEGIN"),
                          QStringLiteral("TrsText_B = 'Salut';")};
    engine->TradDate().TraduceTrsTextScript(script, false);
    EXPECT_EQ(script.at(0), u"TrsText_A = 'Hello';");
    EXPECT_EQ(script.at(2), u"TrsText_B = 'Salut';");
}

} // namespace
} // namespace zr
