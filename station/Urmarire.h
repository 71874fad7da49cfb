#pragma once

// The tracking window: the orders with their progress at the final stations, the drawings and
// stations of the selected order's windows and its accessories, following the element found at
// the station. The engine builds the SQL and draws; the window keeps filters and layouts.
#include "station/FerestreStatie.h"
#include "tracking/ZROrvellWathBaza.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QTableWidget;

namespace zr {

class TDBGridFilter;
class TQKComboBox;
class TQKClientDataSet;

// Width of a drawing cell; as many columns as fit, never fewer than one.
inline constexpr int kLatimeDesen = 150;
int NrColoaneDesene(int ALatime);
int NrRanduriDesene(int ANrFerestre, int ANrColoane);
// The cycle typed into the edit: its trimmed whole number, else AInvalid.
int CicluDinText(const QString& AText, int AInvalid);
// The caption of an orders column: for a final-station column with a known station, its name,
// " (", the field name and ")"; empty for any other column.
QString TitluColoanaFinal(const QString& AFieldName, const std::function<QString(int)>& ANumePost);
// The filter bar's condition as the engine takes it: the parameterised condition with its
// values, or, when it names a column the orders have only once loaded (the final counts, the
// table year), the literal condition applied to the loaded orders.
TFiltruDBGrid FiltruOferteDinGrila(const QString& AFiltru, const QString& AFiltruCuParam,
                                   const TArrayOfVariant& AParam);
bool FiltreEgale(const TFiltruDBGrid& A, const TFiltruDBGrid& B);

class TFormUrmarire : public TFereastraCopil {
public:
    TFormUrmarire(const TContextFerestre& AContext, QWidget* AParent);
    ~TFormUrmarire() override;

    // Following the station: the found element's cycle and date, then a refresh.
    void AfiseazaElementul() override;

    TZROrvellWathBaza& WAtchBaza() { return *FWAtchBaza; }
    void FormShow();
    void btnRefresh_2Click();
    void cboxPerioadaOfChange();
    void cbxDoarComandCurentaClick();
    void dtpDataProductieChange();
    void edtCodCicluProdChange();
    void edtCodCicluProdEnter();
    void dgDesenFerSelectCell(int ACol, int ARow);
    void CopiazaPosturiFinale();

    // The periods come translated from the core, so the shown text is the one the engine reads.
    TQKComboBox* cboxPerioadaOf;
    QDateEdit* dtpDataProductie;
    QLineEdit* edtCodCicluProd;
    QCheckBox* cbxDoarComandCurenta;
    QPushButton* btnRefresh_2;
    TDBGridFilter* dbgfOferte;
    QTableWidget* dgDesenFer;
    TDBGrid* dbgPosturiFer;
    TDBGrid* dbgAccesorii;

protected:
    void showEvent(QShowEvent* AEvent) override;

public:
    void DupaTraducere() override;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void ColoaneDetalii(TDBGrid& AGrid);
    void AsazaDesenele();
    bool CompleteazaPerioadele();
    int FNrFerestre = 0;
    void InainteDeDetalii();
    void DupaDetalii(int ANrFerestre);
    void InainteDeFiltrare(const QString& AFiltru, const QString& AFiltruCuParam,
                           const TArrayOfVariant& AParam);
    void SeteazaData(const QDateTime& AData);
    QDateTime Data() const;
    void SalveazaGrile();

    TContextFerestre FContext;
    std::unique_ptr<TZROrvellWathBaza> FWAtchBaza;
    // Cursors of their own for painting rows without moving the engine's.
    std::unique_ptr<TQKClientDataSet> FClonaOferte, FClonaPosturi;
    bool FAfisat = false;
};

} // namespace zr
