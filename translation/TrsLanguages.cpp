/*
 * Maps language names between an ASCII and a native spelling, decides which names can be table
 * names, and builds the list of languages a table source holds. A list starts as raw table names,
 * is filtered, sorted and stripped of duplicates, and turns into native names as the last step. A
 * name from outside goes the other way: to ASCII first, then through the validity check and the
 * installed names.
 */
#include "translation/TrsLanguages.h"

#include "platform/AsciiText.h"
#include "translation/TrsTable.h"

#include <algorithm>

namespace zr {

namespace {

struct LanguagePair {
    const char16_t* ascii;
    const char16_t* native;
};

const LanguagePair kLanguages[] = {
    {u"Espanol", u"Espa\u00f1ol"},
    {u"Francais", u"Fran\u00e7ais"},
    {u"Balgarski", u"\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"},
    {u"Greek", u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"},
    {u"Ruski", u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
    {u"Romana", u"Rom\u00e2n\u0103"},
    {u"Cestina", u"\u010ce\u0161tina"},
    {u"Portugues", u"Portugu\u00eas"},
};

// "English" and "english" compare equal ignoring case, so the exact comparison decides and puts
// "English" first; the duplicate removal in TrsLanguageNames then keeps that spelling whatever
// order the source gave.
bool asciiLess(const QString& a, const QString& b) {
    const int r = compareTextAscii(a, b);
    return r != 0 ? r < 0 : a < b; // same letters: a fixed order all the same
}

} // namespace

QString NumeLimbaNativ(const QString& asciiName) {
    for (const LanguagePair& p : kLanguages)
        if (asciiName == QStringView(p.ascii))
            return QString::fromUtf16(p.native);
    return asciiName;
}

QString NumeLimbaASCII(const QString& nativeName) {
    for (const LanguagePair& p : kLanguages)
        if (nativeName == QStringView(p.native))
            return QString::fromUtf16(p.ascii);
    return nativeName;
}

bool IsValidLanguageName(QStringView name) {
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QStringList TrsLanguageNames(const TrsTableSource& source) {
    QStringList names = source.TableNames();
    names.erase(
        std::remove_if(names.begin(), names.end(), [](const QString& n) { return !IsValidLanguageName(n); }),
        names.end());
    std::sort(names.begin(), names.end(), asciiLess);
    QStringList result;
    // Comparing with the last kept name is enough, because the sort has put spellings that differ
    // only in case next to each other.
    for (const QString& n : names)
        if (result.isEmpty() || !sameTextAscii(result.last(), n))
            result.append(n);
    const bool hasEnglish = std::any_of(result.cbegin(), result.cend(),
                                        [](const QString& n) { return sameTextAscii(n, u"English"); });
    return hasEnglish ? result : QStringList();
}

void ListTrsLanguages(const QString& folder, QStringList& list) {
    list.clear();
    // The order stays that of the ASCII names: the Cyrillic name of "Balgarski" is listed under B.
    for (const QString& name : TrsLanguageNames(TrsFolderSource(folder)))
        list.append(NumeLimbaNativ(name));
}

QString TrsLanguageFromOutside(const QStringList& installedAsciiNames, const QString& name) {
    // This must precede the validity check, which would reject a native name such as "Română" for
    // its non-ASCII letters.
    const QString ascii = NumeLimbaASCII(name);
    if (IsValidLanguageName(ascii))
        for (const QString& installed : installedAsciiNames)
            if (IsValidLanguageName(installed) && sameTextAscii(installed, ascii))
                return installed;
    return QStringLiteral("English");
}

} // namespace zr
