/*
 * Holds a table in memory column by column and converts values between typed cells, text and
 * QVariant. Input passes through textToCell or variantToCell, which check it against the field
 * definition, and the resulting cells go into the columns through appendRow or writeRow. A row is
 * an index shared by the columns and by seq, status and live, so these must grow and shrink
 * together. Natural order comes from seq, not from the row index. Unique keys are hash maps that
 * appendRow and writeRow leave alone: call uniqueRemove before a row's key cells change and
 * uniqueAdd once the new values are in place.
 */
#include "platform/dataset/DataStore.h"

#include "platform/AsciiText.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace zr {

// ---- Column ---------------------------------------------------------------------------------

namespace {

// Calls AFn with the column's value vector (the one its kind uses).
template <typename Fn> decltype(auto) withValues(Column& c, Fn&& AFn) {
    switch (c.kind) {
    case StorageKind::Int:
        return AFn(c.ints);
    case StorageKind::Float:
        return AFn(c.floats);
    case StorageKind::Text:
        return AFn(c.texts);
    case StorageKind::Bytes:
        break;
    }
    return AFn(c.bytes);
}

// A column that has held only nulls keeps no values: it gets them, all empty, with its first value.
template <typename T> void giveValues(std::vector<T>& AValues, size_t ARows, size_t ACapacity) {
    // Values that exist already are left alone, so set can call this on each write. The capacity
    // passed in is that of the null flags, so space asked for through reserve while the column had
    // no values is claimed here, in one allocation.
    if (!AValues.empty() || ARows == 0)
        return;
    AValues.reserve(std::max(ARows, ACapacity));
    AValues.resize(ARows);
}

} // namespace

// Only the vector of the column's own kind gets filled, so one non-empty vector means the column
// has stored a value since it was last empty.
bool Column::hasValues() const {
    return !ints.empty() || !floats.empty() || !texts.empty() || !bytes.empty();
}

Cell Column::get(int row) const {
    const auto r = static_cast<size_t>(row);
    Cell c;
    c.null = nulls[r];
    // A null must return before the value vectors are indexed, because a column of nulls has empty
    // ones.
    if (c.null)
        return c;
    switch (kind) {
    case StorageKind::Int:
        c.i = ints[r];
        break;
    case StorageKind::Float:
        c.f = floats[r];
        break;
    case StorageKind::Text:
        c.s = texts[r];
        break;
    case StorageKind::Bytes:
        c.b = bytes[r];
        break;
    }
    return c;
}

void Column::set(int row, const Cell& c) {
    const auto r = static_cast<size_t>(row);
    nulls[r] = c.null;
    // Writing a null to a column without values needs the flag alone. Once values exist, a null
    // also overwrites the old value with an empty one, so a replaced text or byte array does not
    // linger behind the flag.
    if (c.null && !hasValues())
        return;
    const size_t rows = nulls.size();
    const size_t capacity = nulls.capacity();
    switch (kind) {
    case StorageKind::Int:
        giveValues(ints, rows, capacity);
        ints[r] = c.null ? 0 : c.i;
        break;
    case StorageKind::Float:
        giveValues(floats, rows, capacity);
        floats[r] = c.null ? 0.0 : c.f;
        break;
    case StorageKind::Text:
        giveValues(texts, rows, capacity);
        texts[r] = c.null ? QString() : c.s;
        break;
    case StorageKind::Bytes:
        giveValues(bytes, rows, capacity);
        bytes[r] = c.null ? QByteArray() : c.b;
        break;
    }
}

// The null flag goes in first because set takes the row count from nulls. Example: after three
// nulls, appending 7 makes nulls 4 long; set then creates four zeros in ints and stores 7 at index
// 3. If values exist already, their vector is lengthened to match before set writes to it.
void Column::append(const Cell& c) {
    nulls.push_back(c.null);
    if (hasValues())
        withValues(*this, [this](auto& v) { v.resize(nulls.size()); });
    else if (c.null)
        return; // the nulls of a column without values cost their bit only
    set(static_cast<int>(nulls.size() - 1), c);
}

void Column::reserve(size_t n) {
    nulls.reserve(n);
    // For a column that holds only nulls no value space is reserved yet; giveValues later picks up
    // the capacity from nulls.
    if (hasValues())
        withValues(*this, [n](auto& v) { v.reserve(n); });
}

void Column::clear() {
    ints.clear();
    floats.clear();
    texts.clear();
    bytes.clear();
    nulls.clear();
}

