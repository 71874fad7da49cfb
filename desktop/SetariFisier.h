#pragma once

// The settings file of the office programs (admin tool and watch) and the folder its routines
// work in. Until a root folder is set those routines read and write nothing, so a program
// that failed to find its data folder never scatters files. Main thread only.
#include <QString>

namespace zr {

// The one settings file shared by the admin tool and the watch (one spelling: file names are
// case-sensitive here).
inline const QString kFisierSetariBirou = QStringLiteral("ZROrvell_Admin.ini");

void SeteazaFolderRadacinaSetari(const QString& AFolder);
const QString& FolderRadacinaSetari();

// The per-user data folder of the office programs, "<data>/Brendlor/ZROrvell_Client/", created
// when missing; empty when the data location is unknown or cannot be created (never the
// program's folder: an installed program's folder is not the user's to write).
QString FolderDateUtilizator();
// The folder of the office programs' settings file, ending in "/": AAles when given, else the
// per-user data folder; empty when there is none. The watch and the admin tool both take theirs
// from here, so that they share one file.
QString FolderSetariBirou(const QString& AAles = QString());

} // namespace zr
