#pragma once

#include <QChar>
#include <QStringView>

namespace zr {

// Whether text matches a pattern in which `anyRun` stands for any run of characters (none too)
// and `oneChar` for exactly one; other characters compare through same(patternChar, textChar).
// The filters' LIKE ("%", "_") and the archive's file masks ("*", "?") both use it. Linear in
// practice: only the last run is tried again on a mismatch.
template <typename Same>
bool wildcardMatch(QStringView pattern, QStringView text, QChar anyRun, QChar oneChar, Same same) {
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == anyRun) {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && (pattern[p] == oneChar || same(pattern[p], text[t]))) {
            ++t;
            ++p;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == anyRun)
        ++p;
    return p == pattern.size();
}

} // namespace zr
