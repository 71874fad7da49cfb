#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zr {

class TrsTableSource;

// The native name of a language from its ASCII name ("Romana" -> "Română"); other names come back
// unchanged. Exact, case-sensitive.
QString NumeLimbaNativ(const QString& asciiName);
// The inverse: the ASCII name from the native name.
QString NumeLimbaASCII(const QString& nativeName);

// A language name that can be the base name of a table: 1 to 64 characters, ASCII letters,
// digits, "_" and "-" only, so it can never name a path.
bool IsValidLanguageName(QStringView name);

// The ASCII names of the languages a source holds: empty unless it holds "English"; names that
// cannot be language names are left out; one entry per name ignoring ASCII case; sorted ignoring
// ASCII case (the file system's order differs between systems).
QStringList TrsLanguageNames(const TrsTableSource& source);
// The same for a "Translation" folder, as native names (what a language list shows).
void ListTrsLanguages(const QString& folder, QStringList& list);

// A language name that came from outside (a cookie, a device, a setting): the installed spelling
// when it names one of `installed` (ignoring ASCII case, or by its native name), else "English".
QString TrsLanguageFromOutside(const QStringList& installedAsciiNames, const QString& name);

} // namespace zr
