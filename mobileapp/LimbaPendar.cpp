/*
 * Settles which language the app runs in and fills a folder with delivered files. A saved choice
 * comes before the device's language, whose code is looked up in a fixed table. AlegeLimba goes
 * further than CitesteLimbaIni: it checks the result against the installed languages and saves it,
 * so a later start finds a stored value.
 */
#include "mobileapp/LimbaPendar.h"

#include "platform/IniFile.h"
#include "translation/TrsLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace zr {

QString CodLimbaSistem() {
    const QString nume = QLocale::system().name(); // "de_DE"
    // The "C" locale names no language, and a shorter name has no two letters to take. Otherwise
    // "de_DE" gives "DE".
    if (nume.size() < 2 || nume == QLatin1String("C"))
        return QStringLiteral("EN");
    return nume.left(2).toUpper();
}

QString LimbaDinCodSistem(const QString& ACod) {
    // Several codes may lead to one language, so adding a code means adding a row. The lookup
    // converts to upper case first, so the keys here must be upper case: "cs" and "CZ" both give
    // "Cestina".
    static const QHash<QString, QString> limbi{
        {QStringLiteral("BG"), QStringLiteral("Balgarski")},
        {QStringLiteral("CZ"), QStringLiteral("Cestina")},
        // The ISO 639 codes of Czech, Greek and Serbian, which devices report.
        {QStringLiteral("CS"), QStringLiteral("Cestina")},
        {QStringLiteral("EL"), QStringLiteral("Greek")},
        {QStringLiteral("SR"), QStringLiteral("Srpski")},
        {QStringLiteral("DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("EN"), QStringLiteral("English")},
        {QStringLiteral("ES"), QStringLiteral("Espanol")},
        {QStringLiteral("SP"), QStringLiteral("Espanol")},
        {QStringLiteral("FR"), QStringLiteral("Francais")},
        {QStringLiteral("IT"), QStringLiteral("Italiano")},
        {QStringLiteral("GR"), QStringLiteral("Greek")},
        {QStringLiteral("NL"), QStringLiteral("Nederlands")},
        {QStringLiteral("HU"), QStringLiteral("Magyar")},
        {QStringLiteral("RO"), QStringLiteral("Romana")},
        {QStringLiteral("RU"), QStringLiteral("Ruski")},
        {QStringLiteral("RS"), QStringLiteral("Srpski")},
        {QStringLiteral("SV"), QStringLiteral("Svenska")},
        {QStringLiteral("SW"), QStringLiteral("Svenska")},
        {QStringLiteral("PT"), QStringLiteral("Portugues")}};
    return limbi.value(ACod.toUpper());
}

namespace {
QString citeste(const QString& AFolder) {
    QString l = IniFile(QDir(AFolder).filePath(QStringLiteral("Lang.ini")))
                    .ReadString(QStringLiteral("Traducere"), QStringLiteral("Limba"), QString());
    if (l == QLatin1String("?"))
        l.clear();
    return l;
}
} // namespace

QString CitesteLimbaIni(const QString& AFolder, bool ALimbaSistem) {
    QString l = citeste(AFolder);
    if (l.isEmpty() && ALimbaSistem)
        l = LimbaDinCodSistem(CodLimbaSistem());
    return l;
}

QString AlegeLimba(const QStringList& AInstalate, const QString& AFolder, const QString& ACodSistem) {
    QString l = citeste(AFolder);
    if (l.isEmpty())
        l = LimbaDinCodSistem(ACodSistem);
    // The installed list holds native names while l is the ASCII name, so it is converted for the
    // comparison only. A saved language is checked too: "Deutsch" without its table becomes
    // "English", and that replaces the saved value below.
    if (!AInstalate.contains(NumeLimbaNativ(l)))
        l = QStringLiteral("English");
    ScrieLimbaIni(AFolder, l);
    return l;
}

void ScrieLimbaIni(const QString& AFolder, const QString& ALimba) {
    IniFile ini(QDir(AFolder).filePath(QStringLiteral("Lang.ini")));
    ini.WriteString(QStringLiteral("Traducere"), QStringLiteral("Limba"), ALimba);
    ini.UpdateFile();
}

// Since existing files are kept, repeated calls only add what is absent and leave the user's
// changes alone. mkpath also succeeds for a folder that exists, so its contents are still visited
// and completed. Links to folders are passed over, while a link to a file is copied as the file's
// contents.
void CopiazaStartUp(const QString& ASursa, const QString& ADestinatie) {
    const QDir sursa(ASursa);
    if (!sursa.exists())
        return;
    const QDir dest(ADestinatie);
    for (const QFileInfo& fi :
         sursa.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        const QString tinta = dest.filePath(fi.fileName());
        if (fi.isDir()) {
            // A link back up the tree would copy for ever.
            if (!fi.isSymLink() && QDir().mkpath(tinta))
                CopiazaStartUp(fi.filePath(), tinta);
        } else if (!QFileInfo::exists(tinta)) {
            QFile::copy(fi.filePath(), tinta);
        }
    }
}

} // namespace zr
