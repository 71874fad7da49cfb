/*
 * Reads the tab-separated translation data into rows and writes generated files back to disk.
 * Bytes are decoded as a whole, split into lines, then into columns, and only then are the escapes
 * in the texts resolved. The first problem throws, so a caller gets either all rows or none.
 * escapeTrsDataText is the inverse of the unescaping done here, and the two must know the same set
 * of escapes.
 */
#include "translation/TrsDataFile.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

namespace zr {

namespace {

[[noreturn]] void fail(const QString& fileName, int line, const QString& what) {
    throw EReadError(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(what));
}

// Accepts ASCII letters, digits and underscores, up to 255 characters, with no digit in front:
// "a1" passes, "1a" does not.
bool isIdentifier(const QString& name) {
    if (name.isEmpty() || name.size() > 255)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

QString unescape(const QString& text, const QString& fileName, int line) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i + 1 >= text.size())
            fail(fileName, line, QStringLiteral("backslash at the end of a text"));
        // Taking the second character here keeps it from being read again: two backslashes
        // followed by "n" give one backslash and an "n", not a line feed.
        const QChar e = text.at(++i);
        if (e == u't')
            out += u'\t';
        else if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u'\\')
            out += u'\\';
        else
            fail(fileName, line, QStringLiteral("unknown escape \\%1").arg(e));
    }
    return out;
}

} // namespace

std::vector<TrsDataRow> parseTrsDataFile(const QByteArray& bytes, const QString& fileName) {
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // being held for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        fail(fileName, 0, QStringLiteral("the file is not valid UTF-8"));

    std::vector<TrsDataRow> rows;
    QSet<QString> seen;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 1;
        QString line = lines.at(i);
        // Accepts files with Windows line ends; otherwise the carriage return would end up in the
        // English text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Splitting comes before unescaping, so a tab written as "\t" inside a text does not add a
        // column.
        const QStringList cols = line.split(u'\t');
        if (cols.size() != 3)
            fail(fileName, lineNo, QStringLiteral("expected 3 columns, found %1").arg(cols.size()));
        TrsDataRow row;
        row.name = cols.at(0);
        const bool plain = row.name == QLatin1String("-");
        if (!plain && !isIdentifier(row.name))
            fail(fileName, lineNo, QStringLiteral("bad name \"%1\"").arg(row.name));
        if (!plain && seen.contains(row.name))
            fail(fileName, lineNo, QStringLiteral("name \"%1\" stands twice").arg(row.name));
        seen.insert(row.name);
        row.romanian = unescape(cols.at(1), fileName, lineNo);
        row.english = unescape(cols.at(2), fileName, lineNo);
        // Tested after unescaping, so a text made only of "\n" or "\t" counts as blank too.
        if (plain && row.romanian.trimmed().isEmpty())
            fail(fileName, lineNo, QStringLiteral("a plain text row needs its Romanian text"));
        row.line = lineNo;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<TrsDataRow> readTrsDataFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return parseTrsDataFile(file.readAll(), path);
}

QString escapeTrsDataText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

void writeGeneratedFile(const QString& path, const QByteArray& bytes) {
    // A file that is absent or cannot be read simply counts as different and is written.
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return;
    old.close();
    QFile out(path);
    // A short write is treated as a failure, just like a failed open.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Cannot write %1").arg(path));
}

} // namespace zr
