/*
 * Checks translation tables from their packet bytes up to the engine that uses them. Rows are
 * encoded to a packet, written to a folder, found by language name, decoded with retries and
 * shared between sources; the engine then fills its texts from the result. The last tests in the
 * inner namespace read the shipped tables and compare them with the project's text data. Most
 * tests write their own files to a temporary folder, so no state on disk passes from one to
 * another.
 */
#include "platform/Exceptions.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketCodec.h"
#include "support/QtPrint.h"
#include "support/TrsTestData.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zr {
namespace {

// Replaces any earlier content, because WriteOnly truncates the file. It closes when f goes out of
// scope, so the bytes are complete before a test loads them.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(TrsPackets, TablesRoundTripThroughThePacketFormat) {
    // The values are positional: the translated text, the Romanian text, the variable name, and in
    // sixth place the origin. Two rows share "Salvează" to show which one a search returns.
    const std::vector<TrsRow> rows = {
        {QStringLiteral("Save"),
         QStringLiteral("Salvează"),
         {},
         QStringLiteral("X"),
         {},
         QStringLiteral("a\r\nb"),
         {}},
        {QStringLiteral("Second"), QStringLiteral("Salvează"), {}, {}, {}, {}, {}},
        {QStringLiteral("Top"),
         QStringLiteral("Sus"),
         QStringLiteral("rsSus"),
         {},
         {},
         {},
         QStringLiteral("X")},
    };
    const TrsTable table = DecodeTrsPacket(EncodeTrsPacket(rows));
    ASSERT_EQ(table.rows().size(), 3u);
    // Both characters of the line break survive the packet format.
    EXPECT_EQ(table.rows()[0].Origin, QStringLiteral("a\r\nb"));
    EXPECT_EQ(table.FindTextRO(QStringLiteral("Salvează"))->Text, QStringLiteral("Save")); // first row wins
    EXPECT_EQ(table.FindVarName(QStringLiteral("rsSus"))->Text, QStringLiteral("Top"));
    // An empty name finds nothing, although two rows have no variable name.
    EXPECT_EQ(table.FindVarName(QString()), nullptr);

    // Rows deleted in the packet's change log are not part of the table.
    DataPacket p = TrsTable::ToPacket(rows);
    // With the first row marked as deleted, the search moves on to the second row for the same
    // Romanian text.
    p.rows[0].status = PacketRowStatus::Deleted;
    const TrsTable withoutFirst = TrsTable::FromPacket(readDataPacket(writeDataPacket(p)));
    EXPECT_EQ(withoutFirst.FindTextRO(QStringLiteral("Salvează"))->Text, QStringLiteral("Second"));

    // This packet is well formed but has none of the table's columns, so it is refused instead of
    // giving an empty table.
    DataPacket other;
    other.fields.append(
        PacketField{QStringLiteral("Name"), PacketFieldType::WideString, 20, 0, 0, 0, {}, {}});
    EXPECT_THROW(TrsTable::FromPacket(other), EDataSetError);
}

TEST(TrsPackets, FolderTablesAreFoundIgnoringCaseAndBadFilesRaise) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    writeFile(d.filePath(QStringLiteral("ENGLISH.CDS")),
              EncodeTrsPacket(
                  {{QStringLiteral("Top"), QStringLiteral("Sus"), QStringLiteral("rsSus"), {}, {}, {}, {}}}));
    writeFile(d.filePath(QStringLiteral("Broken.cds")), QByteArrayLiteral("not a packet"));
    writeFile(d.filePath(QStringLiteral("Empty.cds")), QByteArray());

    // Two attempts without pauses, so the unreadable files below fail quickly.
    const TrsFolderSource::Retry quick{2, 0, 0, {}};
    TZRTrsEngineV2 engine(std::make_shared<TrsFolderSource>(dir.path(), TrsFolderSource::Decoder(), quick),
                          QStringLiteral("English"));
    EXPECT_TRUE(engine.StdTrsActive());
    EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Top"));
    // Listing looks at names and not at content, so the two unreadable files appear as well. The
    // order ignores case: "Empty" comes before "ENGLISH".
    EXPECT_EQ(engine.InstalledLanguages(), (QStringList{"Broken", "Empty", "ENGLISH"}));

    for (const char* bad : {"Broken", "Empty"}) {
        try {
            engine.SetLangASCIIName(QString::fromLatin1(bad));
            // Reached only if loading did not throw. The handler below also expects the message to
            // name the file, so the user can tell which table is at fault.
            ADD_FAILURE() << bad << " loaded";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(bad) + QStringLiteral(".cds")))
                << e.message();
        }
        // After a failed load the engine does not keep the former language: the text is the
        // Romanian "Sus" and no longer "Top".
        EXPECT_FALSE(engine.StdTrsActive());
        EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Sus"));
    }
    // The failures leave the engine usable, and a language that loads brings its texts back.
    engine.SetLangASCIIName(QStringLiteral("english"));
    EXPECT_EQ(engine.TS().rsSus, QStringLiteral("Top"));
}

