/*
 * Tests readDataPacket and writeDataPacket on stored packets, on packets built in code and on
 * damaged bytes. The stored packets are checked against a table of expected counts, against single
 * known values and against an XML form of the same data. Round trips go from a DataPacket to bytes
 * and back, and expectSamePackets compares the two ends field by field and row by row. Damaged
 * input is made by cutting, patching or flipping bytes of a good packet, and has to end in
 * EDataSetError or, for flipped bytes, may also load. Text in ANSI fields depends on a
 * process-wide code page, which CodePageScope changes for the length of a scope.
 */
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/tests/support/PacketFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace zr {
namespace {

QString packetsDir() {
    return testing::packetFixturesDir();
}

QByteArray fixture(const char* name) {
    return testing::packetFixture(name);
}

int countStatus(const DataPacket& p, PacketRowStatus status) {
    int n = 0;
    for (const PacketRow& row : p.rows)
        n += row.status == status;
    return n;
}

// Returns copies of the rows in packet order without the Deleted ones, so an index into this list
// can differ from the index into p.rows.
QList<PacketRow> visibleRows(const DataPacket& p) {
    QList<PacketRow> rows;
    for (const PacketRow& row : p.rows)
        if (row.status != PacketRowStatus::Deleted)
            rows.append(row);
    return rows;
}

QVariant value(const DataPacket& p, const PacketRow& row, const char* field) {
    // An unknown field name records a failure and gives an invalid QVariant instead of indexing
    // with -1. A row with too few values also gives an invalid QVariant, because value(i) checks
    // the range.
    const int i = p.fieldIndex(QLatin1String(field));
    EXPECT_GE(i, 0) << field;
    return i < 0 ? QVariant() : row.values.value(i);
}

// Sets the ANSI code page for one test and puts the old one back.
struct CodePageScope {
    // Initialised before the constructor body runs, so it holds the page that was active before
    // setAnsiCodePage replaces it.
    int saved = ansiCodePage();
    explicit CodePageScope(int codePage) { setAnsiCodePage(codePage); }
    ~CodePageScope() { setAnsiCodePage(saved); }
};

// Compares by position, so the same fields, indexes or rows in another order count as a
// difference. The size checks use ASSERT because the loops after them index both lists with one
// counter. A failed ASSERT leaves only this function; the calling test goes on.
void expectSamePackets(const DataPacket& a, const DataPacket& b) {
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        const PacketField& x = a.fields[i];
        const PacketField& y = b.fields[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type) << x.name.toStdString();
        EXPECT_EQ(x.size, y.size) << x.name.toStdString();
        EXPECT_EQ(x.precision, y.precision) << x.name.toStdString();
        EXPECT_EQ(x.scale, y.scale) << x.name.toStdString();
        EXPECT_EQ(x.attributes, y.attributes) << x.name.toStdString();
        EXPECT_EQ(x.subType, y.subType) << x.name.toStdString();
        ASSERT_EQ(x.properties.size(), y.properties.size()) << x.name.toStdString();
        for (qsizetype k = 0; k < x.properties.size(); ++k) {
            EXPECT_EQ(x.properties[k].name, y.properties[k].name);
            EXPECT_EQ(x.properties[k].value, y.properties[k].value);
        }
    }
    EXPECT_EQ(a.lcid, b.lcid);
    EXPECT_EQ(a.isDelta, b.isDelta);
    ASSERT_EQ(a.indexes.size(), b.indexes.size());
    for (qsizetype i = 0; i < a.indexes.size(); ++i) {
        EXPECT_EQ(a.indexes[i].name, b.indexes[i].name);
        EXPECT_EQ(a.indexes[i].fields, b.indexes[i].fields);
        EXPECT_EQ(a.indexes[i].descFields, b.indexes[i].descFields);
        EXPECT_EQ(a.indexes[i].caseInsFields, b.indexes[i].caseInsFields);
        EXPECT_EQ(a.indexes[i].options, b.indexes[i].options);
        EXPECT_EQ(a.indexes[i].groupingLevel, b.indexes[i].groupingLevel);
    }
    ASSERT_EQ(a.properties.size(), b.properties.size());
    for (qsizetype i = 0; i < a.properties.size(); ++i) {
        EXPECT_EQ(a.properties[i].name, b.properties[i].name);
        EXPECT_EQ(a.properties[i].value, b.properties[i].value);
    }
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (qsizetype r = 0; r < a.rows.size(); ++r) {
        EXPECT_EQ(a.rows[r].status, b.rows[r].status) << "row " << r;
        EXPECT_EQ(a.rows[r].values, b.rows[r].values) << "row " << r;
        // The old values of a Modified row are compared too, so a writer that dropped the change
        // history would fail here even if the current values were right.
        EXPECT_EQ(a.rows[r].original, b.rows[r].original) << "row " << r;
    }
}

// ---------------------------------------------------------------------------------------
// Real packets

struct FixtureCase {
    const char* file;
    int fields;
    int rows; // rows a table shows
    // Modified and inserted rows are already counted in rows, while deleted ones come on top. For
    // data-country.cds that makes 18 shown rows, 5 of them modified, plus 1 deleted, or 19 entries
    // in DataPacket::rows.
    int modified;
    int inserted;
    int deleted;
    int lcid;
    const char* defaultOrder; // key fields of DEFAULT_ORDER, ";"-joined, or nullptr
};

// The counts and key fields belong to these exact fixture files, so replacing a file means
// updating its line. In DbAware-Workers.cds all 10 rows are still marked as inserted, which is why
// rows and inserted are equal there.
const FixtureCase kFixtures[] = {
    {"data-country.cds", 5, 18, 5, 0, 1, 0x809, "Name"},
    {"data-customer.cds", 13, 55, 1, 0, 0, 0x409, "CustNo"},
    {"data-employee.cds", 6, 42, 0, 0, 0, 0x409, "EmpNo"},
    {"data-items.cds", 5, 945, 0, 0, 0, 0x409, "OrderNo;ItemNo"},
    {"data-orders.cds", 21, 205, 3, 0, 0, 0x409, "OrderNo"},
    {"data-parts.cds", 7, 59, 0, 0, 0, 0x409, "PartNo"},
    {"DbAware-Workers.cds", 6, 10, 0, 10, 0, 0, nullptr},
    {"IndyDbSock-ServDb.cds", 9, 1, 0, 0, 0, 0, nullptr},
    {"IndyDbSock-clientdb.cds", 7, 1, 0, 0, 0, 0, nullptr},
    {"MyBase2-mybase2.cds", 2, 3, 0, 0, 0, 0, nullptr},
};

TEST(PacketCodecFixtures, LoadEveryPacketWithItsRowsOnce) {
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const DataPacket p = readDataPacket(fixture(c.file));
        EXPECT_EQ(p.fields.size(), c.fields);
        EXPECT_EQ(visibleRows(p).size(), c.rows);
        EXPECT_EQ(countStatus(p, PacketRowStatus::Modified), c.modified);
        EXPECT_EQ(countStatus(p, PacketRowStatus::Inserted), c.inserted);
        EXPECT_EQ(countStatus(p, PacketRowStatus::Deleted), c.deleted);
        // No row may come back with the status Original: an old version belongs in the original
        // list of its Modified row, not in a row of its own.
        EXPECT_EQ(countStatus(p, PacketRowStatus::Original), 0);
        EXPECT_EQ(p.lcid, c.lcid);
        for (const PacketRow& row : p.rows) {
            EXPECT_EQ(row.values.size(), c.fields);
            // This works in both directions: a Modified row must carry its old values, and a row
            // of another status must not.
            EXPECT_EQ(row.original.isEmpty(), row.status != PacketRowStatus::Modified);
        }
        if (c.defaultOrder) {
            // ASSERT stops the test here because both entries are read by fixed position,
            // DEFAULT_ORDER first and PRIMARY_KEY second.
            ASSERT_GE(p.indexes.size(), 2);
            EXPECT_EQ(p.indexes[0].name, QStringLiteral("DEFAULT_ORDER"));
            EXPECT_EQ(p.indexes[0].fields.join(u';'), QLatin1String(c.defaultOrder));
            EXPECT_EQ(p.indexes[1].name, QStringLiteral("PRIMARY_KEY"));
            EXPECT_TRUE(p.indexes[1].options & pioPrimary);
        }
    }
}

