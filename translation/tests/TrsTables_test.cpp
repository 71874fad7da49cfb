/*
 * Checks the generated translation tables against the data files, and the reader of those files
 * against small inputs. Each compiled-in name and Romanian default is compared with the parsed row
 * at the same position, then selected fields of a fresh object are checked letter for letter.
 * Further tests require matching format arguments in both languages and switch a live engine
 * between English and Romanian. The rows come from test::messageData() and test::captionData(),
 * which are parsed once and then shared.
 */
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "support/TrsTestData.h"
#include "translation/TZRTrsEngineV2.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QSet>

namespace zr {
namespace {

// A repeated name makes the set smaller than the table: 1032 entries with one duplicate give 1031.
// Each `name` has to be null-terminated UTF-16, because fromUtf16 gets no length here.
template <typename Info> QSet<QString> uniqueNames(const Info* fields, std::size_t count) {
    QSet<QString> names;
    for (std::size_t i = 0; i < count; ++i)
        names.insert(QString::fromUtf16(fields[i].name));
    return names;
}

TEST(TrsTables, GeneratedTablesHoldEveryNameOnceInTheDataOrder) {
    // The counts are literals, so a text added to or removed from the tables also needs its number
    // changed here, both for the count and for the set size.
    EXPECT_EQ(TZRTrsStringsV2::kFieldCount, 1032u);
    EXPECT_EQ(uniqueNames(TZRTrsStringsV2::kFields, TZRTrsStringsV2::kFieldCount).size(), 1032);
    EXPECT_EQ(TZRTrsFieldNameV2::kFieldCount, 573u);
    EXPECT_EQ(uniqueNames(TZRTrsFieldNameV2::kFields, TZRTrsFieldNameV2::kFieldCount).size(), 573);

    const auto& messages = test::messageData();
    // Must be an ASSERT: the loop indexes kFields up to messages.size() and would run past the
    // table if the data file had more rows.
    ASSERT_EQ(messages.size(), TZRTrsStringsV2::kFieldCount);
    for (std::size_t i = 0; i < messages.size(); ++i) {
        // Rows are matched by position, so two swapped entries fail even though both sides hold
        // the same names.
        EXPECT_EQ(QString::fromUtf16(TZRTrsStringsV2::kFields[i].name), messages[i].name);
        EXPECT_EQ(QString::fromUtf16(TZRTrsStringsV2::kFields[i].romanian), messages[i].romanian)
            << messages[i].name;
    }
    const auto& captions = test::captionData();
    ASSERT_EQ(captions.size(), TZRTrsFieldNameV2::kFieldCount);
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(QString::fromUtf16(TZRTrsFieldNameV2::kFields[i].name), captions[i].name);
        EXPECT_EQ(QString::fromUtf16(TZRTrsFieldNameV2::kFields[i].romanian), captions[i].romanian);
    }
}

TEST(TrsTables, FreshTableHoldsTheRomanianDefaultsByteForByte) {
    TZRTrsStringsV2 ts;
    struct Case {
        const QString* field;
        const char* romanian;
    };
    const Case cases[] = {
        {&ts.rsCodBareNegasit, "Cod bare negăsit!"},
        {&ts.rsLocatieMaiMareDe12, "Locația trebuie să aibă mai puțin de 12 caractere"},
        {&ts.rsNuExistaCodulInternX, "Nu există codul intern: \"%s\""},
        {&ts.rsLocatiiBndStulp, "Locații bandou, ștulp"},
        {&ts.vtpStulp, "Ștulp"},
        {&ts.rsTTipCuloriApl_ObligIntExtFaraFalt, "Obligatoriu Interior, Exterior, fără falț"},
        {&ts.rsE055Termopan_ErrSchimbareParola,
         "Utilizatorul %s nu este înregistrat pe server sau trebuie să mai "
         "asteptați 10 minute de la ultima cerere de schimbare a parolei"},
        {&ts.rsContDezactivatTemporar, "Cont dezactivat temporar!"},
        {&ts.rsConexiuneaLaServerulSQLNuPoateFiFacuta, "Conexiunea la serverul SQL nu poate fi făcută!"},
        {&ts.rsNouaParola, "Noua Parolă"},
        {&ts.rsReintroducetiParola, "Reintroduceți Parola"},
        {&ts.FN().rsNC_Data, "Dată"},
        {&ts.FN().rsNC_Locatie_user, "Locație(Utilizator)"},
        {&ts.FN().rsNC_CodUnicOferta, "Cod unic Ofertă"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(*c.field, QString::fromUtf8(c.romanian));
    // Comma-below letters, never the cedilla forms.
    EXPECT_EQ(ts.vtpStulp.at(0).unicode(), 0x0218);
    // U+0218 is the capital S and U+021B the small t with a comma below. The cedilla letters look
    // almost the same on screen, so the code points are compared.
    EXPECT_EQ(ts.vtpOtel.at(1).unicode(), 0x021b);
}

TEST(TrsTables, EveryEnglishTextTakesTheArgumentsOfItsRomanianText) {
    for (const auto* data : {&test::messageData(), &test::captionData()})
        for (const TrsDataRow& r : *data) {
            // Stricter than the switch test below, which accepts a row without English text.
            EXPECT_FALSE(r.english.isEmpty()) << r.name;
            // The Romanian text of rsNuExistaCodulInternX holds one %s, for instance, so its
            // English text has to agree with that or formatting would go wrong at run time.
            EXPECT_TRUE(SameFormatPlaceholders(r.romanian, r.english)) << r.name.toStdString();
            EXPECT_FALSE(r.romanian.isEmpty()) << r.name;
        }
}

TEST(TrsTables, SwitchToEnglishChangesEveryFieldThatHasAnEnglishText) {
    auto source = std::make_shared<TrsMemorySource>();
    source->Add(QStringLiteral("English"), test::englishRows());
    TZRTrsEngineV2 engine(source, QStringLiteral("English"));
    // The reference is taken once and read after every switch, so the engine has to change the
    // texts inside this same object and not replace it.
    TZRTrsStringsV2& ts = engine.TS();

    auto expectAll = [&](bool english) {
        const auto& messages = test::messageData();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // A row without English text is expected to stay Romanian, since englishRows() leaves
            // it out of the table.
            const QString want =
                english && !messages[i].english.isEmpty() ? messages[i].english : messages[i].romanian;
            // `member` is a pointer to member, so this also proves that table entry i is tied to
            // the right field and not just to the right name.
            EXPECT_EQ(ts.*(TZRTrsStringsV2::kFields[i].member), want) << messages[i].name;
        }
        const auto& captions = test::captionData();
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const QString want =
                english && !captions[i].english.isEmpty() ? captions[i].english : captions[i].romanian;
            EXPECT_EQ(ts.FN().*(TZRTrsFieldNameV2::kFields[i].member), want) << captions[i].name;
        }
    };
    expectAll(true);
    // Asked in lower case here and in upper case below: the lookup has to ignore case.
    EXPECT_EQ(engine.TranslateFieldName(QStringLiteral("codbare")), QStringLiteral("Barcode"));
    // The source has no table under this name, so every text has to fall back to Romanian. Going
    // back to English afterwards shows that the fallback lost nothing.
    engine.SetLangASCIIName(QStringLiteral("Magyar"));
    expectAll(false);
    EXPECT_EQ(engine.TranslateFieldName(QStringLiteral("CODBARE")), QStringLiteral("Cod bare"));
    engine.SetLangASCIIName(QStringLiteral("English"));
    expectAll(true);
}

TEST(TrsDataFile, ReadsEscapesAndRefusesBrokenFiles) {
    // A doubled backslash reaches the parser as one, so `\\t` is an escape inside a text while
    // `\t` is the real column separator. The first row thus yields x, tab, y, newline, backslash.
    // It ends in CR LF and the second in LF; the CR must not end up in the English text.
    const auto rows = parseTrsDataFile(QByteArrayLiteral("# header\n\nrsA\tx\\ty\\n\\\\\tE\r\nrsB\t\t\n"),
                                       QStringLiteral("t"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].romanian, QStringLiteral("x\ty\n\\"));
    EXPECT_EQ(rows[0].english, QStringLiteral("E"));
    // Two separators make three columns, so empty texts are accepted; the first broken input below
    // has only one separator.
    EXPECT_TRUE(rows[1].english.isEmpty());
    EXPECT_EQ(escapeTrsDataText(QStringLiteral("x\ty\n\\\r")), QStringLiteral("x\\ty\\n\\\\\\r"));

    // Each input breaks one rule and has to be refused as a whole. In the last one, 0xC3 opens a
    // two-byte sequence, but 0x28 is no continuation byte.
    const QByteArray broken[] = {
        QByteArrayLiteral("rsA\tx\n"),               // two columns
        QByteArrayLiteral("rsA\tx\ty\tz\n"),         // four columns
        QByteArrayLiteral("rsA\tx\\q\ty\n"),         // unknown escape
        QByteArrayLiteral("rsA\tx\\\ty\n"),          // backslash at the end
        QByteArrayLiteral("rsA\tx\ty\nrsA\tz\tw\n"), // name twice
        QByteArrayLiteral("1rs\tx\ty\n"),            // not an identifier
        QByteArrayLiteral("rs A\tx\ty\n"),           // blank in the name
        QByteArrayLiteral("rsA\t\xc3\x28\ty\n"),     // invalid UTF-8
    };
    for (const QByteArray& b : broken)
        EXPECT_THROW(parseTrsDataFile(b, QStringLiteral("t")), EReadError) << b.constData();
}

} // namespace
} // namespace zr