TEST(TrsPackets, LoadsAreRetriedAndParsedTablesShared) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("English.cds"));
    writeFile(path,
              EncodeTrsPacket(
                  {{QStringLiteral("Top"), QStringLiteral("Sus"), QStringLiteral("rsSus"), {}, {}, {}, {}}}));

    // A file that another program is still writing reads on a later attempt.
    int calls = 0;
    const TrsFolderSource flaky(
        dir.path(),
        [&](const QByteArray& bytes) {
            // Calls 1 and 2 fail and call 3 decodes the bytes, which is just within the three
            // attempts allowed.
            if (++calls < 3)
                throw EDataSetError(QStringLiteral("truncated"));
            return DecodeTrsPacket(bytes);
        },
        TrsFolderSource::Retry{3, 0, 0, {}});
    ASSERT_NE(flaky.LoadTable(QStringLiteral("English")), nullptr);
    EXPECT_EQ(calls, 3);
    calls = 0;
    const TrsFolderSource giveUp(
        dir.path(),
        [&](const QByteArray&) -> TrsTable {
            // The lambda needs its written return type, since a body that only throws would be
            // deduced as void and would not fit the decoder.
            ++calls;
            throw EDataSetError(QStringLiteral("bad"));
        },
        TrsFolderSource::Retry{4, 0, 0, {}});
    // The table that flaky read from the same path is not used here: the decoder runs four times.
    // Its EDataSetError reaches the caller as EReadError.
    EXPECT_THROW(giveUp.LoadTable(QStringLiteral("English")), EReadError);
    EXPECT_EQ(calls, 4);

    // Engines of one process share a parsed table until the file changes.
    const TrsFolderSource a(dir.path());
    const TrsFolderSource b(dir.path());
    const auto first = a.LoadTable(QStringLiteral("English"));
    // Compares the tables themselves and not their content: two sources, asked with different
    // case, return the same object.
    EXPECT_EQ(first, b.LoadTable(QStringLiteral("english")));
    // The new content has a second row, so the file changes in length as well as in time.
    writeFile(
        path,
        EncodeTrsPacket(
            {{QStringLiteral("Up"), QStringLiteral("Sus"), QStringLiteral("rsSus"), {}, {}, {}, {}},
             {QStringLiteral("Down"), QStringLiteral("Jos"), QStringLiteral("rsJos"), {}, {}, {}, {}}}));
    const auto second = a.LoadTable(QStringLiteral("English"));
    EXPECT_NE(first, second);
    EXPECT_EQ(second->FindVarName(QStringLiteral("rsSus"))->Text, QStringLiteral("Up"));
}

