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
// when missing; the program's folder when the data location is unknown or cannot be created.
QString FolderDateUtilizator();

} // namespace zr
