/*
 * Reads XML data packets through readXmlDataPacket and checks the DataPacket that comes out, or
 * the EDataSetError raised instead. Correct input is checked in two ways: a customer table is
 * compared cell by cell with its binary counterpart, and a hand-written packet is compared with
 * expected values, then sent through the binary writer and reader. Broken input comes from a table
 * of small documents and from a good document cut short at many places. Tests that compare two
 * lists assert equal sizes first, because the loops then use one index for both.
 */
#include "platform/Exceptions.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/dataset/PacketXml.h"
#include "platform/tests/support/PacketFixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace zr {
namespace {

// Every cell that differs between the two encodings must be listed by customerDifference with the
// binary value found here. The final count closes the other side: a listed difference that no
// longer occurs makes the total too small.
TEST(PacketXml, CustomerXmlGivesTheBinaryPacketsValues) {
    const DataPacket xml = readXmlDataPacket(testing::packetFixture("customer-xmlpacket.xml"));
    const DataPacket binary = readDataPacket(testing::packetFixture("data-customer.cds"));
    ASSERT_EQ(xml.fields.size(), binary.fields.size());
    for (qsizetype f = 0; f < xml.fields.size(); ++f) {
        // Just the binary name is uppercased, so the XML names must already be in capitals.
        EXPECT_EQ(xml.fields[f].name, binary.fields[f].name.toUpper());
        EXPECT_EQ(xml.fields[f].size, binary.fields[f].size) << xml.fields[f].name.toStdString();
    }
    EXPECT_EQ(xml.fields[0].type, PacketFieldType::Float);
    EXPECT_TRUE(xml.fields[0].isRequired());
    EXPECT_EQ(xml.fields[1].type, PacketFieldType::String);
    EXPECT_EQ(xml.fields[12].type, PacketFieldType::SqlTimeStamp);

    // The binary packet still carries deleted rows, which have no counterpart in the XML. They are
    // dropped before comparing, otherwise every row after the first deleted one would be matched
    // with the wrong partner.
    QList<PacketRow> rows;
    for (const PacketRow& row : binary.rows)
        if (row.status != PacketRowStatus::Deleted)
            rows.append(row);
    ASSERT_EQ(xml.rows.size(), rows.size());
    int differences = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // The number in field 0 is a Float, so it is turned into the plain text used as lookup
        // key: 1221.0 becomes "1221".
        const QString custNo = QString::number(xml.rows[r].values[0].toDouble());
        EXPECT_EQ(xml.rows[r].status, PacketRowStatus::Unmodified);
        for (qsizetype f = 0; f < xml.fields.size(); ++f) {
            const QVariant& fromXml = xml.rows[r].values[f];
            const QVariant& fromBinary = rows[r].values[f];
            if (fromXml == fromBinary)
                continue;
            // The trace lives until the end of this pass of the loop, so both checks below name
            // the customer and field when they fail.
            SCOPED_TRACE((custNo + u' ' + xml.fields[f].name).toStdString());
            // Not equal: the pair must be a known difference.
            const QString text = fromXml.typeId() == QMetaType::QDateTime
                                     ? fromXml.toDateTime().toString(QStringLiteral("yyyyMMdd"))
                                     : fromXml.toString();
            // A null pointer says the XML had no value at all, which is different from a pointer
            // to an empty text. Dates are looked up by eight digits, for example 20240229.
            const testing::CustomerDifference* known =
                testing::customerDifference(custNo, xml.fields[f].name, fromXml.isValid() ? &text : nullptr);
            // Fatal on purpose of the next check, which dereferences the pointer.
            ASSERT_NE(known, nullptr)
                << fromXml.toString().toStdString() << " / " << fromBinary.toString().toStdString();
            EXPECT_EQ(fromBinary, known->binary);
            ++differences;
        }
    }
    EXPECT_EQ(differences, 27 + 2); // 27 countries, one address, one date
}