TEST(TrsPackets, ShippedTablesTranslateEveryTextOfTheData) {
    const QString folder = QStringLiteral(ZR_TRANSLATION_DIR);
    QStringList languages;
    ListTrsLanguages(folder, languages);
    // The shipped folder holds just these two languages, shown by their native names.
    EXPECT_EQ(languages, (QStringList{"English", "Română"}));

    TZRTrsEngineV2 engine(folder, QStringLiteral("English"));
    ASSERT_TRUE(engine.StdTrsActive());
    const auto& messages = test::messageData();
    // The expected data and kFields are matched by index, so both must keep the same order. Each
    // entry of kFields points to a member, which is read from the engine's own texts.
    for (std::size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(engine.TS().*(TZRTrsStringsV2::kFields[i].member), messages[i].english) << messages[i].name;
    const auto& captions = test::captionData();
    for (std::size_t i = 0; i < captions.size(); ++i)
        EXPECT_EQ(engine.TS().FN().*(TZRTrsFieldNameV2::kFields[i].member), captions[i].english)
            << captions[i].name;
    // These texts have no variable name to go by and are looked up by their Romanian wording.
    for (const TrsDataRow& r : readTrsDataFile(test::trsDataPath("texts.tsv")))
        EXPECT_EQ(engine.TranslateText(r.romanian), r.english) << r.romanian;

    // Romanian as a language of its own gives the Romanian texts back.
    engine.SetLangUnicodeName(QStringLiteral("Română"));
    ASSERT_TRUE(engine.StdTrsActive());
    EXPECT_EQ(engine.TS().rsCodBareNegasit, QStringLiteral("Cod bare negăsit!"));
    EXPECT_EQ(engine.TranslateText(QStringLiteral("Salvează")), QStringLiteral("Salvează"));
}

// Texts the tracking core hands to the engine by their Romanian wording: the shipped English table
// must know them, or the operator reads Romanian.
TEST(TrsPackets, ShippedEnglishTableTranslatesTheCoreTexts) {
    struct Case {
        // UTF-16 literals with escapes keep the diacritics independent of the encoding in which
        // the source is read.
        const char16_t* romanian;
        const char16_t* english;
    };
    const Case cases[] = {
        {u"Codul ferestrei nu a fost salvat: nicio fereastr\u0103 \u00eenc\u0103rcat\u0103!",
         u"The window code was not saved: no window loaded!"},
        {u"Cod de bare f\u0103r\u0103 element asociat!", u"Barcode without an associated item!"},
        {u"Elementul nu are ciclu de produc\u021bie!", u"The item has no production cycle!"},
        {u"Trebuie setat numarul postului!", u"The station number must be set!"},
    };
    TZRTrsEngineV2 engine(QStringLiteral(ZR_TRANSLATION_DIR), QStringLiteral("English"));
    ASSERT_TRUE(engine.StdTrsActive());
    for (const Case& c : cases) {
        const QString romanian = QString::fromUtf16(c.romanian);
        // The lookup depends on the exact wording: "numarul" in the last case has no diacritic and
        // must stay that way to be found.
        EXPECT_EQ(engine.TranslateText(romanian), QString::fromUtf16(c.english)) << romanian;
    }
}

} // namespace
// A table over the size limit is refused at once: no pauses, no further attempts; the pauses
// between real attempts go through the given wait.
TEST(TrsPackets, TablesTooLargeAreNotRetriedAndPausesUseTheProgramsWait) {
    static QList<int> waits;
    // The list is static and outlives one run of the test, so a repeated run in the same process
    // must start by emptying it.
    waits.clear();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        QFile big(QDir(dir.path()).filePath(QStringLiteral("Huge.cds")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // The size is 67,108,865 bytes, one more than 64 MiB.
        ASSERT_TRUE(big.resize(64ll * 1024 * 1024 + 1)); // sparse: costs no disk
    }
    writeFile(QDir(dir.path()).filePath(QStringLiteral("Broken.cds")), QByteArrayLiteral("not a packet"));
    int calls = 0;
    const TrsFolderSource source(
        dir.path(),
        [&](const QByteArray& bytes) {
            ++calls;
            // Only the count is added; the real decoder still does the work and rejects the broken
            // file on each attempt.
            return DecodeTrsPacket(bytes);
        },
        TrsFolderSource::Retry{4, 100, 2000, [](int ms) { waits.append(ms); }});
    EXPECT_THROW(source.LoadTable(QStringLiteral("Huge")), EReadError);
    // The decoder was never called, so the size is checked before any bytes are handed to it.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_THROW(source.LoadTable(QStringLiteral("Broken")), EReadError);
    EXPECT_EQ(calls, 4);
    // Four attempts have three pauses between them: the short one of 100 ms twice, then the long
    // one of 2000 ms before the last attempt. None follows the final failure.
    EXPECT_EQ(waits, (QList<int>{100, 100, 2000}));
}

} // namespace zr
