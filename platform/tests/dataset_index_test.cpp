/*
 * Checks record order, key seeks and unique keys of a client data set, mostly on six items with
 * deliberate ties, case variants and a null. Expected orders are written out by hand for the small
 * set and computed with a stable sort for the large text one. Locate is compared with a plain
 * front-to-back scan under several active orders, because the first match depends on the order in
 * force. The later tests cover refused duplicates and the special floating-point values, for which
 * sorting, seeking and uniqueness must agree on what counts as equal.
 */
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>

namespace zr {
namespace {

using testing::appendRows;
using testing::columnInts;

// Key, Name, Qty: ties on purpose so that stability shows.
void makeItems(ClientDataSet& ds) {
    ds.FieldDefs().Add(QStringLiteral("Key"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 20);
    ds.FieldDefs().Add(QStringLiteral("Qty"), FieldType::Integer);
    ds.CreateDataSet();
    // An invalid QVariant stands for null, which gives key 4 no quantity.
    const QVariant null;
    appendRows(ds, {
                       {1, QStringLiteral("beta"), 5},
                       {2, QStringLiteral("Alpha"), 3},
                       {3, QStringLiteral("alpha"), 5},
                       {4, QStringLiteral("Beta"), null},
                       {5, QStringLiteral("gamma"), 3},
                       {6, QStringLiteral("alpha"), 1},
                   });
}

// Each case states the keys in the order a walk through the set must meet them.
TEST(DataSetIndex, OrdersFollowFieldsDirectionsAndCaseWithStableTies) {
    struct Case {
        const char* indexFieldNames; // used when no index options are given
        IndexOptions options;
        const char* desc;
        const char* caseIns;
        std::vector<int> keys;
    };
    // Descending is not the ascending list reversed. Ascending by Qty gives 4 6 2 5 1 3, while
    // descending gives 1 3 2 5 6 4: the groups swap places, but 1 still precedes 3 and 2 still
    // precedes 5. In the mixed case the alpha group holds quantities 3, 5 and 1 for keys 2, 3 and
    // 6, so quantity downwards yields 3 2 6.
    const Case cases[] = {
        {"", 0, "", "", {1, 2, 3, 4, 5, 6}},         // natural order
        {"Name", 0, "", "", {2, 4, 3, 6, 1, 5}},     // code-unit order, ties keep arrival order
        {"Qty", 0, "", "", {4, 6, 2, 5, 1, 3}},      // null first
        {"Qty;Name", 0, "", "", {4, 6, 2, 5, 3, 1}}, // second field breaks ties
        {"Name;Qty", 0, "", "", {2, 4, 6, 3, 1, 5}},
        {"Name", ixCaseInsensitive, "", "", {2, 3, 6, 1, 4, 5}},
        {"Name", ixDescending, "", "", {5, 1, 3, 6, 4, 2}},
        {"Qty", ixDescending, "", "", {1, 3, 2, 5, 6, 4}},  // null last, ties still in arrival order
        {"Name;Qty", 0, "Qty", "Name", {3, 2, 6, 1, 4, 5}}, // mixed: name ignoring case, qty down
        {"Qty;Name", 0, "Qty", "", {3, 1, 2, 5, 6, 4}},
    };
    for (const Case& c : cases) {
        ClientDataSet ds;
        makeItems(ds);
        const QString fields = QString::fromLatin1(c.indexFieldNames);
        // Plain ascending orders go through the field list, which needs no index definition.
        // Anything with options, descending fields or case-insensitive fields needs a named index.
        if (c.options == 0 && QByteArray(c.desc).isEmpty() && QByteArray(c.caseIns).isEmpty()) {
            ds.SetIndexFieldNames(fields);
        } else {
            ds.AddIndex(QStringLiteral("ix"), fields, c.options, QString::fromLatin1(c.desc),
                        QString::fromLatin1(c.caseIns));
            // The index was added as "ix", so this also shows that index names are matched without
            // regard to case.
            ds.SetIndexName(QStringLiteral("IX"));
        }
        EXPECT_EQ(columnInts(ds, "Key"), c.keys) << c.indexFieldNames << " options " << int(c.options);
    }
}

TEST(DataSetIndex, OrderIsKeptWhileRecordsArePostedEditedAndDeleted) {
    ClientDataSet ds;
    makeItems(ds);
    ds.SetIndexFieldNames(QStringLiteral("Qty;Key"));
    // The order so far is 4 6 2 5 1 3. Quantity 4 falls after the two 3s and before the two 5s,
    // which makes the new record the fifth.
    ds.Append();
    ds.FieldByName(u"Key")->SetAsInteger(7);
    ds.FieldByName(u"Qty")->SetAsInteger(4);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 5); // the cursor stays on the posted record in its place
    EXPECT_EQ(columnInts(ds, "Key"), (std::vector<int>{4, 6, 2, 5, 7, 1, 3}));
    // Key 4 leads the order because its quantity is null; with 100 it must move behind every other
    // record.
    ASSERT_TRUE(ds.Locate(QStringLiteral("Key"), 4));
    ds.Edit();
    ds.FieldByName(u"Qty")->SetAsInteger(100);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 7);
    // Values are given in index field order, so this is quantity 3, key 2.
    EXPECT_TRUE(ds.FindKey({3, 2}));
    ds.Delete();
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 5); // the next record takes the deleted one's place
    EXPECT_EQ(columnInts(ds, "Key"), (std::vector<int>{6, 5, 7, 1, 3, 4}));
    // Many posts at once are merged in one go.
    for (int i = 0; i < 100; ++i) {
        ds.Append();
        ds.FieldByName(u"Key")->SetAsInteger(1000 + i);
        // Quantities run down from 99 to 0 while keys run up, so each post belongs ahead of the
        // previous one. Key 1098 gets quantity 1 and ties with key 6, which the Key field then
        // decides.
        ds.FieldByName(u"Qty")->SetAsInteger(99 - i);
        ds.Post();
    }
    std::vector<int> keys = columnInts(ds, "Key");
    // Six records are left and 100 are added. The assertion stops the test here, before the fixed
    // positions below are read.
    ASSERT_EQ(keys.size(), 106u);
    EXPECT_EQ(keys[0], 1099); // quantity 0
    EXPECT_EQ(keys[1], 6);    // quantity 1: key 6 before key 1098
    EXPECT_EQ(keys[2], 1098);
    // Its quantity of 100 is still above the largest new one, 99.
    EXPECT_EQ(keys.back(), 4);
}

