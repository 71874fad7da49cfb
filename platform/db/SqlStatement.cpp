#include "platform/db/SqlStatement.h"

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/db/SqlTrace.h"

#include <QSet>

namespace zr {

namespace {

bool isAsciiAlnum(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isNameChar(QChar c) {
    return c == u'_' || c.isLetterOrNumber();
}

bool isIdentChar(QChar c) {
    return isNameChar(c) || c == u'$';
}

enum class SegKind { Code, Quoted, Comment };

struct Segment {
    SegKind kind;
    qsizetype start;
    qsizetype end; // exclusive
};

[[noreturn]] void fail(const QString& why, const QString& sql) {
    // The text of the statement goes into the message; it holds no values, only names.
    throw EDatabaseServerError(
        QStringLiteral("%1 in the statement: %2").arg(why, SqlTrace::redactSecrets(sql).left(200)));
}

// Splits the statement into code, quoted and comment parts as the server reads them.
QList<Segment> splitStatement(const QString& sql, ServerType type) {
    QList<Segment> segs;
    const qsizetype n = sql.size();
    qsizetype codeStart = 0;
    auto flushCode = [&](qsizetype upTo) {
        if (upTo > codeStart)
            segs.append({SegKind::Code, codeStart, upTo});
    };
    auto at = [&](qsizetype i) { return i < n ? sql[i] : QChar(); };
    const bool mysql = type == ServerType::MySQL;
    const bool pg = type == ServerType::PostgreSQL;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = -1;
        SegKind kind = SegKind::Quoted;
        if (c == u'\'' || c == u'"' || (mysql && c == u'`') || (type == ServerType::SQLServer && c == u'[')) {
            const QChar close = c == u'[' ? QChar(u']') : c;
            // Backslash escapes: MySQL texts, PostgreSQL E'...' texts.
            bool backslash = false;
            if (mysql && c != u'`')
                backslash = true;
            // ":E'..'" is the parameter E before a plain text, not an E'' text.
            if (pg && c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e') &&
                (i < 2 || (!isIdentChar(sql[i - 2]) && sql[i - 2] != u':')))
                backslash = true;
            qsizetype j = i + 1;
            while (j < n) {
                if (backslash && sql[j] == u'\\') {
                    j += 2;
                    continue;
                }
                if (sql[j] == close) {
                    if (at(j + 1) == close) { // doubled: part of the text
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (j >= n)
                fail(QStringLiteral("Unterminated quoted text"), sql);
            end = j + 1;
        } else if (pg && c == u'$' && (i == codeStart || !isIdentChar(sql[i - 1]))) {
            // Right after a quote or comment a new token starts, whatever character ended it.
            // Dollar quote: $$...$$ or $tag$...$tag$.
            qsizetype j = i + 1;
            while (j < n && (isNameChar(sql[j])) && !(j == i + 1 && sql[j].isDigit()))
                ++j;
            if (j < n && sql[j] == u'$') {
                const QString tag = sql.mid(i, j - i + 1);
                const qsizetype close = sql.indexOf(tag, j + 1);
                if (close < 0)
                    fail(QStringLiteral("Unterminated dollar-quoted text"), sql);
                end = close + tag.size();
            }
        } else if (c == u'-' && at(i + 1) == u'-' && (!mysql || i + 2 >= n || at(i + 2).unicode() <= 0x20)) {
            kind = SegKind::Comment;
            qsizetype j = i + 2;
            while (j < n && sql[j] != u'\n')
                ++j;
            end = j;
        } else if (mysql && c == u'#') {
            kind = SegKind::Comment;
            qsizetype j = i + 1;
            while (j < n && sql[j] != u'\n')
                ++j;
            end = j;
        } else if (c == u'/' && at(i + 1) == u'*') {
            // MySQL runs the text of /*! ... */ and /*M! ... */ and reads /*+ ... */ as hints: code.
            if (mysql &&
                (at(i + 2) == u'!' || at(i + 2) == u'+' || (at(i + 2) == u'M' && at(i + 3) == u'!'))) {
                ++i;
                continue;
            }
            kind = SegKind::Comment;
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == u'*' && at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else if (pg && sql[j] == u'/' && at(j + 1) == u'*') { // PostgreSQL nests comments
                    ++depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            if (depth > 0)
                fail(QStringLiteral("Unterminated comment"), sql);
            end = j;
        }
        if (end < 0) {
            ++i;
            continue;
        }
        flushCode(i);
        segs.append({kind, i, end});
        i = end;
        codeStart = end;
    }
    flushCode(n);
    return segs;
}

struct Placeholder {
    qsizetype start;
    qsizetype end;
    QString name;
};

QList<Placeholder> findPlaceholders(const QString& sql, ServerType type, const QList<Segment>& segs) {
    QList<Placeholder> out;
    for (const Segment& s : segs) {
        if (s.kind != SegKind::Code)
            continue;
        for (qsizetype i = s.start; i < s.end; ++i) {
            const QChar c = sql[i];
            if (c == u'?')
                fail(QStringLiteral("A \"?\" placeholder (use a named parameter)"), sql);
            if (c == u'$' && type == ServerType::PostgreSQL && i + 1 < s.end && sql[i + 1].isDigit() &&
                (i == s.start || !isIdentChar(sql[i - 1])))
                fail(QStringLiteral("A \"$n\" placeholder (use a named parameter)"), sql);
            if (c != u':')
                continue;
            if (i + 1 < s.end && sql[i + 1] == u':') { // "::" cast, skip both
                ++i;
                while (i + 1 < s.end && sql[i + 1] == u':')
                    ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < s.end && isNameChar(sql[j]))
                ++j;
            if (j == i + 1)
                continue;
            out.append({i, j, sql.mid(i + 1, j - i - 1)});
            i = j - 1;
        }
    }
    return out;
}

// What the Qt driver layer would take for placeholders in a prepared text: it skips only
// '..', "..", `..` and (except on PostgreSQL) [..], then turns ":word" into "?" and, on
// PostgreSQL, every "?" into "$n". Counted here so we never hand it a text it misreads.
struct QtView {
    int questionMarks = 0;
    int colonNames = 0;
};

QtView qtPlaceholderView(const QString& text, ServerType type) {
    QtView view;
    QChar closing;
    const bool ignoreBraces = type == ServerType::PostgreSQL;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (!closing.isNull()) {
            if (ch == closing) {
                if (closing == u']' && i + 1 < n && text[i + 1] == closing)
                    ++i;
                else
                    closing = QChar();
            }
            continue;
        }
        if (ch == u'?') {
            ++view.questionMarks;
        } else if (ch == u':' && (i == 0 || text[i - 1] != u':') && i + 1 < n && isAsciiAlnum(text[i + 1])) {
            ++view.colonNames;
            while (i + 1 < n && isAsciiAlnum(text[i + 1]))
                ++i;
        } else if (ch == u'\'' || ch == u'"' || ch == u'`') {
            closing = ch;
        } else if (!ignoreBraces && ch == u'[') {
            closing = u']';
        }
    }
    return view;
}

} // namespace

SqlParams::SqlParams(std::initializer_list<std::pair<QString, QVariant>> values) {
    for (const auto& v : values)
        set(v.first, v.second);
}

SqlParams& SqlParams::set(const QString& name, const QVariant& value) {
    const QStringView bare = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    // Folding A-Z gives the same classes as sameTextAscii, so a lookup replaces a scan.
    const QString folded = asciiLower(bare);
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd()) {
        m_values[*it].second = value;
    } else {
        m_index.insert(folded, m_values.size());
        m_values.append({bare.toString(), value});
    }
    return *this;
}

const QVariant* SqlParams::find(const QString& name) const {
    const QStringView bare = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    const auto it = m_index.constFind(asciiLower(bare));
    return it == m_index.constEnd() ? nullptr : &m_values[*it].second;
}

QStringList SqlParams::names() const {
    QStringList out;
    for (const auto& v : m_values)
        out.append(v.first);
    return out;
}

DriverStatement toDriverStatement(const QString& sql, ServerType type) {
    const QList<Segment> segs = splitStatement(sql, type);
    const QList<Placeholder> holders = findPlaceholders(sql, type, segs);
    DriverStatement out;
    const bool pg = type == ServerType::PostgreSQL;
    qsizetype pos = 0;
    // Rebuilt piece by piece: comments lose the characters that the driver layer would
    // take for placeholders or quotes (they mean nothing to the server there).
    // The segments are in text order and pos only grows, so one cursor finds each in turn.
    qsizetype segAt = 0;
    auto copyUpTo = [&](qsizetype upTo) {
        while (pos < upTo) {
            while (segAt < segs.size() && segs[segAt].end <= pos)
                ++segAt;
            const Segment* seg = segAt < segs.size() && pos >= segs[segAt].start ? &segs[segAt] : nullptr;
            const qsizetype stop = seg ? qMin(seg->end, upTo) : upTo;
            if (seg && seg->kind == SegKind::Comment) {
                for (qsizetype k = pos; k < stop; ++k) {
                    const QChar c = sql[k];
                    out.text += (c == u'?' || c == u':' || c == u'\'' || c == u'"' || c == u'`' || c == u'[')
                                    ? QChar(u' ')
                                    : c;
                }
            } else {
                out.text += QStringView(sql).mid(pos, stop - pos);
            }
            pos = stop;
        }
    };
    for (const Placeholder& h : holders) {
        copyUpTo(h.start);
        // Each use is its own position, also on PostgreSQL: there one "$n" used in two places
        // must have one type, which fails for a varchar and a text column.
        out.parameters.append(h.name);
        // "LIMIT:n" must not become the one identifier "LIMIT$1", nor ":n" before a quote
        // or a name character run into it.
        const bool gluedBefore =
            !out.text.isEmpty() && (isIdentChar(out.text.back()) || out.text.back() == u'$');
        // A "$" after the name would run into "$n" or, set apart, start a dollar quote that the
        // text did not have: such a text is refused rather than read two ways.
        if (h.end < sql.size() && sql[h.end] == u'$')
            fail(QStringLiteral("A \"$\" straight after a parameter"), sql);
        const bool gluedAfter =
            h.end < sql.size() && (sql[h.end] == u'\'' || sql[h.end] == u'"' || sql[h.end] == u'`');
        if (gluedBefore)
            out.text += u' ';
        out.text += pg ? u'$' + QString::number(out.parameters.size()) : QStringLiteral("?");
        if (gluedAfter)
            out.text += u' ';
        pos = h.end;
    }
    copyUpTo(sql.size());

    if (!holders.isEmpty()) {
        // The driver layer rewrites ":word" everywhere and, on PostgreSQL, "?" as well; other
        // drivers hand "?" to the server, which reads the quoting correctly.
        const QtView view = qtPlaceholderView(out.text, type);
        if (view.colonNames != 0 || (pg && view.questionMarks != 0))
            fail(QStringLiteral("Quoting that the database driver would misread (write the text without "
                                "backslash escapes, or bind it as a parameter)"),
                 sql);
    }
    return out;
}

int driverPlaceholderCount(const QString& driverText, ServerType type) {
    int count = 0;
    const bool pg = type == ServerType::PostgreSQL;
    for (const Segment& s : splitStatement(driverText, type)) {
        if (s.kind != SegKind::Code)
            continue;
        for (qsizetype i = s.start; i < s.end; ++i) {
            const QChar c = driverText[i];
            if (!pg && c == u'?') {
                ++count;
            } else if (pg && c == u'$' && (i == s.start || !isIdentChar(driverText[i - 1])) &&
                       i + 1 < s.end && driverText[i + 1].isDigit()) {
                qsizetype j = i + 1;
                while (j < s.end && driverText[j].isDigit())
                    ++j;
                // "$12x" is no placeholder to the server: an identifier character runs on.
                if (j < s.end && isIdentChar(driverText[j]))
                    return -1;
                if (QStringView(driverText).mid(i + 1, j - i - 1).toInt() != count + 1)
                    return -1;
                ++count;
                i = j - 1;
            }
        }
    }
    return count;
}

QString fillPlaceholders(const QString& driverText, ServerType type, const QStringList& literals) {
    QString out;
    out.reserve(driverText.size() + literals.size() * 8);
    qsizetype next = 0, copied = 0;
    for (const Segment& s : splitStatement(driverText, type)) {
        if (s.kind != SegKind::Code)
            continue;
        for (qsizetype i = s.start; i < s.end; ++i) {
            if (driverText[i] != u'?')
                continue;
            if (next >= literals.size())
                fail(QStringLiteral("More placeholders than values"), driverText);
            out += QStringView(driverText).mid(copied, i - copied);
            out += literals[next++];
            copied = i + 1;
        }
    }
    if (next != literals.size())
        fail(QStringLiteral("More values than placeholders"), driverText);
    out += QStringView(driverText).mid(copied);
    return out;
}

int statementCount(const QString& sql, ServerType type) {
    int count = 0;
    bool words = false; // something other than blanks since the last ";"
    for (const Segment& s : splitStatement(sql, type)) {
        if (s.kind == SegKind::Comment)
            continue;
        if (s.kind == SegKind::Quoted) {
            words = true;
            continue;
        }
        for (qsizetype i = s.start; i < s.end; ++i) {
            if (sql[i] == u';') {
                count += words ? 1 : 0;
                words = false;
            } else if (!sql[i].isSpace()) {
                words = true;
            }
        }
    }
    return count + (words ? 1 : 0);
}

QStringList statementParameters(const QString& sql, ServerType type) {
    QStringList names;
    QSet<QString> seen;
    for (const Placeholder& h : findPlaceholders(sql, type, splitStatement(sql, type))) {
        const QString folded = asciiLower(h.name);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(h.name);
        }
    }
    return names;
}

bool isReadOnlyStatement(const QString& sql, ServerType type) {
    QList<Segment> segs;
    try {
        segs = splitStatement(sql, type);
    } catch (const EDatabaseError&) {
        return false;
    }
    bool first = true;
    bool sawEnd = false;
    for (const Segment& s : segs) {
        if (s.kind != SegKind::Code)
            continue;
        qsizetype i = s.start;
        while (i < s.end) {
            const QChar c = sql[i];
            if (c == u';') {
                sawEnd = true;
                ++i;
                continue;
            }
            if (!isNameChar(c)) {
                if (!c.isSpace() && sawEnd)
                    return false; // a second statement
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < s.end && isIdentChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (sawEnd)
                return false;
            if (first) {
                if (!sameTextAscii(word, u"SELECT") && !sameTextAscii(word, u"SHOW"))
                    return false;
                first = false;
            } else if (sameTextAscii(word, u"INTO")) {
                return false;
            }
            i = j;
        }
    }
    return !first;
}

} // namespace zr