TEST(PacketCodecFixtures, ChangeLogGivesCurrentVersionAndOriginal) {
    const DataPacket country = readDataPacket(fixture("data-country.cds"));
    ASSERT_EQ(country.rows.size(), 19);
    // Nicaragua's area was edited once; Canada was edited twice and set back.
    const PacketRow& nicaragua = country.rows[12];
    EXPECT_EQ(value(country, nicaragua, "Name").toString(), QStringLiteral("Nicaragua"));
    EXPECT_EQ(nicaragua.status, PacketRowStatus::Modified);
    // The current value comes from values and the old one from original. Both lists use the same
    // field order, so one fieldIndex result serves for either.
    EXPECT_NE(value(country, nicaragua, "Area"),
              nicaragua.original[country.fieldIndex(QStringLiteral("Area"))]);
    const PacketRow& canada = country.rows[3];
    // The status stays Modified even though the capital reads Ottawa again, so it does not tell
    // whether the current values differ from the old ones.
    EXPECT_EQ(canada.status, PacketRowStatus::Modified);
    EXPECT_EQ(value(country, canada, "Capital").toString(), QStringLiteral("Ottawa"));
    // The row inserted and then deleted stays flagged, after the original rows.
    EXPECT_EQ(country.rows[18].status, PacketRowStatus::Deleted);
    EXPECT_EQ(value(country, country.rows[18], "Name").toString(), QStringLiteral("Brazilio"));
    // The replaced text must not surface as a capital in a row that a table shows. The deleted row
    // is left out of this check.
    for (const PacketRow& row : visibleRows(country))
        EXPECT_NE(value(country, row, "Capital").toString(), QStringLiteral("marco"));

    // Order 1005: its sale date was cleared; the original keeps it.
    const DataPacket orders = readDataPacket(fixture("data-orders.cds"));
    const PacketRow& order = orders.rows[2];
    EXPECT_EQ(value(orders, order, "OrderNo").toDouble(), 1005.0);
    EXPECT_EQ(order.status, PacketRowStatus::Modified);
    // A cleared field is an invalid QVariant, not an empty date, so isValid tells null from a
    // value. The old date must still be found in original.
    EXPECT_FALSE(value(orders, order, "SaleDate").isValid());
    EXPECT_TRUE(order.original[orders.fieldIndex(QStringLiteral("SaleDate"))].toDateTime().isValid());
    EXPECT_TRUE(orders.fields[orders.fieldIndex(QStringLiteral("CustNo"))].isRequired());
    EXPECT_EQ(orders.fields[orders.fieldIndex(QStringLiteral("ItemsTotal"))].type, PacketFieldType::Currency);
}

