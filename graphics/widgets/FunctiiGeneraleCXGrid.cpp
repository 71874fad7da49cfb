/*
 * Saves and restores the layout of grouped grids in an ini file: the grid's size, each view's
 * options and each column's settings. optiuni and coloana hold the list of keys once, and the
 * object passed to them, Scriere or Citire, decides whether the values are written or read. Keys
 * begin with the view's object name, so views that share a section need different names. Loading
 * rebuilds the columns from the table's fields, which means that the data set must be open before
 * either direction does anything useful for a view.
 */
#include "graphics/widgets/FunctiiGeneraleCXGrid.h"

#include "foundation/FunctiiGenerale.h"
#include "graphics/FunctiiSalvareSetari.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QCoreApplication>

namespace zr {

namespace {

// A bare name such as grid.ini is placed in the program's directory; a name with a slash of either
// kind is used as given.
QString fisierCx(const QString& Fisier) {
    if (Fisier.contains(u'/') || Fisier.contains(u'\\'))
        return Fisier;
    return QCoreApplication::applicationDirPath() + u'/' + Fisier;
}

QString cheieVedere(const TcxGridDBTableView* V, const char* cheie) {
    return V->objectName() + QLatin1String(cheie);
}

// For a view named V1 and a field COD, the width key is V1.Column.COD.Width. Settings follow the
// field's name and not its place, so reordering the table's fields keeps them, while renaming a
// field loses them.
QString cheieColoana(const TcxGridDBTableView* V, const QString& F, const char* cheie) {
    return V->objectName() + QStringLiteral(".Column.") + F + QLatin1String(cheie);
}

// Every view option and column key with the type it is stored as.
template <class Ini, class Opt> void optiuni(Ini& ini, const QString& s, TcxGridDBTableView* v, Opt&& o) {
    o.b(ini, s, cheieVedere(v, ".OptionsView.Footer"), v->OptionsView().Footer);
    o.i(ini, s, cheieVedere(v, ".OptionsView.GridLines"), v->OptionsView().GridLines);
    o.b(ini, s, cheieVedere(v, ".OptionsView.GroupByBox"), v->OptionsView().GroupByBox);
    o.b(ini, s, cheieVedere(v, ".OptionsView.GroupFooterMultiSummaries"),
        v->OptionsView().GroupFooterMultiSummaries);
    o.i(ini, s, cheieVedere(v, ".OptionsView.GroupFooters"), v->OptionsView().GroupFooters);
    o.i(ini, s, cheieVedere(v, ".OptionsView.GroupRowHeight"), v->OptionsView().GroupRowHeight);
    o.i(ini, s, cheieVedere(v, ".OptionsView.GroupRowStyle"), v->OptionsView().GroupRowStyle);
}

// A setting added here is both saved and loaded, under the same key. FieldName has to be filled in
// before the call, as every key is built from it.
template <class Ini, class Opt>
void coloana(Ini& ini, const QString& s, const TcxGridDBTableView* v, TcxGridColumnDef& c, Opt&& o) {
    const QString& F = c.FieldName;
    o.i(ini, s, cheieColoana(v, F, ".Width"), c.Width);
    o.b(ini, s, cheieColoana(v, F, ".Visible"), c.Visible);
    o.i(ini, s, cheieColoana(v, F, ".GroupIndex"), c.GroupIndex);
    o.i(ini, s, cheieColoana(v, F, ".SortIndex"), c.SortIndex);
    o.e(ini, s, cheieColoana(v, F, ".SortOrder"), c.SortOrder);
    o.i(ini, s, cheieColoana(v, F, ".Index"), c.Index);
    o.e(ini, s, cheieColoana(v, F, ".Summary.FooterKind"), c.Summary.FooterKind);
    o.s(ini, s, cheieColoana(v, F, ".Summary.FooterFormat"), c.Summary.FooterFormat);
    o.e(ini, s, cheieColoana(v, F, ".Summary.GroupFooterKind"), c.Summary.GroupFooterKind);
    o.s(ini, s, cheieColoana(v, F, ".Summary.GroupFooterFormat"), c.Summary.GroupFooterFormat);
    o.e(ini, s, cheieColoana(v, F, ".Summary.GroupKind"), c.Summary.GroupKind);
    o.s(ini, s, cheieColoana(v, F, ".Summary.GroupFormat"), c.Summary.GroupFormat);
    o.b(ini, s, cheieColoana(v, F, ".Summary.SortByGroupFooterSummary"), c.Summary.SortByGroupFooterSummary);
    o.b(ini, s, cheieColoana(v, F, ".Summary.SortByGroupSummary"), c.Summary.SortByGroupSummary);
}

struct Scriere {
    void b(IniFile& ini, const QString& s, const QString& k, bool v) const { ini.WriteBool(s, k, v); }
    void i(IniFile& ini, const QString& s, const QString& k, int v) const { ini.WriteInteger(s, k, v); }
    // Enums are stored as their numbers, so changing the order of the enumerators changes the
    // meaning of files already saved.
    template <class E> void e(IniFile& ini, const QString& s, const QString& k, E v) const {
        ini.WriteInteger(s, k, static_cast<int>(v));
    }
    void s(IniFile& ini, const QString& sec, const QString& k, const QString& v) const {
        ini.WriteString(sec, k, v);
    }
};

// Reads into the values they are given, each value being its own default.
struct Citire {
    // The value passed in serves as the default, so a missing key leaves it as it was. Callers
    // therefore set their defaults before reading.
    void b(const IniFile& ini, const QString& s, const QString& k, bool& v) const {
        v = ini.ReadBool(s, k, v);
    }
    void i(const IniFile& ini, const QString& s, const QString& k, int& v) const {
        v = ini.ReadInteger(s, k, v);
    }
    template <class E> void e(const IniFile& ini, const QString& s, const QString& k, E& v) const {
        v = static_cast<E>(ini.ReadInteger(s, k, static_cast<int>(v)));
    }
    void s(const IniFile& ini, const QString& sec, const QString& k, QString& v) const {
        v = ini.ReadString(sec, k, v);
    }
};

} // namespace

// A view without an open data set writes nothing, so its earlier settings in the file survive.
void SalveazaSetariCxGridView(TcxGridDBTableView* View, const QString& Sectiune, IniFile& Ini) {
    if (!View->DataSet() || !View->DataSet()->Active())
        return;
    optiuni(Ini, Sectiune, View, Scriere{});
    for (int i = 0; i < View->ColumnCount(); ++i) {
        TcxGridColumnDef& c = View->Column(i);
        Ini.WriteString(Sectiune, cheieColoana(View, c.FieldName, ".FieldName"), c.FieldName);
        coloana(Ini, Sectiune, View, c, Scriere{});
    }
    Ini.UpdateFile();
}

void IncarcaSetariCxGridView(TcxGridDBTableView* View, TcxGrid* Grid, const QString& Sectiune,
                             const QString& Fisier) {
    (void)Grid;
    // The data set is remembered before the view is detached, since the fields are read from it
    // below and it has to be put back at the end. The old columns are cleared even when it turns
    // out to be closed.
    ClientDataSet* ds = View->DataSet();
    View->ClearColumns();
    View->SetDataSet(nullptr);
    // Its destructor reattaches the data set on every way out: the early return, an exception or
    // the normal end.
    struct Inapoi {
        TcxGridDBTableView* v;
        ClientDataSet* ds;
        ~Inapoi() { v->SetDataSet(ds); }
    } inapoi{View, ds};
    if (!ds || !ds->Active())
        return;
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(fisierCx(Fisier));
    optiuni(*ini, Sectiune, View, Citire{});
    View->ApplyOptions();
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const Field* f = ds->Fields(i);
        TcxGridColumnDef& c = View->CreateColumn(f->FieldName());
        c.Caption = f->DisplayLabel();
        // Width and Index are defaults set ahead of coloana, which replaces them only where a key
        // exists. With a saved .Index of 3 the column gets 3; a field added to the table since the
        // last save keeps 10000.
        c.Width = LatimeImplicitaColoanaCx(f->FieldName(), f->Size(), View->ClientWidth());
        c.Index = 10000;
        coloana(*ini, Sectiune, View, c, Citire{});
    }
    // Attached here and not left to inapoi, whose destructor runs only after ApplyColumns, too
    // late for the columns to be applied with the data set in place.
    View->SetDataSet(ds);
    View->ApplyColumns();
}

