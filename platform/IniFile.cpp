/*
 * Parses ini text into an ordered list of sections, answers and changes it in memory, and writes
 * it back as a whole. Loading runs from size-limited raw bytes through decoding and line splitting
 * into SetStrings; saving runs from GetStrings to UTF-8 bytes and a save that replaces the file.
 * The typed readers and writers rest on findKey and WriteString, so they share one lookup rule and
 * one set of checks. Changes stay in memory until UpdateFile is called.
 */
#include "platform/IniFile.h"

#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace zr {

namespace {

// One invalid UTF-8 sequence sends the whole text through the ANSI code page; the two encodings
// are not mixed within a file.
QString decodeFile(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the data count as an error at once, instead
    // of being held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        text = ansiToString(bytes);
    return text;
}

} // namespace

// The name is kept even when the file is missing, so that UpdateFile can create it later.
IniFile::IniFile(const QString& fileName) : m_fileName(fileName) {
    if (!QFileInfo::exists(fileName))
        return;
    SetStrings(splitLines(decodeFile(readBoundedFile(fileName, kMaxFileSize))));
}

// The limit is checked before reading and again after each piece, because a file can grow
// meanwhile or report a smaller size than it delivers.
QByteArray IniFile::readBoundedFile(const QString& fileName, qint64 maxSize) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    auto tooLarge = [&] {
        return EReadError(
            QStringLiteral("The file \"%1\" is larger than %2 bytes").arg(fileName).arg(maxSize));
    };
    if (file.size() > maxSize)
        throw tooLarge();
    // Read in pieces as large as the file says it is: asking for maxSize at once makes room for
    // all of it, whatever the file holds.
    QByteArray bytes;
    for (;;) {
        // Asks for what should be left plus one byte, capped at one byte over the limit. A 10-byte
        // file with maxSize 100 first asks for 11 and gets 10, then asks for 1, gets nothing and
        // ends. That extra byte is also what reveals a file over the limit.
        const qint64 want =
            std::min<qint64>(std::max<qint64>(file.size() - bytes.size(), 0) + 1, maxSize + 1 - bytes.size());
        const QByteArray piece = file.read(std::max<qint64>(want, 1));
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > maxSize)
            throw tooLarge();
    }
    // An empty piece means either the end or a failed read; only the error state tells them apart.
    if (file.error() != QFileDevice::NoError)
        throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
    return bytes;
}

// Gives an index where findSection gives a pointer, for callers that hold on to a section while
// the list grows.
qsizetype IniFile::sectionIndex(const QString& name) const {
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (sameTextAscii(m_sections[i].name, name))
            return i;
    return -1;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (const Section& s : m_sections)
        if (sameTextAscii(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::findSection(const QString& name) {
    for (Section& s : m_sections)
        if (sameTextAscii(s.name, name))
            return &s;
    return nullptr;
}

// The reference points into m_sections, so use it before the next section is added or removed.
IniFile::Section& IniFile::sectionForWrite(const QString& name) {
    if (Section* s = findSection(name))
        return *s;
    m_sections.append(Section{name, {}});
    return m_sections.last();
}

// Raw lines have an empty key and are skipped, or an empty ident would match a comment line. Of
// duplicate keys in a section the first one counts.
const IniFile::Line* IniFile::findKey(const QString& section, const QString& ident) const {
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line& l : s->lines)
        if (!l.raw && sameTextAscii(l.key, ident))
            return &l;
    return nullptr;
}

// A key that is present with an empty value gives the empty text, not the default.
QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    const Line* l = findKey(section, ident);
    return l ? l->value : defaultValue;
}

// Does not return; the checks below rely on the exception to stop the write.
static void refuse(const QString& what, const QString& text) {
    throw EArgumentOutOfRange(
        QStringLiteral("The %1 \"%2\" cannot be stored in an ini file").arg(what, text));
}

// A space counts at the ends only, other control characters anywhere: "a b" passes, while " ab"
// and "a\tb" do not.
static bool hasBreakOrEdgeBlank(const QString& text) {
    if (!text.isEmpty() && (text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20))
        return true;
    for (QChar c : text)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

// A "]" in the name is accepted: "a]b" is written as "[a]b]", and loading strips just the outer
// brackets.
void IniFile::checkSectionName(const QString& section) {
    if (section.isEmpty() || hasBreakOrEdgeBlank(section))
        refuse(QStringLiteral("section name"), section);
}

void IniFile::checkKeyName(const QString& ident) {
    // Without the "[" test, key "[a" with value "b]" would be written as "[a=b]" and load as a
    // section header.
    if (ident.isEmpty() || hasBreakOrEdgeBlank(ident) || ident.front() == u';' || ident.front() == u'[' ||
        ident.contains(u'='))
        refuse(QStringLiteral("name"), ident);
}

void IniFile::checkValue(const QString& value) {
    // Blanks around a value are trimmed on loading, as they always were; a line break would
    // make the rest of the value a line of its own.
    for (QChar c : value)
        if (c.unicode() < 0x20 && c != u'\t')
            refuse(QStringLiteral("value"), value);
}

// The checks come before sectionForWrite, so a refused write does not leave an empty section
// behind. An existing key is changed in place and keeps its position and its stored spelling.
void IniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    checkSectionName(section);
    checkKeyName(ident);
    checkValue(value);
    Section& s = sectionForWrite(section);
    for (Line& l : s.lines) {
        if (!l.raw && sameTextAscii(l.key, ident)) {
            l.value = value;
            return;
        }
    }
    s.lines.append(Line{ident, value, false});
}

// A missing key, text that is no number and a number outside the int range all give the default.
int IniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
    const Line* l = findKey(section, ident);
    if (!l)
        return defaultValue;
    return readInt32(l->value).value_or(defaultValue);
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

// Text such as "true" is no integer and so gives the default.
bool IniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void IniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// The separator is looked up at each call, so "1,5" written under a comma setting gives the
// default when read under a point setting.
double IniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
    const Line* l = findKey(section, ident);
    if (!l)
        return defaultValue;
    return readFloat(l->value, RegionalSettings::current().decimalSeparator).value_or(defaultValue);
}

