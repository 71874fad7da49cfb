#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/DBGridFilterConditii.h"
#include "graphics/widgets/DBGridPatch.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace zr {

class ClientDataSet;
class TDBGridFilter;
class TQKCheckListBox;

// The grid inside every filter bar: it says when the filter editors must be placed again (a
// column moved or resized, another column became the leftmost) and hands the bar the place of
// every title cell whenever the title row is laid out.
class TQKDBGrid : public TDBGrid {
    Q_OBJECT
public:
    explicit TQKDBGrid(QWidget* parent = nullptr);
    ~TQKDBGrid() override;

    std::function<void()> OnResetFilterPositions;
    // A title cell: the grid, its rectangle in the grid's coordinates, the column's position.
    using TDrawTitleCell = std::function<void(TQKDBGrid* Sender, const QRect& ARect, int APosition)>;
    TDrawTitleCell OnDSDrawTitleCell;
    // Image 0 marks the sorted columns in the title row.
    QList<QPixmap> ImageListOrd;

    // Hands every shown title cell to OnDSDrawTitleCell.
    void LayTitleCells();

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void resetFilterPositions();
    void checkLeftmostColumn();
    QString FFirstColumnFieldName;
};

// The title row of the filter bar's grid: the sort place and image 0 of ImageListOrd on
// every sorted column.
class TQKDBGridHeader : public QHeaderView {
public:
    explicit TQKDBGridHeader(TQKDBGrid* grid);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    TQKDBGrid* m_grid;
};

// The date editor of the filter row: empty (shown blank) at its minimum, 1900-01-01.
class TFiltruDataEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    TFiltruDataEdit(bool ACuOra, QWidget* parent = nullptr);
    bool CuOra() const { return FCuOra; }
    // A QDateTime, or a null QVariant when empty.
    QVariant Valoare() const;
    void Goleste();
    void SeteazaData(const QDateTime& AData);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // "Șterge", "Azi" and, for date-times, "Acum": the buttons of the platform's date editor.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool FCuOra;
};

using TInainteDeFiltare =
    std::function<void(TDBGridFilter* Sender, const QString& Filtru, const QString& FiltruCuParam,
                       const TArrayOfVariant& Param, bool& swFiltreazaCDS)>;
using TDupaFiltare = std::function<void(TDBGridFilter* Sender, const QString& Filtru,
                                        const QString& FiltruCuParam, const TArrayOfVariant& Param)>;
using TOrderDataSet =
    std::function<void(TDBGridFilter* Sender, ClientDataSet* uDS, const QString& AIndexFields)>;
using TNotifyEventBar = std::function<void(TDBGridFilter* Sender)>;

// The filter bar: a data grid with a filter row above it (per column an upper and a lower
// editor and, for text columns, an operator button), a menu, the "Filtrează" button, the red
// row-limit indicator, an optional free filter line and a column chooser.
class TDBGridFilter : public QWidget {
    Q_OBJECT
public:
    explicit TDBGridFilter(QWidget* parent = nullptr);
    ~TDBGridFilter() override;

    // ---- dataset and activation
    ClientDataSet* CDS() const { return Fcds; }
    void SetCDS(ClientDataSet* ADataSet);
    bool Active() const;
    void SetActive(bool AActive);
    void Open() { SetActive(true); }
    void Open2(bool AWithColumnsRebuild);
    void Close() { SetActive(false); }
    // Every dataset here is an in-memory table, also those loaded from a query.
    ClientDataSet* uDS() const { return Fcds; }

