#pragma once

#include <QString>

namespace zr {

class IniFile;
class TcxGrid;
class TcxGridDBTableView;

// Layouts of the grouped grids in an ini file (a name without a folder lies beside the
// program): the grid's size when asked, each view's options and, per column (by field name),
// width, visibility, grouping, sorting, position and summaries. Restoring builds one column per
// field of the view's open dataset: saved settings where there are some, defaults elsewhere, so
// a field that is new gets a visible column at the end and a saved field that is gone is passed
// over (its keys stay).
void IncarcaSetariCxGrid(TcxGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                         bool swHeight);
void SalveazaSetariCxGrid(TcxGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                          bool swHeight);
void IncarcaSetariCxGridView(TcxGridDBTableView* View, TcxGrid* Grid, const QString& Sectiune,
                             const QString& Fisier);
void SalveazaSetariCxGridView(TcxGridDBTableView* View, const QString& Sectiune, IniFile& Ini);

} // namespace zr