// ---- Conversions ----------------------------------------------------------------------------

static QString fieldLabel(const FieldDef& def) {
    return QStringLiteral("'%1'").arg(def.Name);
}

static QString dateText(const QDate& d) {
    return d.toString(RegionalSettings::current().shortDateFormat);
}

static QString timeText(const QTime& t) {
    return t.toString(RegionalSettings::current().longTimeFormat);
}

static QString dateTimeText(const QDateTime& dt) {
    // Midnight is shown as the date alone. parseDateTimeText reads a date without a time as
    // midnight, so the shortened text still denotes the same moment.
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dateText(dt.date());
    return dateText(dt.date()) + u' ' + timeText(dt.time());
}

// The date kinds and Boolean share integer storage with the numbers, so they are picked out by
// field type first; what is left is decided by storage kind. The cast to int relies on
// checkedInteger having limited the small integer kinds when the cell was made.
QVariant cellToVariant(FieldType type, const Cell& c) {
    if (c.null)
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return QVariant(static_cast<int>(c.i));
    case FieldType::LargeInt:
        return QVariant(static_cast<qlonglong>(c.i));
    case FieldType::Boolean:
        return QVariant(c.i != 0);
    case FieldType::Date:
        return QVariant(QDate::fromJulianDay(c.i));
    case FieldType::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.i)));
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return QVariant(decodeDateTime(c.i));
    default:
        break;
    }
    switch (storageKindOf(type)) {
    case StorageKind::Float:
        return QVariant(c.f);
    case StorageKind::Bytes:
        return QVariant(c.b);
    default:
        return QVariant(c.s);
    }
}

// Numbers and dates follow the current regional settings, so the text is meant for display and
// typing and can differ between settings. A null and an empty text both give an empty string here.
QString cellToText(FieldType type, const Cell& c) {
    if (c.null)
        return QString();
    switch (type) {
    case FieldType::Boolean:
        return c.i != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return dateText(QDate::fromJulianDay(c.i));
    case FieldType::Time:
        return timeText(QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.i)));
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return dateTimeText(decodeDateTime(c.i));
    default:
        break;
    }
    switch (storageKindOf(type)) {
    case StorageKind::Int:
        return QString::number(c.i);
    case StorageKind::Float:
        return floatToText(c.f, RegionalSettings::current().decimalSeparator);
    case StorageKind::Bytes:
        // Bytes map one to one onto the characters 0..255, so the text reads back unchanged.
        return QString::fromLatin1(c.b);
    case StorageKind::Text:
        break;
    }
    return c.s;
}

static QString relaxDateFormat(QString fmt) {
    // Single letters accept one or two digits, as typed dates often have.
    fmt.replace(QLatin1String("dd"), QLatin1String("d"));
    // Example: "dd.MM.yyyy" becomes "d.M.yyyy", which accepts both "5.3.2024" and "05.03.2024".
    fmt.replace(QLatin1String("MM"), QLatin1String("M"));
    return fmt;
}

// The fixed formats are tried before the regional one, so "9:05" reads as 09:05 under any
// settings. The result is empty for blank text or when no format matches the whole text.
std::optional<QTime> parseTimeText(QStringView text) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    static const char* const formats[] = {"h:mm:ss.zzz", "h:mm:ss", "h:mm"};
    for (const char* f : formats) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid())
            return tm;
    }
    const QTime tm = QTime::fromString(t, RegionalSettings::current().longTimeFormat);
    if (tm.isValid())
        return tm;
    return std::nullopt;
}

