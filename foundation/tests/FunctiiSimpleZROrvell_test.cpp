/*
 * Checks how a new place entry is joined to the text of past places and how that text is cut to
 * its column. The fixture fills a one-row client data set through makeRow, hands it to
 * ActualizeazaLocatiiTrecute and compares the returned text; the cutting rule is also tested alone
 * through TaieIstoricLaDimensiune. Sizes count UTF-16 units, and a text that is too long keeps its
 * end behind three dots.
 */
#include "foundation/FunctiiSimpleZROrvell.h"

#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 8, 9));

class LocatiiTrecuteTest : public ::testing::Test {
protected:
    // Tests here change the time separator through the reference that current() returns, so
    // without this step the change would reach later tests.
    void TearDown() override { RegionalSettings::current() = saved; }

    // One element row; the history column is a text of historySize characters, or a memo
    // when historySize is 0.
    void makeRow(int historySize, const QVariant& history, const QVariant& place, const QVariant& when,
                 const QVariant& user) {
        // Closed before its columns change, because some tests call this helper several times on
        // one data set and each call builds a new structure.
        ds.Close();
        ds.FieldDefs().Clear();
        if (historySize > 0)
            ds.FieldDefs().Add(QStringLiteral("LocatiiTrecute"), FieldType::WideString, historySize);
        else
            ds.FieldDefs().Add(QStringLiteral("LocatiiTrecute"), FieldType::WideMemo);
        ds.FieldDefs().Add(QStringLiteral("Locatie"), FieldType::WideString, 60);
        ds.FieldDefs().Add(QStringLiteral("DataLocatie"), FieldType::DateTime);
        ds.FieldDefs().Add(QStringLiteral("Locatie_user"), FieldType::WideString, 30);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(u"LocatiiTrecute")->SetValue(history);
        ds.FieldByName(u"Locatie")->SetValue(place);
        ds.FieldByName(u"DataLocatie")->SetValue(when);
        ds.FieldByName(u"Locatie_user")->SetValue(user);
        ds.Post();
    }

    RegionalSettings saved = RegionalSettings::current();
    ClientDataSet ds;
};

TEST_F(LocatiiTrecuteTest, BuildsTheNewHistory) {
    const QString entry = QStringLiteral("2024.03.05 07:08:09 Rampa 2 (ion)");
    const QString oldLine = QStringLiteral("2024.03.01 10:00:00 Hala A (ana)");
    const QString longOld(80, u'x');
    // A size of 0 picks the memo column, where no cut applies. The exact-fit case needs 32 + 2 +
    // 33 = 67 units: the old line, CR LF and the new entry.
    struct Case {
        const char* name;
        int size;
        QVariant history, place;
        QString expected;
    } cases[] = {
        {"first place, empty history", 100, QVariant(), QStringLiteral("Rampa 2"), entry},
        {"appended after CR LF", 100, oldLine, QStringLiteral("Rampa 2"),
         oldLine + QStringLiteral("\r\n") + entry},
        {"no place keeps the history", 100, oldLine, QVariant(), oldLine},
        {"no place, nothing at all", 100, QVariant(), QString(), QString()},
        {"no place is never cut, even with a full column", 50, longOld.left(50), QString(), longOld.left(50)},
        {"memo history is never cut", 0, longOld, QStringLiteral("Rampa 2"),
         longOld + QStringLiteral("\r\n") + entry},
        {"exactly the column size is not cut", int(oldLine.size() + 2 + entry.size()), oldLine,
         QStringLiteral("Rampa 2"), oldLine + QStringLiteral("\r\n") + entry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRow(c.size, c.history, c.place, kWhen, QStringLiteral("ion"));
        EXPECT_EQ(ActualizeazaLocatiiTrecute(ds), c.expected);
    }
}

TEST_F(LocatiiTrecuteTest, CutKeepsTheNewestPartBehindDots) {
    // 31 + 2 + 45 = 78 characters into a column of 50.
    const QString old = QStringLiteral("2024.03.01 10:00:00 Hala A (an)");
    ASSERT_EQ(old.size(), 31);
    makeRow(50, old, QStringLiteral("Depozit central R12"), kWhen, QStringLiteral("ion"));
    const QString full = old + QStringLiteral("\r\n2024.03.05 07:08:09 Depozit central R12 (ion)");
    ASSERT_EQ(full.size(), 78);
    const QString got = ActualizeazaLocatiiTrecute(ds);
    EXPECT_EQ(got.size(), 50);
    // The dots take 3 of the 50 units, which leaves the last 47 of the 78. The 31 dropped units
    // are exactly the old line, so the result is the dots, CR LF and the whole new entry.
    EXPECT_EQ(got, QStringLiteral("...") + full.right(47));
}

TEST_F(LocatiiTrecuteTest, CutNeverSplitsASurrogatePair) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA6"); // one character, two UTF-16 units
    ASSERT_EQ(emoji.size(), 2);
    const QString entry = QStringLiteral("2024.03.05 07:08:09 R (ion)");
    // The tail of 47 units would start on the low half of the pair.
    const QString history = QString(10, u'a') + emoji + QString(47 - 1 - 2 - entry.size(), u'b');
    // The history has 10 + 2 + 17 = 29 units and the full text 29 + 2 + 27 = 58. A tail of 47
    // starts at index 11, the low half of the pair at 10 and 11.
    makeRow(50, history, QStringLiteral("R"), kWhen, QStringLiteral("ion"));
    const QString full = history + QStringLiteral("\r\n") + entry;
    const QString got = ActualizeazaLocatiiTrecute(ds);
    // The start moves on by one unit, so the pair is dropped whole and the result is one short of
    // the column: 3 + 46 = 49.
    EXPECT_EQ(got, QStringLiteral("...") + full.right(46));
    EXPECT_EQ(got.size(), 49);
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_FALSE(got.at(i).isLowSurrogate() && (i == 0 || !got.at(i - 1).isHighSurrogate())) << i;

    // One unit later the whole pair fits and is kept.
    makeRow(51, history, QStringLiteral("R"), kWhen, QStringLiteral("ion"));
    EXPECT_EQ(ActualizeazaLocatiiTrecute(ds), QStringLiteral("...") + full.right(48));
}