TEST(DataSetIndex, InsertPutsTheRecordBeforeTheCurrentOneInNaturalOrder) {
    ClientDataSet ds;
    makeItems(ds);
    ds.SetRecNo(3);
    ds.Insert();
    ds.FieldByName(u"Key")->SetAsInteger(9);
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(columnInts(ds, "Key"), (std::vector<int>{1, 2, 9, 3, 4, 5, 6}));
    // Each insert goes before the current record and leaves the cursor on the new one, so the
    // block builds up backwards: 139 down to 100, followed by key 2. Always inserting into the
    // same gap is what uses up the room between two neighbours.
    ds.SetRecNo(2);
    for (int i = 0; i < 40; ++i) { // the natural-order keys run out of room and are renumbered
        ds.Insert();
        ds.FieldByName(u"Key")->SetAsInteger(100 + i);
        ds.Post();
    }
    std::vector<int> keys = columnInts(ds, "Key");
    ASSERT_EQ(keys.size(), 47u);
    EXPECT_EQ(keys[0], 1);
    EXPECT_EQ(keys[1], 139);
    EXPECT_EQ(keys[40], 100);
    EXPECT_EQ(keys[41], 2);
}

TEST(DataSetIndex, FindKeyAndFindNearestSeekOnTheActiveOrder) {
    ClientDataSet ds;
    makeItems(ds);
    EXPECT_THROW(ds.FindKey({1}), EDataSetError); // no order active
    ds.SetIndexFieldNames(QStringLiteral("Name;Qty"));
    // Fewer values than index fields is allowed; the search then uses the leading fields only.
    // Both lower-case alphas match, and quantity 1 puts key 6 ahead of key 3.
    EXPECT_TRUE(ds.FindKey({QStringLiteral("alpha")}));
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 6); // first of the equal keys in order
    EXPECT_TRUE(ds.FindKey({QStringLiteral("alpha"), 5}));
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 3);
    EXPECT_TRUE(ds.FindKey({QStringLiteral("Beta"), QVariant()})); // null key finds the null value
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 4);
    // This order is case-sensitive, so "ALPHA" is a miss here although the case-insensitive index
    // further down finds it.
    EXPECT_FALSE(ds.FindKey({QStringLiteral("ALPHA")}));
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 4); // a miss does not move
    // A leading field may stand alone, but its text must match in full: a prefix is not a hit.
    EXPECT_FALSE(ds.FindKey({QStringLiteral("alph")}));
    // Three values for a two-field order is a usage error, while a text that cannot become an
    // integer quantity is a conversion error.
    EXPECT_THROW(ds.FindKey({QStringLiteral("a"), 1, 2}), EDataSetError);
    EXPECT_THROW(ds.FindKey({QStringLiteral("alpha"), QStringLiteral("x")}), EConvertError);

    // Lands on the first record that is not below the key. By code unit the names run Alpha, Beta,
    // alpha, alpha, beta, gamma, so "b" stops at beta.
    ds.FindNearest({QStringLiteral("b")});
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 1);
    // Nothing is at or above this key, so the cursor goes to the last record and Eof is set.
    ds.FindNearest({QStringLiteral("zzz")});
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 5);
    EXPECT_TRUE(ds.Eof());

    ds.AddIndex(QStringLiteral("byNameCi"), QStringLiteral("Name"), ixCaseInsensitive);
    ds.SetIndexName(QStringLiteral("byNameCi"));
    EXPECT_TRUE(ds.FindKey({QStringLiteral("ALPHA")}));
    EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 2);
    // Selecting an index by name leaves the field list empty; only one of the two ways is in force
    // at a time.
    EXPECT_EQ(ds.IndexFieldNames(), QString());
    // A failed switch, by name or by field list, must leave the previous index active.
    EXPECT_THROW(ds.SetIndexName(QStringLiteral("nope")), EDataSetError);
    EXPECT_EQ(ds.IndexName(), QStringLiteral("byNameCi"));
    EXPECT_THROW(ds.SetIndexFieldNames(QStringLiteral("Name;Nope")), EDataSetError);
    EXPECT_EQ(ds.IndexName(), QStringLiteral("byNameCi"));
}

