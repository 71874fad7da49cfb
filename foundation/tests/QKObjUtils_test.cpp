/*
 * Stores and looks up strings under keys that ignore case, by lower-casing the key, so the
 * inherited container functions see lower-cased keys.
 */
#include "foundation/QKObjUtils.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(TDictionaryStringStringCaseIns, KeysIgnoreCase) {
    TDictionaryStringStringCaseIns d;
    d.AddValueCaseIns(QStringLiteral("Culoare"), QStringLiteral("alb"));
    d.AddValueCaseIns(QString::fromUtf8("ȘINĂ"), QStringLiteral("1"));
    struct Case {
        const char* key;
        const char* expected;
    };
    // Case folding reaches letters such as Ș and Ă, but blanks count: "culoare " misses and gives
    // the default "-".
    const Case cases[] = {
        {"culoare", "alb"}, {"CULOARE", "alb"}, {"CuLoArE", "alb"},
        {"șină", "1"},      {"Șină", "1"}, // letters outside ASCII match too
        {"culoare ", "-"},  {"", "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d.GetValueCaseIns(QString::fromUtf8(c.key), QStringLiteral("-")),
                  QString::fromUtf8(c.expected))
            << c.key;
    d.AddValueCaseIns(QStringLiteral("CULOARE"), QStringLiteral("negru")); // replaces
    // Adding "CULOARE" overwrote the entry for "Culoare", so two keys remain.
    EXPECT_EQ(d.size(), 2);
    EXPECT_EQ(d.GetValueCaseIns(QStringLiteral("culoare"), {}), QStringLiteral("negru"));
    EXPECT_TRUE(d.contains(QStringLiteral("culoare"))); // stored lower-cased
}

} // namespace
} // namespace zr