std::optional<QDateTime> parseDateTimeText(QStringView text) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty() || t.size() > 64)
        return std::nullopt;
    QString datePart = t;
    QString timePart;
    qsizetype split = t.indexOf(u' ');
    // Without a space, the ISO form "2024-03-05T10:30" is recognised by its dash at index 4 and
    // its T at index 10. The size test comes first so that both indexes exist.
    if (split < 0 && t.size() > 10 && t.at(10) == u'T' && t.at(4) == u'-')
        split = 10;
    if (split > 0) {
        datePart = t.left(split);
        timePart = t.mid(split + 1).trimmed();
    }
    // ISO dates are tried before the regional format, so they read the same under any settings.
    QDate d = QDate::fromString(datePart, QLatin1String("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(datePart, relaxDateFormat(RegionalSettings::current().shortDateFormat));
    if (!d.isValid())
        return std::nullopt;
    QTime tm(0, 0);
    if (!timePart.isEmpty()) {
        const auto parsed = parseTimeText(timePart);
        // A time part that cannot be read rejects the whole text instead of silently becoming
        // midnight.
        if (!parsed)
            return std::nullopt;
        tm = *parsed;
    }
    return wallClockDateTime(d, tm);
}

// Types without a case here, such as LargeInt, keep the full 64-bit range. Example: 70000 for a
// Word field exceeds 65535 and throws ERangeError, while an Integer field takes it.
static qint64 checkedInteger(const FieldDef& def, qint64 v) {
    qint64 lo = std::numeric_limits<qint64>::min();
    qint64 hi = std::numeric_limits<qint64>::max();
    switch (def.DataType) {
    case FieldType::SmallInt:
        lo = -32768;
        hi = 32767;
        break;
    case FieldType::Word:
        lo = 0;
        hi = 65535;
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        lo = std::numeric_limits<int>::min();
        hi = std::numeric_limits<int>::max();
        break;
    default:
        break;
    }
    if (v < lo || v > hi)
        throw ERangeError(
            QStringLiteral("%1 is not a valid value for field %2. The allowed range is %3 to %4")
                .arg(v)
                .arg(fieldLabel(def))
                .arg(lo)
                .arg(hi));
    return v;
}

static qint64 roundToInteger(const FieldDef& def, double v) {
    // Half-way values go to the even neighbour, as the platform's rounding did.
    const double r = std::nearbyint(v);
    // The bounds lie just inside the 64-bit range, since casting a double beyond it is undefined.
    // NaN would slip through both comparisons, so isfinite has to catch it. Example: 2.5 rounds to
    // 2 and 3.5 to 4.
    if (!std::isfinite(r) || r < -9.2e18 || r > 9.2e18)
        throw ERangeError(QStringLiteral("%1 is not a valid value for field %2").arg(v).arg(fieldLabel(def)));
    return static_cast<qint64>(r);
}

static std::optional<bool> readBoolText(QStringView t) {
    t = t.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"t", Qt::CaseInsensitive) == 0 ||
        t == u"1")
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t.compare(u"f", Qt::CaseInsensitive) == 0 ||
        t == u"0")
        return false;
    return std::nullopt;
}

// Only the text types with a declared length are cut; memos pass through whole, and a Size of 0
// means no limit. The cut is silent: with Size 3, "abcdef" is stored as "abc".
static QString truncated(const FieldDef& def, QString s) {
    switch (def.DataType) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Guid:
        if (def.Size > 0 && s.size() > def.Size)
            s.truncate(def.Size);
        break;
    default:
        break;
    }
    return s;
}

// A Time field first tries the text as a bare time and then as a full date-time, of which it keeps
// the time part. A Date field drops any time part, but that part must still be readable.
static std::optional<qint64> dateCodeFromText(FieldType type, QStringView text) {
    if (type == FieldType::Time) {
        if (auto tm = parseTimeText(text))
            return tm->msecsSinceStartOfDay();
        if (auto dt = parseDateTimeText(text))
            return dt->time().msecsSinceStartOfDay();
        return std::nullopt;
    }
    auto dt = parseDateTimeText(text);
    if (!dt)
        return std::nullopt;
    if (type == FieldType::Date)
        return dt->date().toJulianDay();
    return encodeDateTime(*dt);
}

static qint64 dateCodeFromDateTime(FieldType type, const QDateTime& dt) {
    if (type == FieldType::Date)
        return dt.date().toJulianDay();
    if (type == FieldType::Time)
        return dt.time().msecsSinceStartOfDay();
    return encodeDateTime(dt);
}