// The key of the first record in the set's order matching the search, 0 when none; the cursor
// ends on the last record.
int scanFirst(ClientDataSet& ds, const char* fields, const QVariant& values, LocateOptions options) {
    const QStringList names = QString::fromLatin1(fields).split(u';');
    // A single value is wrapped into a one-item list. The list is read once per field name, so
    // callers must pass at least as many values as fields.
    const QVariantList list =
        values.typeId() == QMetaType::QVariantList ? values.toList() : QVariantList{values};
    const bool ci = options & loCaseInsensitive;
    int found = 0;
    // Stopping at the first match relies on keys never being 0, since 0 also means that nothing
    // was found.
    for (ds.First(); !ds.Eof() && found == 0; ds.Next()) {
        bool all = true;
        for (int i = 0; i < names.size(); ++i) {
            Field* f = ds.FieldByName(names[i]);
            const QVariant& v = list[i];
            // A null search value matches only a null field, and a null field matches nothing
            // else. Testing this first keeps nulls out of the conversions below, where they could
            // pass for an empty text or a zero.
            if (!v.isValid())
                all = all && f->IsNull();
            else if (f->IsNull())
                all = false;
            else if (f->DataType() == FieldType::WideString) {
                const QString t = f->AsString();
                const QString k = v.toString();
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // With loPartialKey the value only has to be the start of the text, so "alp" finds
                // "alpha"; otherwise the whole text must match.
                all = all && ((options & loPartialKey) ? t.startsWith(k, cs) : t.compare(k, cs) == 0);
            } else
                all = all && f->AsInteger() == v.toInt();
        }
        if (all)
            found = ds.FieldByName(u"Key")->AsInteger();
    }
    ds.Last();
    return found;
}

