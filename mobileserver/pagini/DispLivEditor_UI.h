#pragma once

// The browser editor of one delivery disposition: the orders of a period, the selected order's
// elements, whole orders in or out of the disposition, cell edits, the workbook and the menu's
// operations. The session's model does the data work and checks the rights of every write; the
// page only turns browser events into model calls and the model's rows into grid data.

#include "mobileserver/pagini/SesiuneDispLiv.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zr {

class TDataModuleOrvellClient;
class TDispLivBaza;

// The page's settings cookie: panel heights in pixels and the two check boxes, as
// "PnlSO.H=300|PnlT.H=150|PnlA.H=150|cbxA.C=1|cbxT.C=0".
struct TSetariEditDispLiv {
    std::optional<int> PnlSouthOferte, PnlTermopane, PnlAccesorii;
    bool Accesorii = false;
    bool Termopane = false;
};

// Unknown keys, broken lines and heights that are not numbers within bounds are skipped.
TSetariEditDispLiv CitesteSetariEditDispLiv(const QString& AText);
QString ScrieSetariEditDispLiv(const TSetariEditDispLiv& ASetari);

class TfrmEditDispLiv : public TPaginaDispLiv {
public:
    static inline const QString kNumePagina = QStringLiteral("frmEditDispLiv");
    // Heights a panel may take; what a cookie or a browser says beyond them is not used.
    static constexpr int kInaltimeMin = 40;
    static constexpr int kInaltimeMax = 4000;

    explicit TfrmEditDispLiv(TSesiuneDispLiv& ASesiune);
    ~TfrmEditDispLiv() override;
    TfrmEditDispLiv(const TfrmEditDispLiv&) = delete;
    TfrmEditDispLiv& operator=(const TfrmEditDispLiv&) = delete;

    // Shows the page for the disposition current in the list, the last three months' orders.
    void Arata(WebReply& AReply) override { UniFormCreate(AReply); }
    bool Eveniment(const WebEvent& AEvent, WebReply& AReply) override;

    void UniFormCreate(WebReply& AReply);
    // Posts pending element edits and keeps the settings in the browser.
    void UniFormDestroy(WebReply& AReply);

private:
    // The settings cookie of the request that opens the page.
    void CitesteSetariForm();
    void FiltreazaOferte(const QString& ASender, const WebEvent& AEvent);
    void SalveazaSetariForm(WebReply& AReply) const;
    void TraducePagina(WebReply& AReply);
    void TrimiteOferte(WebReply& AReply);
    void TrimiteElemente(WebReply& AReply);
    void TrimiteStare(WebReply& AReply);
    void SelecteazaOferta(const WebEvent& AEvent);
    void EditeazaElement(const QString& AGrid, const WebEvent& AEvent);
    void ExportXLSperelement1Click(WebReply& AReply);
    void IncludeComenzi(bool ACodIntern, const QString& ALista, WebReply& AReply);
    void Confirma(const QString& AActiune, const QString& ATitlu, const QString& AText, WebReply& AReply);
    void ConfirmareOK(WebReply& AReply);
    bool Meniu(const QString& AControl, WebReply& AReply);
    QString Tr(const QString& ARomana) const;

    TSesiuneDispLiv& FSesiune;
    TDataModuleOrvellClient& FdmOrvellC;
    TDispLivBaza& FDispLivBaza;
    int FLast_pnlSouthOferte_Height = 0;
    int FLast_pnlTermopane_Height = 0;
    int FLast_pnlAccesorii_Height = 0;
    // The box deletion that the open warning stands for; its OK acts on it once.
    QString FActiuneConfirmare;
};

} // namespace zr