TEST(PacketCodecFixtures, ValuesOfEachStoredType) {
    const DataPacket workers = readDataPacket(fixture("DbAware-Workers.cds"));
    const PacketRow& parker = workers.rows[0];
    EXPECT_EQ(workers.fields[2].type, PacketFieldType::Int16);
    EXPECT_EQ(workers.fields[4].type, PacketFieldType::Boolean);
    EXPECT_EQ(workers.fields[5].type, PacketFieldType::Date);
    EXPECT_EQ(value(workers, parker, "LastName").toString(), QStringLiteral("Parker"));
    EXPECT_EQ(value(workers, parker, "Department").toInt(), 1);
    EXPECT_EQ(value(workers, parker, "Senior"), QVariant(true));
    EXPECT_EQ(value(workers, parker, "HireDate").toDate(), QDate(2000, 5, 24));

    const DataPacket employee = readDataPacket(fixture("data-employee.cds"));
    const PacketRow& nelson = employee.rows[0];
    EXPECT_EQ(value(employee, nelson, "EmpNo"), QVariant(2));
    EXPECT_EQ(value(employee, nelson, "PhoneExt").toString(), QStringLiteral("250"));
    // The expected value is built in local time and QDateTime compares points in time, so a reader
    // that returned UTC values would fail wherever the local zone differs from UTC.
    EXPECT_EQ(value(employee, nelson, "HireDate").toDateTime(), QDateTime(QDate(1988, 12, 28), QTime(0, 0)));
    EXPECT_EQ(value(employee, nelson, "Salary").toDouble(), 40000.0);
    EXPECT_EQ(employee.fields[1].size, 20);

    const DataPacket mybase = readDataPacket(fixture("MyBase2-mybase2.cds"));
    const QList<QPair<QString, int>> expected = {{"one", 1}, {"two", 2}, {"me", 10}};
    ASSERT_EQ(mybase.rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(mybase.rows[i].values[0].toString(), expected[i].first);
        EXPECT_EQ(mybase.rows[i].values[1].toInt(), expected[i].second);
    }

    // ANSI text goes through the code-page setting.
    CodePageScope westernEurope(1252);
    const DataPacket server = readDataPacket(fixture("IndyDbSock-ServDb.cds"));
    EXPECT_EQ(value(server, server.rows[0], "Contact").toString(), QStringLiteral("Marco Cant\u00f9"));
    // A null QString equals an empty one, and an invalid QVariant also converts to it. This line
    // therefore accepts both an empty and a null State.
    EXPECT_EQ(value(server, server.rows[0], "State").toString(), QString());
    EXPECT_EQ(value(server, server.rows[0], "LoggedOn").toDate(), QDate(2002, 12, 3));
}

TEST(PacketCodecFixtures, NestedFieldsAreRefused) {
    // The refusal has to name the field that caused it, so that a user can tell which part of the
    // packet is the obstacle. FAIL ends the test if the packet loads after all.
    try {
        readDataPacket(fixture("AdtDemo-data.cds"));
        FAIL() << "a packet with an object field loaded";
    } catch (const EDataSetError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Name\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("not supported"))) << e.what();
    }
}

