#pragma once

// Where the users' grid layouts are kept, and the rules of a layout that need no screen: the
// default width of a column and the list of remembered columns written back on a save.

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>

namespace zr {

// Folder (ending with a separator) of ini files named without a folder; nothing is saved or
// restored while it is empty. The default file is this folder + NumeFisierSetariGriduri + ".ini".
extern QString CaleSetariGriduri;
extern QString NumeFisierSetariGriduri;

// One remembered column.
struct TColPtSalvare {
    QString Name;
    qint32 Width = 0;
    friend bool operator==(const TColPtSalvare&, const TColPtSalvare&) = default;
};

// The ini file of a layout: a name without a folder lies in CaleSetariGriduri, an empty name is
// the default file.
QString FisierSetariGriduri(const QString& AFisier);

// The columns a save writes: the grid's columns in their order, with every remembered column
// the grid does not have now put back at its remembered place (or last), so that it keeps its
// place and width for the next time it shows.
QList<TColPtSalvare> CombinaColoaneSalvate(const QList<TColPtSalvare>& AMemorate,
                                           const QList<TColPtSalvare>& AGrila);

// Default width of a data-grid column: 70 without a field; else 7 pixels a character of the
// longer of the name and the size (at least 50 for numbers), at most a third of the client
// width and 300, at most the client width less 30, at least 5.
int LatimeImplicitaColoana(bool AAreCamp, const QString& AFieldName, int ASize, FieldType AType,
                           int AClientWidth);
// The same rule for the grouped grids: no third-of-the-width limit and no minimum for numbers.
int LatimeImplicitaColoanaCx(const QString& AFieldName, int ASize, int AClientWidth);

} // namespace zr