void IncarcaSetariCxGrid(TcxGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                         bool swHeight) {
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(fisierCx(Fisier));
    // The size is read from and set on the control this call returns, which need not be the grid
    // itself. It is restored before the views load, because their default column widths are worked
    // out from View->ClientWidth().
    QWidget* dim = ControlDimensiuneGrila(Grid);
    const QString G = Grid->objectName();
    if (swWidth)
        dim->resize(ini->ReadInteger(Sectiune, G + QStringLiteral(".Width"), 300), dim->height());
    // The second resize reads dim->width() after the first, so a width just restored is kept. A
    // missing key gives 300.
    if (swHeight)
        dim->resize(dim->width(), ini->ReadInteger(Sectiune, G + QStringLiteral(".Height"), 300));
    for (TcxGridDBTableView* v : Grid->Views())
        IncarcaSetariCxGridView(v, Grid, Sectiune, Fisier);
}

// A size whose flag is false is not written, so its stored key stays as it is. All views write
// into the one ini object opened here.
void SalveazaSetariCxGrid(TcxGrid* Grid, const QString& Sectiune, const QString& Fisier, bool swWidth,
                          bool swHeight) {
    std::unique_ptr<IniFile> ini = CreeazaMemIniFile(fisierCx(Fisier));
    const QWidget* dim = ControlDimensiuneGrila(Grid);
    const QString G = Grid->objectName();
    if (swWidth)
        ini->WriteInteger(Sectiune, G + QStringLiteral(".Width"), dim->width());
    if (swHeight)
        ini->WriteInteger(Sectiune, G + QStringLiteral(".Height"), dim->height());
    for (TcxGridDBTableView* v : Grid->Views())
        SalveazaSetariCxGridView(v, Sectiune, *ini);
    // Needed although each saved view updates the file itself: when no view has an open data set,
    // this is the only call that covers the width and height.
    ini->UpdateFile();
}

} // namespace zr