TEST(DataSetIndex, LocateGivesTheSameAnswerWithAndWithoutAnOrder) {
    struct Case {
        const char* fields;
        QVariant values;
        LocateOptions options;
        int key; // 0: not found
    };
    // The keys here hold for natural order only. Searching "alpha" gives key 3 there, but key 6
    // under "Qty;Name", where quantity 1 comes before 5.
    const Case cases[] = {
        {"Name", QStringLiteral("alpha"), 0, 3},
        {"Name", QStringLiteral("ALPHA"), 0, 0},
        {"Name", QStringLiteral("ALPHA"), loCaseInsensitive, 2},
        {"Name", QStringLiteral("alp"), 0, 0},
        {"Name", QStringLiteral("alp"), loPartialKey, 3},
        {"Name", QStringLiteral("ALP"), loPartialKey | loCaseInsensitive, 2},
        {"Name;Qty", QVariantList{QStringLiteral("alpha"), 1}, 0, 6},
        {"Qty;Name", QVariantList{1, QStringLiteral("alpha")}, 0, 6},
        {"Name;Qty", QVariantList{QStringLiteral("Beta"), QVariant()}, 0, 4},
        {"Qty", 5, 0, 1},
        {"Qty", QStringLiteral("3"), 0, 2},
        {"Qty", 42, 0, 0},
        {"name", QVariantList{QStringLiteral("gamma")}, 0, 5},
    };
    // Natural order, an order on the searched fields, a case-insensitive one, and an unrelated one.
    const char* orders[] = {"", "Name", "Name;Qty", "Qty;Name", "ci", "Key"};
    for (const char* order : orders) {
        ClientDataSet ds;
        makeItems(ds);
        if (QByteArray(order) == "ci") {
            ds.AddIndex(QStringLiteral("ci"), QStringLiteral("Name"), ixCaseInsensitive);
            ds.SetIndexName(QStringLiteral("ci"));
        } else {
            ds.SetIndexFieldNames(QString::fromLatin1(order));
        }
        for (const Case& c : cases) {
            // Starting from the last record makes a miss recognisable: the record number must
            // still be 6 afterwards.
            ds.Last();
            const bool found = ds.Locate(QString::fromLatin1(c.fields), c.values, c.options);
            // Key and record number are read before the scan, which moves the cursor of the same
            // data set.
            const int got = ds.FieldByName(u"Key")->AsInteger();
            const int recNo = ds.RecNo();
            // With an order the first match in that order wins; compare against a plain scan.
            const int expected = scanFirst(ds, c.fields, c.values, c.options);
            // Whether a match exists must not depend on the order, only which match comes first.
            EXPECT_EQ(found, c.key != 0) << order << " / " << c.fields;
            if (found) {
                EXPECT_EQ(got, expected) << order << " / " << c.fields;
                if (QByteArray(order).isEmpty()) {
                    EXPECT_EQ(expected, c.key) << c.fields;
                }
            } else {
                EXPECT_EQ(recNo, 6) << "a miss must not move";
            }
        }
    }
    ClientDataSet ds;
    makeItems(ds);
    EXPECT_THROW(ds.Locate(QStringLiteral("Nope"), 1), EDataSetError);
    // Two fields with a single value are refused rather than matched on the first field alone.
    EXPECT_THROW(ds.Locate(QStringLiteral("Name;Qty"), QStringLiteral("x")), EDataSetError);
    // Lookup returns a field of the matching record, and an invalid value when there is none.
    EXPECT_EQ(ds.Lookup(QStringLiteral("Key"), 5, QStringLiteral("Name")), QVariant(QStringLiteral("gamma")));
    EXPECT_FALSE(ds.Lookup(QStringLiteral("Key"), 50, QStringLiteral("Name")).isValid());
}

