#pragma once

// The app's language: the one saved in Lang.ini, else the device's; and the start-up copy of
// the files delivered beside the program into the home folder.
#include <QString>
#include <QStringList>

namespace zr {

// Two upper-case letters of the user's locale language ("EN" when it cannot be read).
QString CodLimbaSistem();
// The ASCII language name of a two-letter code; empty for a code without a table.
QString LimbaDinCodSistem(const QString& ACod);
// [Traducere] Limba of "Lang.ini" in the folder ("?" counts as empty); when empty and asked,
// the language of the device.
QString CitesteLimbaIni(const QString& AFolder, bool ALimbaSistem);
void ScrieLimbaIni(const QString& AFolder, const QString& ALimba);
// The language at start among the installed ones (native names): the saved one, else the one of
// ACodSistem; English when that one is not installed. Written back to Lang.ini.
QString AlegeLimba(const QStringList& AInstalate, const QString& AFolder, const QString& ACodSistem);

// Copies the folder ASursa into ADestinatie: files that are not there yet, and sub-folders
// the same way; files already present are never overwritten. Nothing when ASursa is missing.
void CopiazaStartUp(const QString& ASursa, const QString& ADestinatie);

} // namespace zr
