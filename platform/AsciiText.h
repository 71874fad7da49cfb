#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Names (fields, parameters, ini keys, registry paths, archive entries) ignore the case of the
// letters A-Z only, whatever the locale: these helpers are the one place that rule lives.
namespace zr {

constexpr char16_t asciiUpper(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

constexpr char16_t asciiLower(char16_t c) noexcept {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The value of a hexadecimal digit 0-9, A-F, a-f; -1 for any other code unit.
constexpr int asciiHexDigit(char16_t c) noexcept {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Copies with a-z (A-Z) changed; every other code unit is kept.
QString asciiUpper(QStringView text);
QString asciiLower(QStringView text);

bool sameTextAscii(QStringView a, QStringView b) noexcept;
bool startsWithTextAscii(QStringView text, QStringView prefix) noexcept;
bool endsWithTextAscii(QStringView text, QStringView suffix) noexcept;

// Order by upper-cased code unit, the shorter text first on a common start: -1, 0 or 1.
int compareTextAscii(QStringView a, QStringView b) noexcept;

inline bool lessTextAscii(QStringView a, QStringView b) noexcept {
    return compareTextAscii(a, b) < 0;
}

// Space and control characters (code 32 and below) off both ends, as the platform's Trim does;
// other blanks (no-break space...) are kept.
QStringView trimmedBlanks(QStringView text) noexcept;
inline QString trimBlanks(QStringView text) {
    return trimmedBlanks(text).toString();
}

// The lines of a text broken at CR LF, CR or LF, as a string list takes its text: a break at
// the very end makes no empty last line.
QStringList splitLines(const QString& text);

} // namespace zr