TEST(DataSetIndex, SeeksOnALargeTableStayFast) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Code"), FieldType::WideString, 12);
    ds.CreateDataSet();
    ds.SetLogChanges(false);
    ds.DisableControls();
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        ds.Append();
        // 7919 shares no factor with 20000, so the Ids are a shuffled run of 0 to 19999 without
        // repeats.
        ds.Fields(0)->SetAsInteger((i * 7919) % n);
        // Zero padding to six digits makes text order agree with number order: C000009 sorts
        // before C000010.
        ds.Fields(1)->SetAsString(QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')));
        ds.Post();
    }
    ds.EnableControls();
    ds.SetIndexFieldNames(QStringLiteral("Code"));
    // 10000 seeks on 20000 rows: a linear search would take seconds under the sanitizers.
    for (int i = 0; i < 10000; ++i) {
        // The step of 31 also shares no factor with n, so each pass asks for a different code and
        // the seeks jump through the table instead of walking along it.
        const QString code = QStringLiteral("C%1").arg((i * 31) % n, 6, 10, QLatin1Char('0'));
        ASSERT_TRUE(ds.Locate(QStringLiteral("Code"), code));
        ASSERT_TRUE(ds.FindKey({code}));
    }
    EXPECT_EQ(ds.RecordCount(), n);
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST(DataSetIndex, UniqueIndexesRefuseDuplicateKeys) {
    ClientDataSet ds;
    makeItems(ds); // names: beta Alpha alpha Beta gamma alpha
    // The two "alpha" rows already clash, so the index is refused as a whole and leaves no
    // definition behind.
    EXPECT_THROW(ds.AddIndex(QStringLiteral("u"), QStringLiteral("Name"), ixUnique), EDataSetError);
    EXPECT_TRUE(ds.IndexDefs().empty());
    ds.AddIndex(QStringLiteral("pk"), QStringLiteral("Key"), ixPrimary);
    // Here the pair has to be unique, not either field alone: alpha occurs with quantities 3, 5
    // and 1, which is allowed.
    ds.AddIndex(QStringLiteral("nameQty"), QStringLiteral("Name;Qty"), ixUnique | ixCaseInsensitive);
    struct Case {
        int key;
        const char* name;
        QVariant qty;
        bool accepted;
    };
    // The cases build on each other: key 7 is taken only because the first case posted it. Three
    // of the seven are accepted, which brings the six items to nine.
    const Case cases[] = {
        {7, "delta", 1, true},          {7, "epsilon", 1, false}, // key 7 taken
        {8, "ALPHA", 1, false},                                   // alpha/1 taken, case ignored
        {8, "ALPHA", 2, true},          {9, "beta", 5, false},    // beta/5 is key 1
        {9, "beta", QVariant(), false},                           // Beta/null is key 4: nulls count as equal
        {9, "beta", 6, true},
    };
    for (const Case& c : cases) {
        ds.Append();
        ds.FieldByName(u"Key")->SetAsInteger(c.key);
        ds.FieldByName(u"Name")->SetAsString(QString::fromLatin1(c.name));
        ds.FieldByName(u"Qty")->SetValue(c.qty);
        if (c.accepted) {
            EXPECT_NO_THROW(ds.Post()) << c.key << c.name;
        } else {
            try {
                ds.Post();
                ADD_FAILURE() << "accepted " << c.key << c.name;
            } catch (const EDataSetError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Key violation."));
                EXPECT_EQ(ds.State(), DataSetState::Insert); // the record can still be corrected
            }
            // A refused post leaves the record in insert state, so it is dropped before the next
            // case appends its own.
            ds.Cancel();
        }
    }
    EXPECT_EQ(ds.RecordCount(), 9);
    // Editing into a taken key is refused; editing a record onto its own key is not.
    ASSERT_TRUE(ds.Locate(QStringLiteral("Key"), 2));
    ds.Edit();
    ds.FieldByName(u"Key")->SetAsInteger(3);
    EXPECT_THROW(ds.Post(), EDataSetError);
    // The refused edit is still open, so it is corrected without another Edit. "ALPHA" with
    // quantity 3 equals this record's own old key when case is ignored, and a record must not
    // clash with itself.
    ds.FieldByName(u"Key")->SetAsInteger(2);
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("ALPHA"));
    EXPECT_NO_THROW(ds.Post());
    // A deleted key is free again; a dropped index no longer binds.
    ASSERT_TRUE(ds.Locate(QStringLiteral("Key"), 5));
    ds.Delete();
    ds.Append();
    // Name and Qty stay null, a pair that no other record holds, so the name index accepts it as
    // well.
    ds.FieldByName(u"Key")->SetAsInteger(5);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 9);
    ds.MergeChangeLog();
    ds.DeleteIndex(QStringLiteral("pk"));
    ds.Append();
    ds.FieldByName(u"Key")->SetAsInteger(5);
    // Key 5 is now a duplicate, which is allowed once "pk" is gone. The name has to differ because
    // the other unique index still applies and the pair null/null is already taken.
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("other"));
    EXPECT_NO_THROW(ds.Post());
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST(DataSetIndex, LargeTextOrdersMatchAPlainStableSort) {
    // Long shared prefixes, case variants, letters beyond ASCII, empty texts and nulls.
    const QString pieces[] = {QStringLiteral("a"),           QStringLiteral("A"),
                              QStringLiteral("b"),           QString::fromUtf8("\xc8\x99"),
                              QString::fromUtf8("\xc8\x98"), QStringLiteral("z"),
                              QStringLiteral("Customer "),   QStringLiteral("0")};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> piece(0, 7);
    std::uniform_int_distribution<int> length(0, 8);
    std::vector<QVariant> names;
    for (int i = 0; i < 3000; ++i) {
        // Every 97th row is null. Empty texts arise separately, from a drawn length of 0, so both
        // kinds are present and must not be mixed up.
        if (i % 97 == 0) {
            names.push_back(QVariant());
            continue;
        }
        QString t;
        const int n = length(rng);
        for (int k = 0; k < n; ++k)
            t += pieces[piece(rng)];
        names.push_back(t);
    }
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Key"), FieldType::Integer);
    // At most eight pieces of nine characters make 72, so nothing exceeds the field size.
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 100);
    // One of the pieces ends in a space. With trimming on, stored texts could differ from the ones
    // the expected order is computed from.
    ds.SetDisableStringTrim(true);
    ds.CreateDataSet();
    for (size_t i = 0; i < names.size(); ++i) {
        ds.Append();
        // The key is the row's position in names, so the sorted positions can be compared directly
        // with the Key column.
        ds.Fields(0)->SetAsInteger(static_cast<int>(i));
        ds.Fields(1)->SetValue(names[i]);
        ds.Post();
    }
    for (IndexOptions options : {IndexOptions(0), IndexOptions(ixDescending), IndexOptions(ixCaseInsensitive),
                                 IndexOptions(ixCaseInsensitive | ixDescending)}) {
        const Qt::CaseSensitivity cs =
            (options & ixCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const bool desc = options & ixDescending;
        std::vector<int> expected(names.size());
        std::iota(expected.begin(), expected.end(), 0);
        // Descending swaps the comparison instead of reversing the result, so equal texts keep
        // their arrival order both ways. Two nulls count as equal; a single null goes first when
        // ascending and last when descending.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const bool na = !names[static_cast<size_t>(a)].isValid();
            const bool nb = !names[static_cast<size_t>(b)].isValid();
            if (na || nb)
                return na != nb && (desc ? nb : na);
            const int c = names[static_cast<size_t>(a)].toString().compare(
                names[static_cast<size_t>(b)].toString(), cs);
            return desc ? c > 0 : c < 0;
        });
        ds.AddIndex(QStringLiteral("ix"), QStringLiteral("Name"), options);
        ds.SetIndexName(QStringLiteral("ix"));
        EXPECT_EQ(columnInts(ds, "Key"), expected) << int(options);
        // The index is deselected before it is deleted, which frees the name "ix" for the next set
        // of options.
        ds.SetIndexName(QString());
        ds.DeleteIndex(QStringLiteral("ix"));
    }
}