void IniFile::WriteFloat(const QString& section, const QString& ident, double value) {
    WriteString(section, ident, floatToText(value, RegionalSettings::current().decimalSeparator));
}

bool IniFile::SectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const {
    return findKey(section, ident) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.raw)
                keys.append(l.key);
    return keys;
}

QStringList IniFile::ReadSections() const {
    QStringList names;
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
    QStringList pairs;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.raw)
                pairs.append(l.key + u'=' + l.value);
    return pairs;
}

void IniFile::EraseSection(const QString& section) {
    m_sections.removeIf([&](const Section& s) { return sameTextAscii(s.name, section); });
}

// Removes all duplicates of the key, so a later one does not surface after the first is gone. The
// section stays even when it becomes empty, which Registry::OpenKey relies on to create a key
// without values.
void IniFile::DeleteKey(const QString& section, const QString& ident) {
    if (Section* s = findSection(section))
        s->lines.removeIf([&](const Line& l) { return !l.raw && sameTextAscii(l.key, ident); });
}

void IniFile::Clear() {
    m_preamble.clear();
    m_sections.clear();
}

QStringList IniFile::GetStrings() const {
    QStringList out = m_preamble;
    for (const Section& s : m_sections) {
        // The blank line is layout only; SetStrings drops it, so repeated loading and saving does
        // not pile up blank lines.
        if (!out.isEmpty())
            out.append(QString());
        out.append(u'[' + s.name + u']');
        for (const Line& l : s.lines)
            out.append(l.raw ? l.value : l.key + u'=' + l.value);
    }
    return out;
}

// Lines before the first header go to the preamble whatever they look like, so a "key=value" there
// is written back but not found by lookups.
void IniFile::SetStrings(const QStringList& lines) {
    Clear();
    qsizetype current = -1; // index: the list may move while it grows
    for (const QString& rawLine : lines) {
        const QString line = trimBlanks(rawLine);
        if (line.isEmpty())
            continue;
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
            const QString name = trimBlanks(QStringView(line).mid(1, line.size() - 2));
            // A repeated header finds the section that already exists, so its lines are added
            // after the earlier ones.
            sectionForWrite(name);
            current = sectionIndex(name);
            continue;
        }
        // The first "=" splits, so "a=b=c" gives key "a" and value "b=c". A line like "=x" has no
        // key and is kept raw.
        const qsizetype eq = line.indexOf(u'=');
        const bool isPair = eq > 0 && line.front() != u';';
        if (current < 0) {
            m_preamble.append(line);
        } else if (isPair) {
            m_sections[current].lines.append(Line{trimBlanks(QStringView(line).left(eq)),
                                                  trimBlanks(QStringView(line).mid(eq + 1)), false});
        } else {
            m_sections[current].lines.append(Line{QString(), line, true});
        }
    }
}

void IniFile::UpdateFile() const {
    QSaveFile file(m_fileName);
    if (m_fileName.isEmpty() || !file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, file.errorString()));
    const QStringList lines = GetStrings();
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += l.toUtf8();
        bytes += "\r\n";
    }
    // The target is replaced only by a successful commit; after a short write the temporary file
    // is discarded and the old file stays.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(m_fileName, file.errorString()));
}

} // namespace zr
