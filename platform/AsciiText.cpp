/*
 * The copies and comparisons work one UTF-16 code unit at a time through the header's constexpr
 * helpers, so folding never changes a length. Equality, prefix and suffix tests all end in
 * compareTextAscii and so agree with its order.
 */
#include "platform/AsciiText.h"

#include <algorithm>

namespace zr {

QString asciiUpper(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    // The char16_t argument selects the constexpr overload, so this does not recurse.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(asciiUpper(text[i].unicode()));
    return out;
}

QString asciiLower(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(asciiLower(text[i].unicode()));
    return out;
}

bool sameTextAscii(QStringView a, QStringView b) noexcept {
    return a.size() == b.size() && compareTextAscii(a, b) == 0;
}

bool startsWithTextAscii(QStringView text, QStringView prefix) noexcept {
    return text.size() >= prefix.size() && sameTextAscii(text.left(prefix.size()), prefix);
}

bool endsWithTextAscii(QStringView text, QStringView suffix) noexcept {
    return text.size() >= suffix.size() && sameTextAscii(text.right(suffix.size()), suffix);
}

int compareTextAscii(QStringView a, QStringView b) noexcept {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Folding upwards decides where '_' (0x5F) sorts: after 'a', compared as 0x41, though
        // before a raw 0x61.
        const char16_t x = asciiUpper(a[i].unicode());
        const char16_t y = asciiUpper(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QStringView trimmedBlanks(QStringView text) noexcept {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= 0x20)
        ++b;
    while (e > b && text[e - 1].unicode() <= 0x20)
        --e;
    // The view points into the caller's characters, which must outlive it; all-blank text gives an
    // empty one.
    return text.mid(b, e - b);
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            // CR LF is one break: "a\r\nb" gives "a" and "b", with no empty line between.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Empty text gives no lines; "a\n\n" gives "a" and "".
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

} // namespace zr