TEST_F(LocatiiTrecuteTest, StampFollowsTheTimeSeparatorAndNullDate) {
    RegionalSettings::current().timeSeparator = u'-';
    makeRow(100, QVariant(), QStringLiteral("R"), kWhen, QVariant());
    EXPECT_EQ(ActualizeazaLocatiiTrecute(ds), QStringLiteral("2024.03.05 07-08-09 R ()"));
    RegionalSettings::current().timeSeparator = u':';
    // A null date counts as day zero, which is 30 December 1899 at midnight.
    makeRow(100, QVariant(), QStringLiteral("R"), QVariant(), QStringLiteral("ion"));
    EXPECT_EQ(ActualizeazaLocatiiTrecute(ds), QStringLiteral("1899.12.30 00:00:00 R (ion)"));
}

TEST_F(LocatiiTrecuteTest, MissingColumnRaises) {
    ClientDataSet partial;
    partial.FieldDefs().Add(QStringLiteral("LocatiiTrecute"), FieldType::WideString, 50);
    partial.FieldDefs().Add(QStringLiteral("Locatie"), FieldType::WideString, 50);
    partial.CreateDataSet();
    partial.Append();
    // The place is filled so that an entry has to be built, which needs the date and user columns
    // this data set lacks.
    partial.FieldByName(u"Locatie")->SetAsString(QStringLiteral("R"));
    partial.Post();
    EXPECT_THROW(ActualizeazaLocatiiTrecute(partial), EDataSetError);
}

// At 6 the text fits and is returned whole. At 5 the dots leave room for the last 2 units, at 3
// only the dots remain, and below that the dots themselves are cut, down to an empty text at 0.
TEST(TaieIstoricLaDimensiune, SmallAndExactSizes) {
    struct Case {
        QString text;
        int size;
        QString expected;
    } cases[] = {
        {QStringLiteral("abcdef"), 6, QStringLiteral("abcdef")},
        {QStringLiteral("abcdef"), 5, QStringLiteral("...ef")},
        {QStringLiteral("abcdef"), 4, QStringLiteral("...f")},
        {QStringLiteral("abcdef"), 3, QStringLiteral("...")},
        {QStringLiteral("abcdef"), 1, QStringLiteral(".")},
        {QStringLiteral("abcdef"), 0, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaieIstoricLaDimensiune(c.text, c.size), c.expected) << c.size;
}

} // namespace