// NaN, both zeros and infinities in an indexed Float column, from code and from a packet: the
// index keeps one total order (NaN last), finds every key, and counts stay right after edits.
TEST(DataSetIndex, FloatKeysWithNaNKeepOneTotalOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The key is the position in this list. Sorted, that gives -inf (5), the two zeros as a tie in
    // arrival order (2, 6), then 1, 2 and 3 (3, 7, 0), inf (8) and the NaNs in arrival order (1,
    // 4, 9).
    const std::vector<double> values{3.0, nan, -0.0, 1.0, nan, -inf, 0.0, 2.0, inf, nan};
    for (const bool throughPacket : {false, true}) {
        ClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("Key"), FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("Value"), FieldType::Float);
        ds.CreateDataSet();
        // The index is active before any row exists, so each append has to place its row in the
        // sorted view.
        ds.AddIndex(QStringLiteral("byValue"), QStringLiteral("Value"));
        ds.SetIndexName(QStringLiteral("byValue"));
        for (size_t i = 0; i < values.size(); ++i)
            appendRows(ds, {{int(i), values[i]}});
        if (throughPacket) {
            const QByteArray bytes = ds.SaveToBytes();
            ds.Close();
            ds.LoadFromBytes(bytes);
            // After loading, the index is selected by name without being added again, and it must
            // give the same order as before.
            ds.SetIndexName(QStringLiteral("byValue"));
        }
        SCOPED_TRACE(throughPacket ? "packet" : "code");
        EXPECT_EQ(columnInts(ds, "Key"), (std::vector<int>{5, 2, 6, 3, 7, 0, 8, 1, 4, 9}));
        for (double v : {3.0, 1.0, 0.0, -inf, inf, 2.0})
            EXPECT_TRUE(ds.FindKey({v})) << v;
        // NaN never equals itself under ==, so this succeeds only if seeking uses the same
        // comparison as sorting. The first NaN to arrive is key 1.
        ASSERT_TRUE(ds.FindKey({nan}));
        EXPECT_EQ(ds.FieldByName(u"Key")->AsInteger(), 1);
        // Move every row's value to NaN and back, twice over: the view must neither lose nor
        // repeat a row.
        for (int round = 0; round < 2; ++round) {
            for (int key = 0; key < int(values.size()); ++key) {
                // Rows change place in the value order with each post, so the next one is found by
                // its key and not by position.
                ASSERT_TRUE(ds.Locate(QStringLiteral("Key"), key));
                ds.Edit();
                // The first round turns the rows into NaN one by one, which passes through many
                // mixtures; the second puts the original values back.
                ds.FieldByName(u"Value")->SetValue(round == 0 ? nan : values[size_t(key)]);
                ds.Post();
                ASSERT_EQ(ds.RecordCount(), int(values.size())) << key;
            }
        }
        // With the original values back, the ties must also fall back into arrival order.
        EXPECT_EQ(columnInts(ds, "Key"), (std::vector<int>{5, 2, 6, 3, 7, 0, 8, 1, 4, 9}));
    }
}

// A unique index treats every NaN as one value and both zeros as one value.
TEST(DataSetIndex, UniqueFloatKeysCompareNaNAndZerosAsTheSortOrderDoes) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Value"), FieldType::Float);
    ds.CreateDataSet();
    ds.AddIndex(QStringLiteral("u"), QStringLiteral("Value"), ixUnique);
    appendRows(ds, {{std::numeric_limits<double>::quiet_NaN()}, {0.0}});
    // Both values differ from the stored ones in sign alone, and neither sign may make a new key.
    for (double again : {-std::numeric_limits<double>::quiet_NaN(), -0.0}) {
        ds.Append();
        ds.Fields(0)->SetValue(again);
        EXPECT_THROW(ds.Post(), EDataSetError) << again;
        ds.Cancel();
    }
    // Only the first NaN and the first zero were kept.
    EXPECT_EQ(ds.RecordCount(), 2);
}

} // namespace
} // namespace zr