    bool SetariRefacute() const { return FSetariRefacute && FActive; }
    void SetSetariRefacute(bool v) { FSetariRefacute = v && FActive; }
    bool OpenWithColumnsRebuild() const { return FOpenWithColumnsRebuild; }
    void SetOpenWithColumnsRebuild(bool v) { FOpenWithColumnsRebuild = v; }
    bool DeleteColumnNames() const { return FDeleteColumnNames; }
    void SetDeleteColumnNames(bool v) { FDeleteColumnNames = v; }
    bool OnlySimpleFilter() const { return FOnlySimpleFilter; }
    void SetOnlySimpleFilter(bool v);
    bool FiltruAvansat() const { return FFiltruAvansat; }
    void SetFiltruAvansat(bool v);
    bool FilterVisible() const { return FFilterVisible; }
    void SetFilterVisible(bool v);
    bool InstantFilter() const { return FInstantFilter; }
    void SetInstantFilter(bool v);
    bool FiltrareLocalaPeCDS() const { return FFiltrareLocalaPeCDS; }
    void SetFiltrareLocalaPeCDS(bool v) { FFiltrareLocalaPeCDS = v; }
    bool FiltrareFormatSQL() const { return FFiltrareFormatSQL; }
    void SetFiltrareFormatSQL(bool v) { FFiltrareFormatSQL = v; }
    const QString& TableSQLAlias() const { return FTableSQLAlias; }
    void SetTableSQLAlias(const QString& v) { FTableSQLAlias = v; }
    const QString& TipServerSQL() const { return FTipServerSQL; }
    void SetTipServerSQL(const QString& v) { FTipServerSQL = v; }
    QList<QPixmap> ImageListOrd() const { return FDBGrid->ImageListOrd; }
    void SetImageListOrd(const QList<QPixmap>& v);
    QString ButtonFilterText() const;
    void SetButtonFilterText(const QString& v);
    QString ArticoleMaxText() const;
    void SetArticoleMaxText(const QString& v);
    const QString& FiltruSuplimentar() const { return FFiltruSuplimentar; }
    void SetFiltruSuplimentar(const QString& v);
    const QString& FiltruSuplimentar2() const { return FFiltruSuplimentar2; }
    void SetFiltruSuplimentar2(const QString& v);

    // ---- sort
    QString IndexFieldNames() const;
    void SetIndexFieldNames(const QString& v);
    QString IndexName() const;
    void SetIndexName(const QString& v);
    void OrderBy(const QString& ColName);

    // ---- row limit
    QPushButton* ButtonFiltreaza() const { return FButtonFiltreaza; }
    QLineEdit* ArticoleMax() const { return FArticoleMax; }
    int NrArticoleMax() const;
    void SetNrArticoleMax(int v);
    void VerificaArticoleMax();
    bool ArticoleMaxVizibil() const;

    // ---- conditions
    void SeteazaCDS();
    void AplicaFiltru() { SeteazaCDS(); }
    void AnuleazaFiltru();
    void SeteazaFiltreSuplimentare(const QString& Filtru1, const QString& Filtru2);
    const QString& FiltruLoc() const { return FFiltruLoc; }
    const QString& FiltruLocCuParam() const { return FFiltruLocCuParam; }
    const TArrayOfVariant& ParamFiltruLoc() const { return FParamFiltruLoc; }
    void SeteazaData(quint16 Luna, quint16 An, const QString& FieldName);
    void DeseteazaData(const QString& FieldName);
    bool FocusPePrimaCasuteDeFiltru();
    void Focus_edtCondJ(const QString& FieldName);
    // The free filter line, as Enter applies it.
    QLineEdit* EditFiltruAvansat() const { return FEditFiltruAvansat; }
    void AplicaFiltruAvansat();
    // "Caută urmatoarea dublură în sortarea curentă".
    void CautaUrmatoareaDublura();

    // ---- the editors of a column (by field name), nullptr when it has none
    QWidget* EditorSus(const QString& AFieldName) const;
    QWidget* EditorJos(const QString& AFieldName) const;
    QToolButton* ButonOperator(const QString& AFieldName) const;
    // The operator of a text column by its key (OpAvandInclus, ...), whatever its button shows;
    // an unknown key (a stored setting from elsewhere) sets "avand inclus".
    QString Operator(const QString& AFieldName) const;
    void SeteazaOperator(const QString& AFieldName, const QString& AKey);
    // Shows the operators' captions again through the installed text translator: a program
    // calls it once it changed the language.
    void TraduceOperatorii();
    // Text of a text editor / value of a date editor.
    static void SeteazaTextEditor(QWidget* AEditor, const QString& AText);

    // ---- editing
    void EnableEditing();
    void DisableEditing(bool AShowRowSelection);
    void DisableEditingWithInstantFilter(bool AAlowCopy);

    // ---- columns the user hides (by field name, so that a saved list comes back the same)
    void HideColumn(const QString& AColName);
    QString GetUserHidenColumns() const;
    void SetUserHidenColumns(const QString& AList);
    // The column chooser.
    void DeschideColoane();
    QWidget* ColumnChooser() const { return FFLPanel; }
    TQKCheckListBox* ColumnChooserList() const { return FFLList; }
    QLineEdit* ColumnChooserSearch() const { return FFLFilter; }
    QCheckBox* ColumnChooserAll() const { return FFLCheckBoxAll; }
    void ColumnChooserOK();
    void ColumnChooserCancel();