// Text and byte fields are handled before the blank check, so an empty string stays an empty value
// there, whereas blank text becomes null in numeric, Boolean and date fields. Unreadable text
// throws EConvertError, and an integer outside the field's range throws ERangeError.
Cell textToCell(const FieldDef& def, QStringView text) {
    const auto fail = [&]() -> EConvertError {
        return EConvertError(
            QStringLiteral("'%1' is not a valid value for field %2").arg(text.toString(), fieldLabel(def)));
    };
    switch (storageKindOf(def.DataType)) {
    case StorageKind::Text:
        return Cell::ofText(truncated(def, text.toString()));
    case StorageKind::Bytes:
        // Latin-1 mirrors cellToText, which shows each byte as one character.
        return Cell::ofBytes(text.toString().toLatin1());
    case StorageKind::Float: {
        if (text.trimmed().isEmpty())
            return Cell();
        const auto v = readFloat(text.trimmed(), RegionalSettings::current().decimalSeparator);
        if (!v)
            throw fail();
        return Cell::ofFloat(*v);
    }
    case StorageKind::Int:
        break;
    }
    if (text.trimmed().isEmpty())
        return Cell();
    if (def.DataType == FieldType::Boolean) {
        const auto b = readBoolText(text);
        if (!b)
            throw fail();
        return Cell::ofInt(*b ? 1 : 0);
    }
    if (isDateType(def.DataType)) {
        const auto code = dateCodeFromText(def.DataType, text);
        if (!code)
            throw fail();
        return Cell::ofInt(*code);
    }
    const auto v = readInt64(text.trimmed());
    if (!v)
        throw fail();
    return Cell::ofInt(checkedInteger(def, *v));
}

// Picks a direct conversion when the variant's type suits the field and otherwise goes through
// text, so that textToCell applies the same parsing and errors as for typed input. An invalid or
// null variant gives a null cell.
Cell variantToCell(const FieldDef& def, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return Cell();
    const int t = v.typeId();
    const StorageKind kind = storageKindOf(def.DataType);
    const bool isString = t == QMetaType::QString || t == QMetaType::QChar;
    const bool isInteger = t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong ||
                           t == QMetaType::Short || t == QMetaType::UShort || t == QMetaType::Char ||
                           t == QMetaType::SChar || t == QMetaType::UChar || t == QMetaType::Long;
    // Unsigned 64-bit values are kept apart from the other integers because those above the signed
    // maximum would turn negative in toLongLong.
    const bool isUnsigned64 = t == QMetaType::ULongLong || t == QMetaType::ULong;
    const bool isReal = t == QMetaType::Double || t == QMetaType::Float;
    const bool isBool = t == QMetaType::Bool;
    const bool isDate = t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;

    auto asDateTime = [&]() {
        if (t == QMetaType::QDate)
            return wallClockDateTime(v.toDate(), QTime(0, 0));
        // A bare time carries no date, so it is placed on a fixed day; a Date field given a QTime
        // therefore stores that day.
        if (t == QMetaType::QTime)
            return wallClockDateTime(QDate(1899, 12, 30), v.toTime());
        return wallClockDateTime(v.toDateTime());
    };
    auto textOf = [&]() -> QString {
        if (isString)
            return v.toString();
        if (t == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        if (isBool)
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        if (isInteger)
            return QString::number(v.toLongLong());
        if (isUnsigned64)
            return QString::number(v.toULongLong());
        if (isReal)
            return floatToText(v.toDouble(), RegionalSettings::current().decimalSeparator);
        if (t == QMetaType::QDate)
            return dateText(v.toDate());
        if (t == QMetaType::QTime)
            return timeText(v.toTime());
        if (t == QMetaType::QDateTime)
            return dateTimeText(v.toDateTime());
        return v.toString();
    };

    switch (kind) {
    case StorageKind::Text:
        return Cell::ofText(truncated(def, textOf()));
    case StorageKind::Bytes:
        // A byte array goes into a byte field untouched. For other fields textOf reads it as
        // UTF-8.
        if (t == QMetaType::QByteArray)
            return Cell::ofBytes(v.toByteArray());
        return textToCell(def, textOf());
    case StorageKind::Float:
        if (isReal || isInteger)
            return Cell::ofFloat(v.toDouble());
        if (isUnsigned64)
            return Cell::ofFloat(static_cast<double>(v.toULongLong()));
        if (isBool)
            return Cell::ofFloat(v.toBool() ? 1.0 : 0.0);
        if (isDate)
            return Cell::ofFloat(dateTimeToDayCount(asDateTime()));
        return textToCell(def, textOf());
    case StorageKind::Int:
        break;
    }
    if (def.DataType == FieldType::Boolean) {
        if (isBool)
            return Cell::ofInt(v.toBool() ? 1 : 0);
        if (isInteger || isUnsigned64)
            return Cell::ofInt(v.toLongLong() != 0 ? 1 : 0);
        if (isReal)
            return Cell::ofInt(v.toDouble() != 0.0 ? 1 : 0);
        return textToCell(def, textOf());
    }
    if (isDateType(def.DataType)) {
        if (isDate) {
            const QDateTime dt = asDateTime();
            // An invalid date counts as no value and gives null instead of an error. Bare times
            // are exempt because asDateTime supplies their date.
            if (!dt.date().isValid() && t != QMetaType::QTime)
                return Cell();
            return Cell::ofInt(dateCodeFromDateTime(def.DataType, dt));
        }
        // Plain numbers given to a date field are read as day counts, with the fraction as the
        // time of day, and then reduced to the field's own code.
        if (isReal || isInteger) {
            const QDateTime dt = dayCountToDateTime(v.toDouble());
            if (!dt.isValid())
                throw ERangeError(QStringLiteral("%1 is not a valid date for field %2")
                                      .arg(v.toDouble())
                                      .arg(fieldLabel(def)));
            return Cell::ofInt(dateCodeFromDateTime(def.DataType, dt));
        }
        return textToCell(def, textOf());
    }
    if (isInteger)
        return Cell::ofInt(checkedInteger(def, v.toLongLong()));
    if (isUnsigned64) {
        const qulonglong u = v.toULongLong();
        // The test must precede the cast to a signed type; afterwards a huge value would look like
        // a negative one and could pass the range check of a 64-bit field.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            throw ERangeError(
                QStringLiteral("%1 is not a valid value for field %2").arg(u).arg(fieldLabel(def)));
        return Cell::ofInt(checkedInteger(def, static_cast<qint64>(u)));
    }
    // Rounding happens before the range check, so 32767.4 fits a SmallInt field as 32767 while
    // 32767.6 becomes 32768 and throws.
    if (isReal)
        return Cell::ofInt(checkedInteger(def, roundToInteger(def, v.toDouble())));
    if (isBool)
        return Cell::ofInt(v.toBool() ? 1 : 0);
    return textToCell(def, textOf());
}