TEST(PacketCodecFixtures, CustomerPacketMatchesItsXmlForm) {
    // The known differences are listed in PacketFixtures.h.
    const DataPacket binary = readDataPacket(fixture("data-customer.cds"));
    // Rows are matched to the ROW elements by position, so deleted rows have to be dropped first
    // or the two sides would drift apart.
    const QList<PacketRow> rows = visibleRows(binary);

    QFile file(packetsDir() + QStringLiteral("customer-xmlpacket.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QHash<QString, QString> fieldTypes;
    QStringList fieldOrder;
    int rowNumber = 0;
    int compared = 0;
    // Reads the XML in one pass. FIELD elements fill fieldOrder and fieldTypes, and each ROW
    // element is then compared using them, so the field list has to come before the rows in the
    // file.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("FIELD")) {
            const QString name = xml.attributes().value(QLatin1String("attrname")).toString();
            fieldOrder.append(name);
            fieldTypes.insert(name, xml.attributes().value(QLatin1String("fieldtype")).toString());
            continue;
        }
        if (xml.name() != QLatin1String("ROW"))
            continue;
        ASSERT_LT(rowNumber, rows.size());
        const PacketRow& row = rows[rowNumber++];
        // Checked at each row because fieldOrder[f] is used below to index the binary fields and
        // the row values. It fails at the first ROW if the field list is missing or incomplete.
        ASSERT_EQ(fieldOrder.size(), binary.fields.size());
        const QString custNo = xml.attributes().value(QLatin1String("CUSTNO")).toString();
        for (qsizetype f = 0; f < fieldOrder.size(); ++f) {
            const QString& name = fieldOrder[f];
            ASSERT_EQ(binary.fields[f].name.toUpper(), name);
            // A missing attribute stands for null and an empty attribute for empty text. value()
            // returns an empty string for both, so the presence has to be asked for separately.
            const bool present = xml.attributes().hasAttribute(name);
            const QString text = xml.attributes().value(name).toString();
            const QVariant actual = row.values[f];
            SCOPED_TRACE((custNo + u' ' + name).toStdString());
            const testing::CustomerDifference* known =
                testing::customerDifference(custNo, name, present ? &text : nullptr);
            // Counted before the branches that continue, so known differences and nulls are
            // included in the total that is checked at the end.
            ++compared;
            if (known) {
                // For a listed difference the binary side must still hold exactly the listed
                // value, so the exception does not switch the check off.
                EXPECT_EQ(actual, known->binary);
                continue;
            }
            if (!present) {
                EXPECT_FALSE(actual.isValid());
                continue;
            }
            const QString type = fieldTypes.value(name);
            // The values are compared as doubles, because the same number can be spelled in more
            // than one way as text. The separator is fixed to a dot and does not depend on the
            // locale.
            if (type == QLatin1String("r8"))
                EXPECT_EQ(actual.toDouble(), textToFloat(text, u'.'));
            else if (type == QLatin1String("SQLdateTime"))
                EXPECT_EQ(actual.toDateTime(), testing::xmlPacketDateTime(text));
            else
                EXPECT_EQ(actual.toString(), text);
        }
    }
    // atEnd() also returns true after a parse error, so the loop can stop early on broken XML.
    // This check and the two counts below keep a partial comparison from passing; the full one
    // covers 55 rows of 13 fields, or 715 values.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(rowNumber, rows.size());
    EXPECT_EQ(compared, 55 * 13);
}

TEST(PacketCodecFixtures, LoadWriteLoadKeepsEverything) {
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const DataPacket first = readDataPacket(fixture(c.file));
        const QByteArray written = writeDataPacket(first);
        const DataPacket second = readDataPacket(written);
        expectSamePackets(first, second);
        // The second output is compared with the first output, not with the fixture bytes. It
        // shows that writing is stable once a packet has gone through the writer.
        EXPECT_EQ(writeDataPacket(second), written);
    }
}

