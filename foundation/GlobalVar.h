#pragma once

#include "foundation/QKDefs.h"

#include <QString>

#include <optional>

namespace zr {

// Process-wide program values, safe to read from any thread. Folders end with "/". The version
// and the program folder are read when asked, so a call before the application object exists
// (or before the program sets its version) freezes nothing; without the application object
// the program folder is empty.

// The version of the running program (the application's version text) with Major, Minor and
// Release raised to at least 17, 1 and 61; 17.1.61.0 without version information.
TQKVersion VersiuneProgram();
// The raising rule on its own: each of the first three parts is raised separately.
TQKVersion VersiuneProgramCuMinim(const std::optional<TQKVersion>& AVersiuneFisier);

QString FolderProgram();
QString FolderTemp();
// Program folder + "Translation/".
QString FolderTraduceri();

// Empty unless a program sets it; the data folder depends on it.
QString NumeAplicatie();
void SetNumeAplicatie(const QString& ANume);
// The forced data folder replaces the computed one; the forced base replaces the user's
// application-data folder + "Brendlor/". Empty means not forced.
void SetFolderDateFortat(const QString& AFolder);
void SetFolderBazaDateFortat(const QString& AFolder);
// Forced folder; else base + application name + "/" when the name is set; else empty.
QString FolderDate();

} // namespace zr