// Folds one UTF-16 unit to one unit, so folding never changes a text's length; textStartsWith
// depends on that when it cuts by prefix length. compareText and hashCell must both use this
// function, or texts that compare equal could hash differently.
char16_t foldTextUnit(char16_t c) {
    if (c < 0x80)
        return asciiLower(c);
    return QChar::toCaseFolded(c);
}

int compareText(QStringView a, QStringView b, bool caseInsensitive) {
    if (!caseInsensitive) {
        const int r = a.compare(b, Qt::CaseSensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = foldTextUnit(a[i].unicode());
        const char16_t y = foldTextUnit(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When the common part is equal, the shorter text sorts first: "ab" comes before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool textStartsWith(QStringView text, QStringView prefix, bool caseInsensitive) {
    if (prefix.size() > text.size())
        return false;
    return compareText(text.left(prefix.size()), prefix, caseInsensitive) == 0;
}

// Nulls sort before all values and equal each other. Unique keys use this same comparison, so two
// rows whose key fields are all null are in conflict.
int compareCells(StorageKind kind, const Cell& a, const Cell& b, bool caseInsensitive) {
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? -1 : 1);
    switch (kind) {
    case StorageKind::Int:
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    case StorageKind::Float:
        return compareFloat(a.f, b.f);
    case StorageKind::Text:
        return compareText(a.s, b.s, caseInsensitive);
    case StorageKind::Bytes: {
        const int r = a.b.compare(b.b);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
    return 0;
}

// ---- DataStore ------------------------------------------------------------------------------

DataStore::DataStore(const FieldDefList& defs) {
    columns.reserve(static_cast<size_t>(defs.Count()));
    for (const FieldDef& def : defs) {
        Column c;
        c.def = def;
        c.kind = storageKindOf(def.DataType);
        columns.push_back(std::move(c));
        const QString key = foldFieldName(def.Name);
        // With duplicate names the first column keeps the name; later ones can be reached only by
        // index.
        if (!m_nameIndex.contains(key))
            m_nameIndex.insert(key, static_cast<int>(columns.size()) - 1);
    }
}

int DataStore::columnIndex(QStringView name) const {
    return m_nameIndex.value(foldFieldName(name), -1);
}

std::vector<Cell> DataStore::rowCells(int row) const {
    std::vector<Cell> cells;
    cells.reserve(columns.size());
    for (const Column& c : columns)
        cells.push_back(c.get(row));
    return cells;
}

// Cells missing at the end of the list become nulls, so the columns stay equally long. The new
// row's index is returned.
int DataStore::appendRow(const std::vector<Cell>& cells, qint64 seqValue, RecordStatus st) {
    for (size_t c = 0; c < columns.size(); ++c)
        columns[c].append(c < cells.size() ? cells[c] : Cell());
    // Row order and natural order agree only while seq keeps rising. Example: appending seq 512
    // after 1024 clears the flag, and seqBefore must then sort when it builds the order.
    if (!seq.empty() && seqValue <= seq.back())
        seqFollowsRowId = false;
    seq.push_back(seqValue);
    // naturalLess reads seq for the new row, so the insertion has to follow the push_back above.
    // Before the order has been built there is nothing to maintain.
    if (m_naturalBuilt) {
        const int row = static_cast<int>(seq.size()) - 1;
        m_natural.insert(row, [this](int a, int b) { return naturalLess(a, b); });
    }
    status.push_back(st);
    live.push_back(1);
    return static_cast<int>(seq.size()) - 1;
}

void DataStore::writeRow(int row, const std::vector<Cell>& cells) {
    // Columns beyond the end of the list keep their present values, unlike in appendRow.
    for (size_t c = 0; c < columns.size() && c < cells.size(); ++c)
        columns[c].set(row, cells[c]);
}

qint64 DataStore::seqForAppend() {
    const qint64 s = nextSeq;
    // The gap of 1024 leaves room for inserted rows: halving it for repeated insertions before the
    // same row works ten times before renumbering is needed.
    nextSeq += 1024;
    return s;
}

// Equal seq values fall back to the row index, which makes the order strict, so a search in the
// sorted view can find one exact row.
bool DataStore::naturalLess(int a, int b) const {
    const qint64 sa = seq[static_cast<size_t>(a)];
    const qint64 sb = seq[static_cast<size_t>(b)];
    return sa != sb ? sa < sb : a < b;
}

// Returns a seq that sorts directly before the given row. Between rows at 1024 and 2048 it gives
// 1536. At the front it steps 1024 below the first row, so seq values can be negative. The sorted
// order is built on first use, so tables that are only appended to don't pay for it.
qint64 DataStore::seqBefore(int before) {
    if (!m_naturalBuilt) {
        std::vector<int> order(seq.size());
        std::iota(order.begin(), order.end(), 0);
        if (!seqFollowsRowId)
            std::sort(order.begin(), order.end(), [this](int a, int b) { return naturalLess(a, b); });
        m_natural.assign(std::move(order));
        m_naturalBuilt = true;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const qint64 target = seq[static_cast<size_t>(before)];
        const size_t p = m_natural.find(before, [this](int a, int b) { return naturalLess(a, b); });
        if (p == SortedView::npos)
            throw EDataSetError(QStringLiteral("The order of the records is not consistent"));
        if (p == 0)
            return target - 1024;
        const qint64 prev = seq[static_cast<size_t>(m_natural.at(p - 1))];
        if (target - prev >= 2)
            return prev + (target - prev) / 2;
        // No integer is left between the neighbours, so all rows are spread out again and the
        // second pass finds a gap of 1024. The target must be read again on that pass because its
        // seq has changed.
        renumberSeq();
    }
    return seq[static_cast<size_t>(before)] - 1;
}

// The stable sort over ascending row indexes breaks ties as naturalLess does, so the rows keep
// their order and m_natural stays valid. Dead rows are numbered too. Any seq value a caller read
// earlier is out of date afterwards.
void DataStore::renumberSeq() {
    std::vector<int> order(seq.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return seq[static_cast<size_t>(a)] < seq[static_cast<size_t>(b)];
    });
    qint64 s = 0;
    for (int r : order) {
        seq[static_cast<size_t>(r)] = s;
        s += 1024;
    }
    nextSeq = s;
}

void DataStore::noteAutoInc(qint64 value) {
    if (value >= nextAutoInc)
        nextAutoInc = value + 1;
}

// Drops the rows with their change log but keeps columns, index definitions and nextAutoInc, so
// automatic numbers go on from where they were. The epoch rises here and in compact, where
// existing row indexes lose their meaning.
void DataStore::clearRows() {
    for (Column& c : columns)
        c.clear();
    seq.clear();
    status.clear();
    live.clear();
    originals.clear();
    changeLog.clear();
    seqFollowsRowId = true;
    m_natural.clear();
    m_naturalBuilt = false;
    nextSeq = 0;
    deadRows = 0;
    ++epoch;
    for (UniqueKey& u : uniques)
        u.rows.clear();
}

// The match is exact: same order, same attributes, and names that agree even in case, which is
// stricter than the lookup in columnIndex.
bool DataStore::hasFields(const FieldDefList& defs) const {
    if (defs.Count() != columnCount())
        return false;
    for (size_t i = 0; i < columns.size(); ++i) {
        const FieldDef& a = columns[i].def;
        const FieldDef& b = defs[static_cast<int>(i)];
        if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size || a.Precision != b.Precision ||
            a.Required != b.Required || a.ReadOnly != b.ReadOnly || a.Hidden != b.Hidden)
            return false;
    }
    return true;
}

void DataStore::resetToEmpty() {
    clearRows();
    indexDefs.clear();
    uniques.clear();
    cursors.clear();
    logChanges = true;
    nextAutoInc = 1;
    dirtySinceSave = false;
    packetFields.clear();
    packetProperties.clear();
    lcid = 0;
}

// Cells that compareCells treats as equal must hash alike, or uniqueConflict would look in the
// wrong bucket. That is why nulls share one hash and why text compared without case is folded unit
// by unit.
static size_t hashCell(StorageKind kind, const Cell& c, bool caseIns) {
    if (c.null)
        return 0x9e3779b97f4a7c15ULL;
    switch (kind) {
    case StorageKind::Int:
        return std::hash<qint64>()(c.i);
    case StorageKind::Float:
        // Values that compare equal hash alike: both zeros, every NaN.
        if (std::isnan(c.f))
            return 0x7ff8000000000000ULL;
        return std::hash<double>()(c.f == 0.0 ? 0.0 : c.f);
    case StorageKind::Bytes:
        return qHash(c.b);
    case StorageKind::Text:
        break;
    }
    if (!caseIns)
        return qHash(c.s);
    size_t h = 1469598103934665603ULL;
    for (QChar ch : c.s)
        h = (h ^ foldTextUnit(ch.unicode())) * 1099511628211ULL;
    return h;
}

// Combines the key's hashes in the same column order and with the same formula as hashRowKey; the
// two must change together. The cells are indexed by table column, so the list has to reach as far
// as the highest key column.
static size_t hashKey(const DataStore& s, const UniqueKey& u, const std::vector<Cell>& cells) {
    size_t h = 0;
    for (size_t k = 0; k < u.cols.size(); ++k) {
        const auto col = static_cast<size_t>(u.cols[k]);
        h = h * 31 + hashCell(s.columns[col].kind, cells[col], u.caseIns[k] != 0);
    }
    return h;
}

static size_t hashRowKey(const DataStore& s, const UniqueKey& u, int row) {
    size_t h = 0;
    for (size_t k = 0; k < u.cols.size(); ++k) {
        const auto col = static_cast<size_t>(u.cols[k]);
        h = h * 31 + hashCell(s.columns[col].kind, s.columns[col].get(row), u.caseIns[k] != 0);
    }
    return h;
}

// Rebuilds the keys from indexDefs and returns false if visible rows already share a key. Such
// rows are still all entered in the map. An index that names an unknown field gets no key at all.
bool DataStore::rebuildUniques() {
    uniques.clear();
    bool clean = true;
    for (const IndexDef& def : indexDefs) {
        if (!(def.Options & (ixPrimary | ixUnique)))
            continue;
        UniqueKey u;
        u.indexName = def.Name;
        const QStringList ci = splitFieldNames(def.CaseInsFields);
        bool known = true;
        for (const QString& name : splitFieldNames(def.Fields)) {
            const int col = columnIndex(name);
            if (col < 0) {
                known = false;
                break;
            }
            u.cols.push_back(col);
            const bool listed =
                std::any_of(ci.begin(), ci.end(), [&](const QString& n) { return sameFieldName(n, name); });
            // A field ignores case if the whole index does or if the field is listed in
            // CaseInsFields.
            u.caseIns.push_back((def.Options & ixCaseInsensitive) || listed ? 1 : 0);
        }
        if (!known || u.cols.empty())
            continue;
        u.rows.reserve(seq.size());
        for (int r = 0; r < rowCount(); ++r) {
            if (!visible(r))
                continue;
            // The check runs before the row is entered, so each row is compared with the earlier
            // ones. After the first duplicate the result is settled and further checks are
            // skipped.
            if (clean && uniqueConflict(u, rowCells(r), r) >= 0)
                clean = false;
            u.rows.emplace(hashRowKey(*this, u, r), r);
        }
        uniques.push_back(std::move(u));
    }
    return clean;
}

// Returns a visible row with the same key, or -1. Passing the edited row as self keeps it from
// clashing with its own entry. An equal hash only nominates a row; the cells decide.
int DataStore::uniqueConflict(const UniqueKey& u, const std::vector<Cell>& cells, int self) const {
    const auto range = u.rows.equal_range(hashKey(*this, u, cells));
    for (auto it = range.first; it != range.second; ++it) {
        const int row = it->second;
        if (row == self || !visible(row))
            continue;
        bool same = true;
        for (size_t k = 0; k < u.cols.size() && same; ++k) {
            const auto col = static_cast<size_t>(u.cols[k]);
            same = compareCells(columns[col].kind, columns[col].get(row), cells[col], u.caseIns[k] != 0) == 0;
        }
        if (same)
            return row;
    }
    return -1;
}

void DataStore::uniqueAdd(int row) {
    for (UniqueKey& u : uniques)
        u.rows.emplace(hashRowKey(*this, u, row), row);
}

// Finds the entry by hashing the cells the row holds now. If writeRow has already changed them,
// the search goes to another hash and the old entry stays.
void DataStore::uniqueRemove(int row) {
    for (UniqueKey& u : uniques) {
        const auto range = u.rows.equal_range(hashRowKey(*this, u, row));
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == row) {
                u.rows.erase(it);
                break;
            }
        }
    }
}

// The row keeps its slot and values until compact, so other row indexes stay valid. The flag test
// makes a second call harmless to the deadRows count.
void DataStore::markDead(int row) {
    auto& flag = live[static_cast<size_t>(row)];
    if (flag) {
        flag = 0;
        ++deadRows;
    }
    originals.erase(row);
}

template <typename T> static void compactVector(std::vector<T>& v, const std::vector<int>& map, size_t kept) {
    if (v.empty())
        return;
    // New indexes never exceed old ones, so moving forwards in place cannot overwrite an element
    // still to be read. Elements that stay put are skipped, since moving a text onto itself could
    // lose it.
    for (size_t r = 0; r < map.size(); ++r)
        if (map[r] >= 0 && static_cast<size_t>(map[r]) != r)
            v[static_cast<size_t>(map[r])] = std::move(v[r]);
    v.resize(kept);
}

// Removes dead rows and returns a map from old to new indexes, with -1 for removed rows, so
// callers can translate those they hold. With live flags 1, 0, 1, 1 the map is 0, -1, 1, 2 and
// three rows remain.
std::vector<int> DataStore::compact() {
    std::vector<int> map(seq.size(), -1);
    int kept = 0;
    for (size_t r = 0; r < seq.size(); ++r)
        if (live[r])
            map[r] = kept++;
    const auto n = static_cast<size_t>(kept);
    for (Column& c : columns) {
        compactVector(c.ints, map, c.ints.empty() ? 0 : n);
        compactVector(c.floats, map, c.floats.empty() ? 0 : n);
        compactVector(c.texts, map, c.texts.empty() ? 0 : n);
        compactVector(c.bytes, map, c.bytes.empty() ? 0 : n);
        compactVector(c.nulls, map, n);
    }
    compactVector(seq, map, n);
    if (m_naturalBuilt)
        m_natural.remap(map);
    compactVector(status, map, n);
    compactVector(live, map, n);
    std::unordered_map<int, std::vector<Cell>> moved;
    for (auto& [row, cells] : originals)
        if (map[static_cast<size_t>(row)] >= 0)
            moved.emplace(map[static_cast<size_t>(row)], std::move(cells));
    originals = std::move(moved);
    // Log entries are kept even when their row is gone; they then carry -1, as do entries whose
    // index was out of range.
    for (ChangeEntry& e : changeLog)
        e.row = e.row >= 0 && static_cast<size_t>(e.row) < map.size() ? map[static_cast<size_t>(e.row)] : -1;
    deadRows = 0;
    ++epoch;
    // The key maps hold row indexes, so they are rebuilt once the columns and flags are in their
    // new places.
    rebuildUniques();
    return map;
}

void DataStore::reserve(size_t n) {
    for (Column& c : columns)
        c.reserve(n);
    seq.reserve(n);
    status.reserve(n);
    live.reserve(n);
}

} // namespace zr