TEST(PacketCodecFixtures, PacketsWithoutChangeLogAreWrittenByteForByte) {
    // These are the entries of kFixtures with no modified, inserted or deleted rows. A fixture
    // added here must have none either, as the test demands the very same bytes.
    for (const char* name : {"data-employee.cds", "data-items.cds", "data-parts.cds", "IndyDbSock-ServDb.cds",
                             "IndyDbSock-clientdb.cds", "MyBase2-mybase2.cds"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = fixture(name);
        EXPECT_EQ(writeDataPacket(readDataPacket(bytes)), bytes);
    }
}

// ---------------------------------------------------------------------------------------
// Packets built here

PacketField makeField(const char* name, PacketFieldType type, int size = 0) {
    // Precision, scale, attributes, sub-type and properties keep their defaults. Callers that need
    // them set them on the result, as the Bcd fields do.
    PacketField f;
    f.name = QLatin1String(name);
    f.type = type;
    f.size = size;
    return f;
}

// Builds a packet with 27 fields and five rows that cover the four statuses Unmodified, Inserted,
// Modified and Deleted. Later code addresses fields by number, here and in the round-trip test, so
// a new field belongs at the end of the list; one put in the middle would shift those numbers and
// the row values.
DataPacket everyTypePacket() {
    DataPacket p;
    p.fields = {
        makeField("S", PacketFieldType::String, 300),
        makeField("FS", PacketFieldType::FixedString, 5),
        makeField("WS", PacketFieldType::WideString, 10),
        makeField("FWS", PacketFieldType::FixedWideString, 4),
        makeField("M", PacketFieldType::Memo),
        makeField("WM", PacketFieldType::WideMemo),
        makeField("FM", PacketFieldType::FormattedMemo),
        makeField("B", PacketFieldType::Blob),
        makeField("G", PacketFieldType::Graphic),
        makeField("BY", PacketFieldType::Bytes, 4),
        makeField("VB", PacketFieldType::VarBytes, 6),
        makeField("I8", PacketFieldType::Int8),
        makeField("I16", PacketFieldType::Int16),
        makeField("I32", PacketFieldType::Int32),
        makeField("I64", PacketFieldType::Int64),
        makeField("U8", PacketFieldType::UInt8),
        makeField("U16", PacketFieldType::UInt16),
        makeField("U32", PacketFieldType::UInt32),
        makeField("U64", PacketFieldType::UInt64),
        makeField("AI", PacketFieldType::AutoInc),
        makeField("F", PacketFieldType::Float),
        makeField("C", PacketFieldType::Currency),
        makeField("BCD", PacketFieldType::Bcd),
        makeField("BO", PacketFieldType::Boolean),
        makeField("D", PacketFieldType::Date),
        makeField("T", PacketFieldType::Time),
        makeField("DT", PacketFieldType::DateTime),
    };
    // Field 22 is BCD. With 4 decimals it can hold both -98765.4321 from the first row and 0.0001,
    // the smallest step, from the second.
    p.fields[22].precision = 18;
    p.fields[22].scale = 4;
    p.fields[13].attributes = pfaRequired | pfaReadOnly;
    p.fields[7].subType = QStringLiteral("Ole");
    PacketProperty label;
    label.name = "DISPLAYLABEL";
    label.value = QStringLiteral("Text");
    p.fields[0].properties.append(label);
    PacketProperty decimals; // not one of a float's own properties: kept as it is
    decimals.name = "DECIMALS";
    decimals.value = 2;
    p.fields[20].properties.append(decimals);

    // Fills field S to its declared size of 300, a length that does not fit in one byte.
    const QString longText = QString(300, u'x');
    // The length is given because the data starts with a zero byte; without it the array would
    // come out empty.
    const QByteArray binary("\0\1\2\xff\0", 5);
    // Mostly the lower limits of signed types and the upper limits of unsigned ones. 0xFFFFFFFF is
    // passed as qlonglong because it does not fit in an int.
    p.rows.append({PacketRowStatus::Unmodified,
                   {longText,
                    QStringLiteral("ab"),
                    QStringLiteral("\u0103\u0219\u021b \u4e2d"),
                    QStringLiteral("wxyz"),
                    QStringLiteral("line 1\r\nline 2"),
                    QStringLiteral("\u0410\u0411"),
                    QStringLiteral("{\\rtf1}"),
                    binary,
                    QByteArray("\x89PNG"),
                    QByteArray("\1\2\3\4"),
                    QByteArray("\0\0", 2),
                    -128,
                    -32768,
                    std::numeric_limits<qint32>::min(),
                    qlonglong(std::numeric_limits<qint64>::min()),
                    255,
                    65535,
                    qlonglong(0xFFFFFFFFLL),
                    qulonglong(std::numeric_limits<quint64>::max()),
                    7,
                    -1.5e-300,
                    12345.67,
                    -98765.4321,
                    true,
                    QDate(1, 1, 1),
                    QTime(23, 59, 59, 999),
                    QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))},
                   {}});
    // The opposite ends: the upper limits of signed types, zero for unsigned ones, and empty text
    // and blobs. The empty strings are valid variants, unlike those of the null row below. The BY
    // field holds four zero bytes, its full declared size.
    p.rows.append({PacketRowStatus::Inserted,
                   {QString(),
                    QString(),
                    QString(),
                    QString(),
                    QString(),
                    QString(),
                    QString(),
                    QByteArray(),
                    QByteArray(),
                    QByteArray(4, '\0'),
                    QByteArray(),
                    127,
                    32767,
                    std::numeric_limits<qint32>::max(),
                    qlonglong(std::numeric_limits<qint64>::max()),
                    0,
                    0,
                    qlonglong(0),
                    qulonglong(0),
                    8,
                    0.0,
                    0.0,
                    0.0001,
                    false,
                    QDate(9999, 12, 31),
                    QTime(0, 0),
                    QDateTime(QDate(1, 1, 1), QTime(0, 0))},
                   {}});
    // Default-constructed variants are invalid, which means null. Field 13 is null here as well
    // although it is marked pfaRequired, so the round trip relies on the codec not enforcing that
    // flag.
    QVector<QVariant> nulls(p.fields.size());
    p.rows.append({PacketRowStatus::Unmodified, nulls, {}});
    // Takes its current values from the first row and its old values from the second, so the two
    // versions differ in every field. The edits below add a change to null in field 0.
    PacketRow modified{PacketRowStatus::Modified, p.rows[0].values, p.rows[1].values};
    modified.values[13] = 42;
    modified.values[0] = QVariant();
    p.rows.append(modified);
    PacketRow deleted{PacketRowStatus::Deleted, p.rows[1].values, {}};
    p.rows.append(deleted);

    p.lcid = 1048;
    p.indexes.append({QStringLiteral("DEFAULT_ORDER"), {QStringLiteral("I32")}, {}, {}, 0, 0});
    p.indexes.append({QStringLiteral("ByName"),
                      {QStringLiteral("S"), QStringLiteral("D")},
                      {QStringLiteral("D")},
                      {QStringLiteral("S")},
                      pioUnique | pioDescending,
                      1});
    PacketProperty user;
    user.name = "USER_VALUE";
    // The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The result
    // is 1099511627776, so the property needs a 64-bit value.
    user.value = qlonglong(1) << 40;
    p.properties.append(user);
    return p;
}

