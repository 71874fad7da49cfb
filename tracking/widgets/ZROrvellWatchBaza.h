#pragma once

class QTableView;

namespace zr {

class TZROrvellWathBaza;

// Titles the station columns of a windows grid with their station's name and hides the columns
// a person following the windows does not need. Only for a grid over an open in-memory table.
void SeteazaColoaneDBGridUrmarire(QTableView& AGrid, TZROrvellWathBaza& AEngine);

} // namespace zr
