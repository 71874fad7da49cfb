/*
 * Answers questions about the running program's version, folders and name. Version, program folder
 * and temp folder are worked out afresh on each call, while the name and the two forced folders
 * are strings kept here under one mutex. FolderDate combines those strings, so its result follows
 * whatever the setters stored last.
 */
#include "foundation/GlobalVar.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

namespace zr {

namespace {

// An empty folder stays empty; adding "/" would turn "no folder" into the root.
QString CuSeparator(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Read when asked: a value taken before the application object exists (or before the program
// sets its version) would stay empty or wrong for the rest of the run.
TQKVersion versiuneCurenta() {
    std::optional<TQKVersion> dinFisier;
    const QString text = QCoreApplication::applicationVersion();
    if (!text.isEmpty()) {
        try {
            dinFisier = TQKVersion::FromString(text);
        } catch (const Exception&) {
            // Unreadable version text counts as no version information.
        }
    }
    return VersiuneProgramCuMinim(dinFisier);
}

std::mutex mutexValori;
QString numeAplicatie;
QString folderDateFortat;
QString folderBazaDateFortat;

} // namespace

// Parts are raised one by one, not compared as a whole version: 16.5.70 becomes 17.5.70. The
// fourth part passes through unchanged.
TQKVersion VersiuneProgramCuMinim(const std::optional<TQKVersion>& AVersiuneFisier) {
    TQKVersion v{17, 1, 61, 0};
    if (AVersiuneFisier) {
        v = *AVersiuneFisier;
        v.Major = std::max(v.Major, 17);
        v.Minor = std::max(v.Minor, 1);
        v.Release = std::max(v.Release, 61);
    }
    return v;
}

TQKVersion VersiuneProgram() {
    return versiuneCurenta();
}

QString FolderProgram() {
    if (!QCoreApplication::instance())
        return QString();
    return CuSeparator(QDir::fromNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString FolderTemp() {
    return CuSeparator(QDir::fromNativeSeparators(QDir::tempPath()));
}

QString FolderTraduceri() {
    return FolderProgram() + QStringLiteral("Translation/");
}

QString NumeAplicatie() {
    std::lock_guard lock(mutexValori);
    return numeAplicatie;
}

void SetNumeAplicatie(const QString& ANume) {
    std::lock_guard lock(mutexValori);
    numeAplicatie = ANume;
}

void SetFolderDateFortat(const QString& AFolder) {
    std::lock_guard lock(mutexValori);
    folderDateFortat = AFolder;
}

void SetFolderBazaDateFortat(const QString& AFolder) {
    std::lock_guard lock(mutexValori);
    folderBazaDateFortat = AFolder;
}

// One lock covers the whole computation, so the three values belong together. The mutex is not
// recursive: calling NumeAplicatie() from here would deadlock, hence the direct read.
QString FolderDate() {
    std::lock_guard lock(mutexValori);
    if (!folderDateFortat.isEmpty())
        return folderDateFortat;
    if (numeAplicatie.isEmpty())
        return QString();
    QString baza = folderBazaDateFortat;
    if (baza.isEmpty())
        baza = CuSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
               QStringLiteral("Brendlor/");
    // A forced base may lack its final "/": "D:/x" with the name "Ab" gives "D:/x/Ab/".
    return CuSeparator(baza) + numeAplicatie + u'/';
}

} // namespace zr
