#include "platform/CodePage.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zr {
namespace {

TEST(CodePage, RoundTripsOfTheCodePagesInUse) {
    struct Case {
        int codePage;
        const char* utf8;
        QByteArray bytes;
    };
    const Case cases[] = {
        {1250, "Ăă Ââ Îî Şş Ţţ", QByteArray("\xC3\xE3 \xC2\xE2 \xCE\xEE \xAA\xBA \xDE\xFE")},
        {1250, "Čeština",
         QByteArray("\xC8"
                    "e\x9Atina")},
        {1251, "Русский", QByteArray("\xD0\xF3\xF1\xF1\xEA\xE8\xE9")},
        {1252, "Français €",
         QByteArray("Fran\xE7"
                    "ais \x80")},
        {1252, "plain ASCII 123", QByteArray("plain ASCII 123")},
        {65001, "Ελληνικά", QByteArray("Ελληνικά")},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(stringToCodePage(text, c.codePage), c.bytes) << c.codePage << " " << c.utf8;
        EXPECT_EQ(codePageToString(c.bytes, c.codePage), text) << c.codePage << " " << c.utf8;
    }
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    struct Case {
        int codePage;
        QString text;
        QByteArray expected;
    };
    const Case cases[] = {
        {1252, QString::fromUtf8("aăb"), "a?b"},
        {1250, QString::fromUtf8("Ж1"), "?1"},
        {1251, QString::fromUtf8("xșy"), "x?y"},
        // A character outside the BMP is one "?", not two.
        {1252, QString::fromUtf8("a😀b"), "a?b"},
        // An unpaired surrogate.
        {1252, QString(u'a') + QChar(0xD800) + u'b', "a?b"},
        {1252, QString(u'a') + QChar(0xDC00), "a?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringToCodePage(c.text, c.codePage), c.expected) << c.codePage;
}

TEST(CodePage, UndefinedBytesDecodeToReplacementCharacter) {
    // 0x81 is not assigned in Windows-1252 or Windows-1250.
    EXPECT_EQ(codePageToString(QByteArray("a\x81"
                                          "b"),
                               1252),
              QString(u'a') + QChar(0xFFFD) + u'b');
    EXPECT_EQ(codePageToString(QByteArray(), 1250), QString());
    EXPECT_EQ(stringToCodePage(QString(), 1250), QByteArray());
}

TEST(CodePage, ProcessSettingDefaultsTo1250AndRefusesUnknownPages) {
    EXPECT_EQ(ansiCodePage(), 1250);
    EXPECT_EQ(stringToAnsi(QString::fromUtf8("ş")), QByteArray("\xBA"));
    setAnsiCodePage(1251);
    EXPECT_EQ(stringToAnsi(QString::fromUtf8("Ж")), QByteArray("\xC6"));
    EXPECT_EQ(ansiToString(QByteArray("\xC6")), QString::fromUtf8("Ж"));
    EXPECT_THROW(setAnsiCodePage(99999), EConvertError);
    EXPECT_EQ(ansiCodePage(), 1251);
    setAnsiCodePage(1250);
    EXPECT_THROW(stringToCodePage(QStringLiteral("x"), -5), EConvertError);
    EXPECT_THROW(codePageToString("x", 0), EConvertError);
    EXPECT_FALSE(isCodePageSupported(99999));
    EXPECT_TRUE(isCodePageSupported(1252));
}

} // namespace
// Romanian s and t with comma below have no place in the ANSI code pages: they are written as
// the cedilla forms where the code page has those, and stay as they are where the code page
// holds them.
TEST(CodePage, CommaBelowLettersTakeTheirCedillaFormsWhereTheCodePageLacksThem) {
    const QString text = QString::fromUtf8("Ș ș Ț ț");
    struct Case {
        int codePage;
        QByteArray expected;
    };
    const Case cases[] = {
        {1250, QByteArray("\xAA \xBA \xDE \xFE")},
        {28592, QByteArray("\xAA \xBA \xDE \xFE")}, // ISO-8859-2
        {1254, QByteArray("\xDE \xFE ? ?")},        // Turkish: s with cedilla only
        {1252, QByteArray("? ? ? ?")},
        {65001, text.toUtf8()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringToCodePage(text, c.codePage), c.expected) << c.codePage;
}

// Converters are kept per thread: threads converting through different code pages at once
// each get their own results.
TEST(CodePage, ThreadsConvertThroughTheirOwnConverters) {
    const QString text = QString::fromUtf8("Ăă Îî Şş Ţţ Čč");
    const int pages[] = {1250, 28592, 65001, 852};
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const int page = pages[(t + i) % 4];
                if (codePageToString(stringToCodePage(text, page), page) != text)
                    ++wrong;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace zr
