/*
 * Keeps the process-wide root folder and works out the office programs' data folder. The two are
 * independent: finding a folder does not set the root.
 */
#include "desktop/SetariFisier.h"

#include <QDir>
#include <QStandardPaths>

namespace zr {

namespace {
QString& radacina() {
    static QString r;
    return r;
}
} // namespace

void SeteazaFolderRadacinaSetari(const QString& AFolder) {
    radacina() = AFolder;
}

const QString& FolderRadacinaSetari() {
    return radacina();
}

QString FolderDateUtilizator() {
    const QString baza = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!baza.isEmpty()) {
        const QString folder = baza + QStringLiteral("/Brendlor/ZROrvell_Client/");
        if (QDir().mkpath(folder))
            return folder;
    }
    return QString();
}

QString FolderSetariBirou(const QString& AAles) {
    QString f = AAles.isEmpty() ? FolderDateUtilizator() : AAles;
    // An empty folder stays empty; adding the slash would turn it into the file system's root.
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

} // namespace zr
