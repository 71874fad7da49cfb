#pragma once

// The main window's place, size and state in the office programs' settings file.
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace zr {

class IniFile;

// 0 normal, 1 minimised, 2 maximised, as stored; -1: leave the state as it is.
struct PozitiaFormei {
    QRect Geometrie;
    int Stare = -1;
};

// What a window of AForma's size should become from the keys "<name>Top", "<name>Left",
// "<name>Width", "<name>Height", "<name>WindowState" of ASectiune. A dialog border keeps the
// size and state. A window that would open off the desktop (more than 20 pixels past an edge)
// is centred on the screen along that axis, unless it opens maximised.
PozitiaFormei CalculeazaPozitiaFormei(const IniFile& AIni, const QString& ASectiune, const QString& ANume,
                                      QSize AForma, QSize AEcran, QSize ADesktop, bool AChenarDialog,
                                      bool AMaximizataAcum);

// Both do nothing while no settings root folder is set (SeteazaFolderRadacinaSetari). The form's
// object name prefixes the keys; a QDialog counts as dialog-bordered.
void IncarcaPozitiaFormei(QWidget* AForma, const QString& ASectiune, const QString& AFisier);
void SalveazaPozitiaFormei(QWidget* AForma, const QString& ASectiune, const QString& AFisier);

} // namespace zr