    TQKDBGrid* DBGrid() const { return FDBGrid; }
    QMenu* PopupMenu() const { return FPopupMenu; }
    QWidget* PanelFiltru() const { return FPanelFiltru; }

    // ---- events
    TInainteDeFiltare InainteDeFiltrare;
    TDupaFiltare DupaFiltrare;
    TNotifyEventBar DupaSchimbareArticoleMax;
    TOrderDataSet OnOrderDataSet;
    std::function<void(QKeyEvent*)> OnKeyDown;
    TDBGrid::TDrawColumnCell ExtDBGridDrawColumnCell;
    std::function<void(int AFrom, int ATo)> ExtDBGridColumnMoved;
    std::function<void(int APosition)> ExtDBGridCellClick;
    TNotifyEventBar OnDblClick;
    // The grid's own events: a double click, leaving a column, the button of a cell's editor.
    std::function<void()> ExtDBGridDblClick;
    std::function<void()> ExtDBGridColExit;
    std::function<void()> ExtDBGridEditButtonClick;
    // Shows an error to the user (a message box unless a program or a test sets another).
    std::function<void(const QString&)> AfiseazaEroare;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void activeaza(bool reactivare);
    void construiesteEditoare(int i, Field* f, bool reactivare);
    void plaseazaEditoare();
    void ascundeEditoare();
    void plaseazaColoana(const QRect& r, int pozitie);
    void aplicaLocal();
    void aplicaVizibilitate();
    void umpleListaColoane();
    void copiazaBifeInHarta();
    void clickTitlu(int pozitie);
    void clickOperator(int i);
    static QString operatorButon(const QToolButton* AButon);
    static void seteazaOperator(QToolButton* AButon, const QString& AKey);
    void editorSchimbat();
    void golesteEditoare();
    void calculeazaInaltimeRand();
    void arataEroare(const QString& mesaj);
    int coloanaCamp(const QString& AFieldName) const;
    // Both date editors of the field of an open dataset.
    bool editoareData(const QString& FieldName, TFiltruDataEdit*& sus, TFiltruDataEdit*& jos) const;
    QVariant valoare(QWidget* editor) const;

    // Per logical column (= field index).
    QList<QWidget*> FedtCondS;
    QList<QWidget*> FedtCondJ;
    QList<QToolButton*> FtipCond;
    QHash<QString, int> FFieldNCond;
    QString FFiltruLoc;
    QString FFiltruLocCuParam;
    TArrayOfVariant FParamFiltruLoc;
    TQKDBGrid* FDBGrid;
    ClientDataSet* Fcds = nullptr;
    QWidget* FPanelFiltru;
    QToolButton* FButtonMenu;
    QMenu* FPopupMenu;
    QPushButton* FButtonFiltreaza;
    QLineEdit* FEditFiltruAvansat;
    QFrame* FArticoleMaxPanel;
    QLabel* FArticoleMaxLabel;
    QLineEdit* FArticoleMax;
    bool FFilterVisible = true;
    bool FActive = false;
    QString FFiltruSuplimentar;
    QString FFiltruSuplimentar2;
    bool FFiltruAvansat = false;
    bool FswSeAnuleazaFiltrul = false;
    bool FFiltrareLocalaPeCDS = true;
    bool FFiltrareFormatSQL = false;
    QString FTableSQLAlias;
    QString FTipServerSQL;
    bool FInstantFilter = false;
    bool FColumnJustMoved = false;
    bool FOpenWithColumnsRebuild = true;
    bool FDeleteColumnNames = false;
    bool FOnlySimpleFilter = false;
    QWidget* FFLPanel;
    QPushButton* FFLButtonOK;
    QPushButton* FFLButtonCancel;
    QCheckBox* FFLCheckBoxAll;
    QLineEdit* FFLFilter;
    TQKCheckListBox* FFLList;
    QStringList FHidenColumns;
    // Field name and visibility, in the order the columns were met.
    std::vector<std::pair<QString, bool>> FColumnsVisible;
    bool FSetariRefacute = false;
    bool FGolireInCurs = false;
    bool FUmplereLista = false;
};

} // namespace zr