TEST(PacketCodecBuilt, EveryFieldTypeNullsAndRowStatusesRoundTrip) {
    const DataPacket p = everyTypePacket();
    const DataPacket back = readDataPacket(writeDataPacket(p));
    ASSERT_EQ(back.fields.size(), p.fields.size());
    // Fields made in code name no sub-type for most types; the packet adds the type's own.
    DataPacket expected = p;
    // Copying the sub-types makes the later comparison blind to them, so the checks that follow
    // name the expected text for fields 7, 19 and 21.
    for (qsizetype i = 0; i < expected.fields.size(); ++i)
        expected.fields[i].subType = back.fields[i].subType;
    EXPECT_EQ(back.fields[7].subType, QStringLiteral("Ole"));
    EXPECT_EQ(back.fields[21].subType, QStringLiteral("Money"));
    EXPECT_EQ(back.fields[19].subType, QStringLiteral("Autoinc"));
    EXPECT_TRUE(back.fields[13].isRequired());
    EXPECT_TRUE(back.fields[13].isReadOnly());
    EXPECT_EQ(back.properties[0].value.toLongLong(), qlonglong(1) << 40);
    // Packet properties are taken over from the result as well, so expectSamePackets cannot find a
    // difference in them. The check of USER_VALUE just above is what covers them.
    expected.properties = back.properties;
    expectSamePackets(expected, back);
}

TEST(PacketCodecBuilt, AnsiTextGoesThroughTheCodePage) {
    DataPacket p;
    p.fields = {makeField("S", PacketFieldType::String, 10), makeField("M", PacketFieldType::Memo)};
    const QString text = QStringLiteral("\u0103\u015f ok"); // a-breve, s-cedilla: Central European
    p.rows.append({PacketRowStatus::Unmodified, {text, text}, {}});
    // Declared outside the block so that the bytes outlive the first code page and can be read
    // again under the second.
    QByteArray bytes;
    {
        CodePageScope centralEurope(1250);
        bytes = writeDataPacket(p);
        // The count is 2 because the String field and the Memo field each hold the text once. In
        // Windows-1250 its first two letters become the bytes E3 and BA.
        EXPECT_EQ(bytes.count("\xe3\xba ok"), 2); // both values as Windows-1250 bytes
        const DataPacket back = readDataPacket(bytes);
        EXPECT_EQ(back.rows[0].values[0].toString(), text);
        EXPECT_EQ(back.rows[0].values[1].toString(), text);
    }
    // The block above has already restored the earlier page. The same bytes now give other
    // letters, since E3 and BA mean something else in Windows-1252: decoding follows the setting
    // at load time.
    CodePageScope westernEurope(1252);
    EXPECT_EQ(readDataPacket(bytes).rows[0].values[0].toString(), QStringLiteral("\u00e3\u00ba ok"));
}