// Field order matters, since the test below addresses fields by position, I1 being 0 and BL 18.
// CHANGE_LOG is read in threes: row, original row, state, with rows counted from 1. "3 1 8" makes
// the third ROW the changed form of the first, and "4 0 4" makes the fourth an insertion without
// an original. Four ROW elements therefore load as three rows, and the changed one takes the place
// of its original.
const char kEveryType[] = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="I1" fieldtype="i1"/><FIELD attrname="I2" fieldtype="i2"/>
<FIELD attrname="I4" fieldtype="i4" required="true"/>
<FIELD attrname="AI" fieldtype="i4" SUBTYPE="Autoinc" readonly="true"/>
<FIELD attrname="I8" fieldtype="i8"/><FIELD attrname="U1" fieldtype="ui1"/>
<FIELD attrname="U2" fieldtype="ui2"/><FIELD attrname="U4" fieldtype="ui4"/>
<FIELD attrname="R8" fieldtype="r8"/><FIELD attrname="CUR" fieldtype="r8" SUBTYPE="Money"/>
<FIELD attrname="BCD" fieldtype="fixed" WIDTH="10" DECIMALS="2"/>
<FIELD attrname="B" fieldtype="boolean"/><FIELD attrname="D" fieldtype="date"/>
<FIELD attrname="T" fieldtype="time"/><FIELD attrname="DT" fieldtype="dateTime"/>
<FIELD attrname="S" fieldtype="string" WIDTH="10" DISPLAYLABEL="Name"/>
<FIELD attrname="W" fieldtype="string.uni" WIDTH="20"/>
<FIELD attrname="M" fieldtype="bin.hex" SUBTYPE="Text"/>
<FIELD attrname="BL" fieldtype="bin.hex" SUBTYPE="Binary"/>
</FIELDS><PARAMS LCID="1048" DEFAULT_ORDER="3" PRIMARY_KEY="3" CHANGE_LOG="3 1 8 4 0 4" USERPARAM="x"/>
</METADATA><ROWDATA>
<ROW RowState="1" I1="-128" I2="-32768" I4="1" I8="-9223372036854775808" S="old"/>
<ROW I4="2" B="FALSE" S="" W="" M=""/>
<ROW RowState="8" I1="-128" I2="-32768" I4="1" AI="7" I8="-9223372036854775808" U1="255" U2="65535"
 U4="4294967295" R8="-1.5e-7" CUR="12.34" BCD="-123.45" B="TRUE" D="20240229" T="23:59:59999"
 DT="00010101T00:00:00000" S="new &amp; &lt;ok&gt;" W="&#x103;&#x219;&#x21b;" M="line 1&#13;&#10;line 2"
 BL="AAEC/w=="/>
<ROW RowState="4" I4="3" DT="99991231T23:59:59999"/>
</ROWDATA></DATAPACKET>)";

