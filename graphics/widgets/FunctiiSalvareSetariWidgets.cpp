/*
 * Saves and restores grid layouts (size, column order, widths) and filter bar settings in an ini
 * file, under keys that start with the object's name. Saving merges the grid's present columns
 * with those already stored; loading moves the dataset's fields into the stored order and puts the
 * remaining ones after them. The filter bar functions call the grid ones and add sort order,
 * hidden columns and bar visibility. A flag on the bar allows one save per restore, so a load has
 * to come before a save. Saving and loading do nothing while CaleSetariGriduri is empty.
 */
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/widgets/DBGridFilter.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QWidget>

#include <algorithm>

namespace zr {

namespace {

QString aliniere(const QWidget* w) {
    return w ? w->property("align").toString() : QString();
}

// A grid named Grid1 with i = 2 and "Width" gives the key Grid1Column2Width.
QString cheieColoana(const QString& G, int i, const char* ce) {
    return G + QStringLiteral("Column") + QString::number(i) + QLatin1String(ce);
}

QString numeGrila(const TDBGrid* Grid) {
    return Grid->objectName();
}

// Reads columns from number 0 until a field name is missing or empty, so a gap in the numbering
// ends the list. A column without a stored width counts as 50.
QList<TColPtSalvare> coloaneMemorate(const IniFile& ini, const QString& Sectiune, const QString& G) {
    QList<TColPtSalvare> r;
    for (int i = 0;; ++i) {
        const QString name = ini.ReadString(Sectiune, cheieColoana(G, i, "FieldName"), QString());
        if (name.isEmpty())
            break;
        r.append({name, ini.ReadInteger(Sectiune, cheieColoana(G, i, "Width"), 50)});
    }
    return r;
}

} // namespace

QList<TColPtSalvare> ColoaneMemorateDbGrid(const TDBGrid* Grid, const QString& Sectiune,
                                           const QString& Fisier) {
    if (CaleSetariGriduri.isEmpty() || !Grid)
        return {};
    // The temporary ini object lives until the end of this full expression, so the reference stays
    // valid during the call.
    return coloaneMemorate(*CreeazaMemIniFile(FisierSetariGriduri(Fisier)), Sectiune, numeGrila(Grid));
}

// A client grid in a panel aligned "top" yields the panel, since the grid's own size only follows
// from it. A parent that is missing, has no align value, or is itself "none" or "client" yields
// the grid.
QWidget* ControlDimensiuneGrila(QWidget* AGrid) {
    QWidget* parent = AGrid->parentWidget();
    const QString a = aliniere(parent);
    if (aliniere(AGrid) == QLatin1String("client") && parent && !a.isEmpty() && a != QLatin1String("none") &&
        a != QLatin1String("client"))
        return parent;
    return AGrid;
}

int LatimeImplicitaColoana(const Field* Camp, const TDBGrid* Grid) {
    const int client = Grid->ClientWidth();
    if (!Camp)
        return LatimeImplicitaColoana(false, QString(), 0, FieldType::Unknown, client);
    return LatimeImplicitaColoana(true, Camp->FieldName(), Camp->Size(), Camp->DataType(), client);
}

// The title is set by the field's Index(), not by the column position p, because MoveColumn
// changes positions. Columns without a field are passed over.
void TraduceTitluriColoaneDbGrid(TDBGrid* Grid) {
    for (int p = 0; p < Grid->ColumnCount(); ++p)
        if (const Field* f = Grid->ColumnField(p))
            Grid->GridModel()->SetColumnTitle(f->Index(), TraduceNumeCamp(f->FieldName()));
}

void SalveazaSetariDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                          bool swHeight) {
    // With a closed dataset the stored layout is left as it was.
    if (CaleSetariGriduri.isEmpty() || !Grid || !Grid->DataSetOpen())
        return;
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(FisierSetariGriduri(Fisier));
    const QString G = numeGrila(Grid);
    const QWidget* dim = ControlDimensiuneGrila(Grid);
    if (swWidth)
        ini->WriteInteger(Sectiune, G + QStringLiteral("Width"), dim->width());
    if (swHeight)
        ini->WriteInteger(Sectiune, G + QStringLiteral("Height"), dim->height());
    // Read before the loop below, which writes to the same numbered keys.
    const QList<TColPtSalvare> memorate = coloaneMemorate(*ini, Sectiune, G);
    QList<TColPtSalvare> grila;
    for (int p = 0; p < Grid->ColumnCount(); ++p)
        grila.append({Grid->ColumnFieldName(p), Grid->ColumnWidth(p)});
    const QList<TColPtSalvare> noi = CombinaColoaneSalvate(memorate, grila);
    // Numbered from 0 without gaps, as the readers stop at the first missing name.
    for (int i = 0; i < noi.size(); ++i) {
        ini->WriteString(Sectiune, cheieColoana(G, i, "FieldName"), noi[i].Name);
        ini->WriteInteger(Sectiune, cheieColoana(G, i, "Width"), noi[i].Width);
    }
    ini->UpdateFile();
}

void SalveazaColoaneDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier) {
    // Columns are saved whatever the two flags say; false, false only leaves the size out.
    SalveazaSetariDbGrid(Grid, Sectiune, Fisier, false, false);
}

void SalveazaColoaneDbGridImplicit(TDBGrid* Grid, const QString& Sectiune) {
    SalveazaColoaneDbGrid(Grid, Sectiune, QString());
}

void IncarcaSetariDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                         bool swHeight, bool swColoane) {
    if (CaleSetariGriduri.isEmpty() || !Grid || !Grid->DataSet())
        return;
    ClientDataSet* ds = Grid->DataSet();
    // With a closed dataset neither size nor column order is restored; the default widths and the
    // titles further down are still handled.
    if (ds->Active()) {
        std::unique_ptr<IniFile> ini = CreeazaMemIniFile(FisierSetariGriduri(Fisier));
        const QString G = numeGrila(Grid);
        QWidget* dim = ControlDimensiuneGrila(Grid);
        // Each dimension is set by itself and keeps the other, so either flag works alone. Without
        // a stored value 300 is used.
        if (swWidth)
            dim->resize(ini->ReadInteger(Sectiune, G + QStringLiteral("Width"), 300), dim->height());
        if (swHeight)
            dim->resize(dim->width(), ini->ReadInteger(Sectiune, G + QStringLiteral("Height"), 300));
        if (swColoane) {
            // Upper bound for a stored width, read after the resizing above. In a client width of
            // 500 a stored 900 becomes 420. In a client width of 60 the limit is -20, so the width
            // falls under 10 and the default is taken instead.
            const int limita = Grid->ClientWidth() - 80;
            QStringList adaugate;
            // Puts the field in the next free place from the left: the number of names already
            // placed is its position. The move must come first, because width and visibility are
            // then set by that position. Names are kept in upper case, so the duplicate checks
            // ignore case.
            auto adauga = [&](Field* f, int latime) {
                Grid->MoveColumn(f->FieldName(), static_cast<int>(adaugate.size()));
                const int p = static_cast<int>(adaugate.size());
                Grid->SetColumnWidth(p, latime);
                Grid->SetColumnVisible(p, f->Visible());
                adaugate << f->FieldName().toUpper();
            };
            for (int i = 0;; ++i) {
                const QString name = ini->ReadString(Sectiune, cheieColoana(G, i, "FieldName"), QString());
                if (name.isEmpty())
                    break;
                Field* f = ds->FindField(name);
                // A field the table no longer has is passed over; its keys stay.
                if (!f || adaugate.contains(f->FieldName().toUpper()))
                    continue;
                const int implicita = LatimeImplicitaColoana(f, Grid);
                int latime =
                    std::min(ini->ReadInteger(Sectiune, cheieColoana(G, i, "Width"), implicita), limita);
                // A stored width such as 0 or 5 would leave the column practically unseen, so it
                // counts as unusable.
                if (latime < 10)
                    latime = implicita;
                adauga(f, latime);
            }
            // Fields the stored layout does not mention follow in dataset order with default
            // widths. With nothing stored, this loop places all of them.
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (!adaugate.contains(ds->Fields(i)->FieldName().toUpper()))
                    adauga(ds->Fields(i), LatimeImplicitaColoana(ds->Fields(i), Grid));
        }
    }
    // A call that does not ask for columns resets their widths to the defaults, also when the
    // dataset is closed.
    if (!swColoane)
        for (int p = 0; p < Grid->ColumnCount(); ++p)
            Grid->SetColumnWidth(p, LatimeImplicitaColoana(Grid->ColumnField(p), Grid));
    TraduceTitluriColoaneDbGrid(Grid);
}