TEST(PacketCodecBuilt, EmptyTablesRoundTrip) {
    DataPacket p;
    p.fields = {makeField("Id", PacketFieldType::Int32), makeField("Name", PacketFieldType::WideString, 40)};
    const QByteArray bytes = writeDataPacket(p);
    const DataPacket back = readDataPacket(bytes);
    EXPECT_EQ(back.fields.size(), 2);
    EXPECT_TRUE(back.rows.isEmpty());
    EXPECT_EQ(back.fields[1].size, 40);

    // A packet with no fields at all is also valid input for both the writer and the reader.
    const DataPacket none = readDataPacket(writeDataPacket(DataPacket()));
    EXPECT_TRUE(none.fields.isEmpty());
    EXPECT_TRUE(none.rows.isEmpty());
}

TEST(PacketCodecBuilt, WriterRefusesValuesThatDoNotFit) {
    struct Case {
        PacketField field;
        QVariant value;
    };
    PacketField bcd = makeField("N", PacketFieldType::Bcd);
    bcd.precision = 5;
    bcd.scale = 2;
    // Each pair puts one value into one field that cannot hold it. The Bcd field with precision 5
    // and scale 2 has room for three digits before the point, up to 999.99, so 12345.0 is too
    // large. 1.5 must be refused instead of rounded, and QDate() is a valid variant with no date
    // in it, so it must not pass as null.
    const Case cases[] = {
        {makeField("S", PacketFieldType::String, 3), QStringLiteral("four")},
        {makeField("W", PacketFieldType::WideString, 2), QStringLiteral("abc")},
        {makeField("B", PacketFieldType::Bytes, 2), QByteArray("abc")},
        {makeField("I", PacketFieldType::Int16), 40000},
        {makeField("I", PacketFieldType::Int32), QStringLiteral("not a number")},
        {makeField("U", PacketFieldType::UInt8), -1},
        {makeField("I", PacketFieldType::Int32), 1.5},
        {makeField("D", PacketFieldType::Date), QDate()},
        {makeField("DT", PacketFieldType::DateTime), QStringLiteral("yesterday")},
        {makeField("T", PacketFieldType::Time), QStringLiteral("noon")},
        {bcd, 12345.0},
        {makeField("F", PacketFieldType::Bcd), std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.name.toStdString() + " " + c.value.toString().toStdString());
        DataPacket p;
        p.fields = {c.field};
        p.rows.append({PacketRowStatus::Unmodified, {c.value}, {}});
        EXPECT_THROW(writeDataPacket(p), EDataSetError);
    }

    // No rows are needed here: an index that names a field the packet lacks is enough for the
    // writer to refuse it.
    DataPacket badIndex;
    badIndex.fields = {makeField("Id", PacketFieldType::Int32)};
    badIndex.indexes.append({QStringLiteral("PRIMARY_KEY"), {QStringLiteral("Nope")}, {}, {}, pioPrimary, 0});
    EXPECT_THROW(writeDataPacket(badIndex), EDataSetError);
}

// ---------------------------------------------------------------------------------------
// Damaged packets

TEST(PacketCodecDamaged, EveryTruncationIsRefused) {
    // The length n runs from 0 to one byte short of the full size, so even the loss of the last
    // byte has to be noticed. EXPECT_THROW accepts only EDataSetError, so another exception type
    // fails the test too.
    for (const char* name : {"data-country.cds", "DbAware-Workers.cds", "MyBase2-mybase2.cds"}) {
        const QByteArray bytes = fixture(name);
        for (qsizetype n = 0; n < bytes.size(); ++n)
            EXPECT_THROW(readDataPacket(bytes.left(n)), EDataSetError) << name << " cut at " << n;
    }
    const QByteArray built = writeDataPacket(everyTypePacket());
    for (qsizetype n = 0; n < built.size(); ++n)
        EXPECT_THROW(readDataPacket(built.left(n)), EDataSetError) << "built packet cut at " << n;
}

// Overwrites bytes in place, so the size and all later offsets stay the same as long as the patch
// ends within the data. The packet is passed by value and the caller's copy is unchanged. A patch
// with zero bytes needs a QByteArray with an explicit length, because a plain literal ends at the
// first zero.
QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

// Gives the four bytes in little-endian order on any host; 99 becomes 63 00 00 00 in hex.
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