TEST(PacketXml, EveryFieldTypeAndTheChangeLog) {
    const DataPacket p = readXmlDataPacket(QByteArray(kEveryType));
    // Listed in the order of the FIELD elements above; a field added there needs its type at the
    // same position here and a value in the expected list below.
    const PacketFieldType types[] = {
        PacketFieldType::Int8,     PacketFieldType::Int16,      PacketFieldType::Int32,
        PacketFieldType::AutoInc,  PacketFieldType::Int64,      PacketFieldType::UInt8,
        PacketFieldType::UInt16,   PacketFieldType::UInt32,     PacketFieldType::Float,
        PacketFieldType::Currency, PacketFieldType::Bcd,        PacketFieldType::Boolean,
        PacketFieldType::Date,     PacketFieldType::Time,       PacketFieldType::DateTime,
        PacketFieldType::String,   PacketFieldType::WideString, PacketFieldType::Memo,
        PacketFieldType::Blob,
    };
    ASSERT_EQ(p.fields.size(), std::size(types));
    for (qsizetype f = 0; f < p.fields.size(); ++f)
        EXPECT_EQ(p.fields[f].type, types[f]) << p.fields[f].name.toStdString();
    EXPECT_TRUE(p.fields[2].isRequired());
    EXPECT_TRUE(p.fields[3].isReadOnly());
    EXPECT_EQ(p.fields[10].precision, 10);
    EXPECT_EQ(p.fields[10].scale, 2);
    EXPECT_EQ(p.fields[15].size, 10);
    // The WIDTH of a string.uni field is halved, so 20 gives 10, while the plain string before it
    // keeps its 10.
    EXPECT_EQ(p.fields[16].size, 10);
    // DISPLAYLABEL stays as a property of the field; WIDTH went into size and is not repeated
    // here.
    ASSERT_EQ(p.fields[15].properties.size(), 1);
    EXPECT_EQ(p.fields[15].properties[0].value.toString(), QStringLiteral("Name"));
    EXPECT_EQ(p.lcid, 1048);
    // DEFAULT_ORDER and PRIMARY_KEY give one index apiece. Both say 3, and field numbers count
    // from 1, so the field is I4 at position 2.
    ASSERT_EQ(p.indexes.size(), 2);
    EXPECT_EQ(p.indexes[1].fields, QStringList{QStringLiteral("I4")});
    // The parameters with a meaning of their own are consumed; USERPARAM is what remains.
    ASSERT_EQ(p.properties.size(), 1);
    EXPECT_EQ(p.properties[0].name, QByteArray("USERPARAM"));

    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(p.rows[0].status, PacketRowStatus::Modified);
    EXPECT_EQ(p.rows[1].status, PacketRowStatus::Unmodified);
    EXPECT_EQ(p.rows[2].status, PacketRowStatus::Inserted);
    // The old text comes from the ROW with RowState 1, which has no row of its own in the result.
    EXPECT_EQ(p.rows[0].original[15].toString(), QStringLiteral("old"));
    const QVector<QVariant>& v = p.rows[0].values;
    // Integers sit at the ends of their ranges. In the time 23:59:59999 the last group is seconds
    // and milliseconds together, 59 and 999. The line break in M is written as character
    // references, because an XML parser turns a literal one in an attribute into spaces. The
    // Base64 text AAEC/w== is the bytes 0, 1, 2, 255; the length 4 is given because the first byte
    // is zero and would end the string.
    const QVariant expected[] = {-128,
                                 -32768,
                                 1,
                                 7,
                                 qlonglong(std::numeric_limits<qint64>::min()),
                                 255,
                                 65535,
                                 qlonglong(4294967295LL),
                                 -1.5e-7,
                                 12.34,
                                 -123.45,
                                 true,
                                 QDate(2024, 2, 29),
                                 QTime(23, 59, 59, 999),
                                 QDateTime(QDate(1, 1, 1), QTime(0, 0)),
                                 QStringLiteral("new & <ok>"),
                                 QStringLiteral("\u0103\u0219\u021b"),
                                 QStringLiteral("line 1\r\nline 2"),
                                 QByteArray("\0\1\2\xff", 4)};
    for (qsizetype f = 0; f < v.size(); ++f)
        EXPECT_EQ(v[f], expected[f]) << p.fields[f].name.toStdString();
    EXPECT_EQ(p.rows[1].values[11], QVariant(false));
    // An attribute that is present but empty gives an empty string, while the missing I1 below
    // gives an invalid QVariant, which stands for null.
    EXPECT_EQ(p.rows[1].values[15], QVariant(QString()));
    EXPECT_FALSE(p.rows[1].values[0].isValid());
    EXPECT_EQ(p.rows[2].values[14], QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999))));

    // What the XML gave survives the binary form.
    const DataPacket binary = readDataPacket(writeDataPacket(p));
    ASSERT_EQ(binary.rows.size(), p.rows.size());
    for (qsizetype r = 0; r < p.rows.size(); ++r) {
        // Status and original values are compared as well, so the change log has to make the trip
        // and not just the current data.
        EXPECT_EQ(binary.rows[r].status, p.rows[r].status);
        EXPECT_EQ(binary.rows[r].values, p.rows[r].values);
        EXPECT_EQ(binary.rows[r].original, p.rows[r].original);
    }
}

