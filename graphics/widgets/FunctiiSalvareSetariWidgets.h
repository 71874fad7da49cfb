#pragma once

#include "graphics/FunctiiSalvareSetari.h"

#include <QString>

class QWidget;

namespace zr {

class Field;
class TDBGrid;
class TDBGridFilter;

// The control whose size a layout keeps: the grid itself, or its parent when the grid fills
// the parent and the parent sits against a side. Forms tell both through the "align" property
// ("client", "top", "bottom", "left", "right"; none when missing).
QWidget* ControlDimensiuneGrila(QWidget* AGrid);

// The columns a saved layout of the grid holds, in their saved order.
QList<TColPtSalvare> ColoaneMemorateDbGrid(const TDBGrid* Grid, const QString& Sectiune,
                                           const QString& Fisier);
void SalveazaSetariDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                          bool swHeight);
void SalveazaColoaneDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier);
void SalveazaColoaneDbGridImplicit(TDBGrid* Grid, const QString& Sectiune);
void IncarcaSetariDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                         bool swHeight, bool swColoane);
void IncarcaColoaneDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier);
void IncarcaColoaneDbGridImplicit(TDBGrid* Grid, const QString& Sectiune);
int LatimeImplicitaColoana(const Field* Camp, const TDBGrid* Grid);
void TraduceTitluriColoaneDbGrid(TDBGrid* Grid);
// An empty section is the bar's name; an empty file is the default file. A bar whose saved
// settings were never applied (SetariRefacute) is not saved over them.
void SalveazaSetariDBGridFilter(TDBGridFilter* Filtru, const QString& Sectiune, const QString& Fisier);
void IncarcaSetariDBGridFilter(TDBGridFilter* Filtru, const QString& Sectiune, const QString& Fisier);

} // namespace zr
