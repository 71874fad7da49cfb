/*
 * Runs a table of pattern and text pairs through wildcardMatch, where '*' stands for a run of
 * characters, possibly empty, and '?' for exactly one.
 */
#include "platform/Wildcard.h"

#include <QString>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(Wildcard, RunsSingleCharactersAndBacktracking) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // "*.cds" against "t.cds.cds" forces a retry: stopping the star at "t" leaves a second ".cds"
    // over, so the star has to grow to "t.cds".
    const Case cases[] = {
        {"", "", true},
        {"*", "", true},
        {"", "a", false},
        {"?", "", false},
        {"a*c", "abbbc", true},
        {"a*c", "abbbcd", false},
        {"*b*b*", "abab", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"**x", "yyx", true},
        {"*.cds", "t.cds.cds", true},
        {"A*", "abc", true}, // compared through the given test, here ignoring case
    };
    for (const Case& c : cases) {
        const bool got = wildcardMatch(QString::fromLatin1(c.pattern), QString::fromLatin1(c.text), u'*',
                                       u'?', [](QChar a, QChar b) { return a.toLower() == b.toLower(); });
        EXPECT_EQ(got, c.matches) << c.pattern << " / " << c.text;
    }
}

} // namespace
} // namespace zr