// The last case nests entities: 16 characters, repeated 16 times at three levels, make 65536, and
// six of those in one attribute make 393216. The reader has to give up on such a document instead
// of expanding it.
TEST(PacketXml, MalformedPacketsAreRefused) {
    // Opens everything up to the rows, so a row case varies a single ROW. The case without the
    // tail is left unclosed and fails as XML.
    const QByteArray head = R"(<DATAPACKET Version="2.0"><METADATA><FIELDS>)"
                            R"(<FIELD attrname="N" fieldtype="i4"/><FIELD attrname="D" fieldtype="date"/>)"
                            "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    const QByteArray tail = "</ROWDATA></DATAPACKET>";
    struct Case {
        QByteArray xml;
        // A fragment the error text must contain, not the whole text.
        const char* message;
    };
    // 2147483648 is one above the largest 32-bit integer. 20230229 fails because 2023 is no leap
    // year, and 2023-01-01 because dates carry no dashes. CHANGE_LOG names row 5 in a packet
    // without rows, and PRIMARY_KEY names field 2 where there is one field.
    const Case cases[] = {
        {"not xml at all", "not XML"},
        {"<OTHER/>", "DATAPACKET"},
        {head + R"(<ROW N="1"/>)", "malformed XML"},
        {head + R"(<ROW N="x"/>)" + tail, "\"x\" is not a valid value"},
        {head + R"(<ROW N="2147483648"/>)" + tail, "not a valid value"},
        {head + R"(<ROW D="20230229"/>)" + tail, "not a valid value"},
        {head + R"(<ROW D="2023-01-01"/>)" + tail, "not a valid value"},
        {head + R"(<ROW RowState="300"/>)" + tail, "RowState"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="i3"/></FIELDS></METADATA></DATAPACKET>)",
         "unknown type"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="nested"/></FIELDS></METADATA></DATAPACKET>)",
         "not supported"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="i4"><FIELDS/></FIELD></FIELDS>)"
         "</METADATA></DATAPACKET>",
         "nested fields"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD fieldtype="i4"/></FIELDS></METADATA></DATAPACKET>)",
         "attrname"},
        {R"(<DATAPACKET><ROWDATA><ROW/></ROWDATA></DATAPACKET>)", "before the field list"},
        {R"(<DATAPACKET></DATAPACKET>)", "no METADATA"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="i4"/></FIELDS>)"
         R"(<PARAMS CHANGE_LOG="5 0 4"/></METADATA></DATAPACKET>)",
         "outside"},
        {R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="i4"/></FIELDS>)"
         R"(<PARAMS PRIMARY_KEY="2"/></METADATA></DATAPACKET>)",
         "field number 2"},
        {R"(<!DOCTYPE d [<!ENTITY a "aaaaaaaaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">)"
         R"(<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">)"
         R"(<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">]>)"
         R"(<DATAPACKET><METADATA><FIELDS><FIELD attrname="A" fieldtype="string" X="&d;&d;&d;&d;&d;&d;"/>)"
         R"(</FIELDS></METADATA></DATAPACKET>)",
         "malformed XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml.toStdString());
        try {
            readXmlDataPacket(c.xml);
            // Reached when the reader returns normally. An exception of another type is not caught
            // here and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const EDataSetError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.what();
        }
    }
}

// Cuts at 0, 37, 74 bytes and so on, starting with an empty document and always stopping short of
// the full length.
TEST(PacketXml, TruncatedDocumentsAreRefused) {
    const QByteArray xml = testing::packetFixture("customer-xmlpacket.xml");
    for (qsizetype n = 0; n < xml.size(); n += 37)
        EXPECT_THROW(readXmlDataPacket(xml.left(n)), EDataSetError) << "cut at " << n;
}

} // namespace
} // namespace zr