TEST(PacketCodecDamaged, BadCountsLengthsAndLinksAreRefused) {
    const QByteArray country = fixture("data-country.cds");
    const QByteArray mybase = fixture("MyBase2-mybase2.cds");
    // data-country.cds: the change log's numbers start at 0xA0; its first record at 0x15F.
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* message;
    };
    // The offsets fit only these two fixture files. With the record count of mybase set to 2, its
    // third record is left over and must be reported as trailing data. The loop case makes record
    // 19 point to 20, then changes the link 12 bytes further on to point back to 19.
    const Case cases[] = {
        {"no signature", patched(mybase, 0, "XXXX"), "signature"},
        {"empty", QByteArray(), "signature"},
        {"huge record count", patched(mybase, 14, le32(0xFFFFFFFF)), "records"},
        {"record count too small", patched(mybase, 14, le32(2)), "follow the last record"},
        {"metadata size wrong", patched(mybase, 22, QByteArray("\x3f\x00", 2)), "header says"},
        {"string longer than the data", patched(mybase, 0x50, "\xff"), "past the end"},
        {"huge property array", patched(country, 0x9c, le32(0x40000000)), "past the end"},
        {"change log names a missing record", patched(country, 0xa0, le32(99)), "outside"},
        {"change log links a record to itself", patched(country, 0xa4, le32(19)), "itself"},
        {"change log loop", patched(patched(country, 0xa4, le32(20)), 0xb0, le32(19)), "loop"},
        {"trailing bytes", mybase + QByteArray("\0", 1), "follow the last record"},
        {"header size beyond the data", patched(mybase, 8, le32(0x7FFFFFFF)), "header size"},
        {"unknown field type", patched(mybase, 0x36, QByteArray("\x1f\x00", 2)), "unknown type"},
        {"integer of 3 bytes", patched(mybase, 0x34, QByteArray("\x03\x00", 2)), "data size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ADD_FAILURE is used instead of FAIL because it does not leave the test, so the remaining
        // cases still run. The message must have the common prefix as well as the words for its
        // own case, which shows that the right check refused the packet.
        try {
            readDataPacket(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EDataSetError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Invalid data packet"))) << e.what();
        }
    }
}

TEST(PacketCodecDamaged, ByteFlipsNeverCrash) {
    // Every single-byte change of a small packet either loads or is refused cleanly.
    const QByteArray bytes = writeDataPacket(everyTypePacket());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Two changes are tried per byte: 0x01 flips the lowest bit and 0xff flips all eight. A
        // zero byte therefore becomes 01 and then FF.
        for (const char flip : {'\x01', '\xff'}) {
            QByteArray damaged = bytes;
            damaged[i] = char(damaged[i] ^ flip);
            try {
                const DataPacket p = readDataPacket(damaged);
                // A damaged packet that still loads must also survive being written and read
                // again. EDataSetError is accepted from each of the three calls; another exception
                // would leave the loop and fail the test.
                readDataPacket(writeDataPacket(p));
            } catch (const EDataSetError&) {
            }
        }
    }
}

// Wide records that are all null take a quarter byte per field: the reader refuses to turn a few
// megabytes of them into gigabytes of cells, and still reads a wide table that holds values.
TEST(PacketCodecDamaged, WideAllNullRecordsCannotClaimMemoryFarBeyondTheirSize) {
    struct Case {
        int fields;
        int rows;
        bool withValues;
        bool accepted;
    };
    // The first case needs 2000 / 4 = 500 bytes per record, so 2000 records take about 1 MB for 4
    // million cells. The second has 600,000 cells in about 150 KB. The third stores four bytes for
    // each of its million cells, so its size is in proportion to them.
    const Case cases[] = {
        {2000, 2000, false, false}, // 4 million cells from 1 MB
        {2000, 300, false, true},   // within the allowance every packet gets
        {200, 5000, true, true},    // a million cells with their values
    };
    for (const Case& c : cases) {
        DataPacket p;
        // The buffer behind qPrintable lives until the end of the statement. That is long enough,
        // because makeField copies the name into a QString.
        for (int f = 0; f < c.fields; ++f)
            p.fields.append(makeField(qPrintable(QStringLiteral("F%1").arg(f)), PacketFieldType::Int32));
        for (int r = 0; r < c.rows; ++r) {
            PacketRow row;
            for (int f = 0; f < c.fields; ++f)
                row.values.append(c.withValues ? QVariant(r + f) : QVariant());
            p.rows.append(row);
        }
        // Written outside the checks below, so the writer must accept all three packets; only the
        // reader limits the number of cells.
        const QByteArray bytes = writeDataPacket(p);
        SCOPED_TRACE(::testing::Message()
                     << c.fields << " fields, " << c.rows << " rows, " << bytes.size() << " bytes");
        if (c.accepted)
            EXPECT_EQ(readDataPacket(bytes).rows.size(), c.rows);
        else
            EXPECT_THROW(readDataPacket(bytes), EDataSetError);
    }
}

} // namespace
} // namespace zr