void IncarcaColoaneDbGrid(TDBGrid* Grid, const QString& Sectiune, const QString& Fisier) {
    IncarcaSetariDbGrid(Grid, Sectiune, Fisier, false, false, true);
}

void IncarcaColoaneDbGridImplicit(TDBGrid* Grid, const QString& Sectiune) {
    IncarcaColoaneDbGrid(Grid, Sectiune, QString());
}

namespace {

// A bar whose grid shows its open table: the only state in which its settings mean anything.
bool barActiva(TDBGridFilter* Filtru) {
    return Filtru && Filtru->DBGrid()->DataSet() && Filtru->Active();
}

} // namespace

void SalveazaSetariDBGridFilter(TDBGridFilter* Filtru, const QString& Sectiune, const QString& Fisier) {
    // The flag check keeps defaults on a bar that was never restored from replacing what the user
    // saved earlier.
    if (CaleSetariGriduri.isEmpty() || !barActiva(Filtru) || !Filtru->SetariRefacute())
        return;
    // One save per restore: the next save waits until the settings were applied again.
    Filtru->SetSetariRefacute(false);
    const QString F = Filtru->objectName();
    // The section may be shared: the bar's keys start with the bar's name and the column keys with
    // the grid's name, which keeps them apart.
    const QString sectiune = Sectiune.isEmpty() ? F : Sectiune;
    // The column save opens and updates the file through its own ini object, so it must finish
    // before the file is opened again below. An object opened earlier could write back a state
    // without these columns.
    SalveazaColoaneDbGrid(Filtru->DBGrid(), sectiune, Fisier);
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(FisierSetariGriduri(Fisier));
    ini->WriteString(sectiune, F + QStringLiteral("ColOrdonare"), Filtru->IndexFieldNames());
    ini->WriteString(sectiune, F + QStringLiteral("UserHidenColumns"), Filtru->GetUserHidenColumns());
    ini->WriteBool(sectiune, F + QStringLiteral("_FilterVisible"), Filtru->FilterVisible());
    ini->UpdateFile();
}

void IncarcaSetariDBGridFilter(TDBGridFilter* Filtru, const QString& Sectiune, const QString& Fisier) {
    if (CaleSetariGriduri.isEmpty() || !barActiva(Filtru) || !Filtru->CDS())
        return;
    const QString F = Filtru->objectName();
    const QString sectiune = Sectiune.isEmpty() ? F : Sectiune;
    IncarcaColoaneDbGrid(Filtru->DBGrid(), sectiune, Fisier);
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(FisierSetariGriduri(Fisier));
    // A stored order naming a field the table lacks, or one it cannot sort (a blob), is ignored whole.
    const QString sortare = ini->ReadString(sectiune, F + QStringLiteral("ColOrdonare"), QString());
    const QStringList campuri = splitFieldNames(sortare);
    // all_of is true for an empty list, so with no stored order OrderBy is called with an empty
    // string.
    if (std::all_of(campuri.cbegin(), campuri.cend(), [Filtru](const QString& n) {
            const Field* f = Filtru->CDS()->FindField(n);
            return f && !isBlobType(f->DataType());
        }))
        Filtru->OrderBy(campuri.isEmpty() ? QString() : sortare);
    Filtru->SetUserHidenColumns(ini->ReadString(sectiune, F + QStringLiteral("UserHidenColumns"), QString()));
    // A bar with no stored visibility is shown.
    Filtru->SetFilterVisible(ini->ReadBool(sectiune, F + QStringLiteral("_FilterVisible"), true));
    // Set last, once everything was applied; the early return above leaves the flag untouched, so
    // such a call does not open the way for a save.
    Filtru->SetSetariRefacute(true);
}

} // namespace zr
