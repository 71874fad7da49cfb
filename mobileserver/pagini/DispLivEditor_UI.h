#pragma once

// The browser editor of one delivery disposition: the orders of a period, the selected order's
// elements, whole orders in or out of the disposition, cell edits, the workbook and the menu's
// operations. The session's model does the data work and checks the rights of every write; the
// page only turns browser events into model calls and the model's rows into grid data.

#include "platform/web/WebSessionStore.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace zr {

class TDataModuleOrvellClient;
class TDispLivBaza;
class TZRQuery;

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

class TfrmEditDispLiv {
public:
    static inline const QString kNumePagina = QStringLiteral("frmEditDispLiv");
    // Heights a panel may take; what a cookie or a browser says beyond them is not used.
    static constexpr int kInaltimeMin = 40;
    static constexpr int kInaltimeMax = 4000;

    // AFolderSesiune: the session's folder (ends with "/"), where downloads are written.
    TfrmEditDispLiv(TDataModuleOrvellClient& AdmOrvellC, TDispLivBaza& ADispLivBaza, QString AFolderSesiune);
    ~TfrmEditDispLiv();
    TfrmEditDispLiv(const TfrmEditDispLiv&) = delete;
    TfrmEditDispLiv& operator=(const TfrmEditDispLiv&) = delete;

    // Shows the page for the disposition current in the list, the last three months' orders.
    void UniFormCreate(const WebRequest& ARequest, WebReply& AReply);
    // The page's events; false when the event is not addressed to this page.
    bool Eveniment(const WebEvent& AEvent, WebReply& AReply);
    // Posts pending element edits and keeps the settings in the browser.
    void UniFormDestroy(WebReply& AReply);

    // "Înapoi": the session shows the list again.
    std::function<void(WebReply&)> LaInchidere;

private:
    void FiltreazaOferte(const QString& ASender, const WebEvent& AEvent);
    void SalveazaSetariForm(WebReply& AReply) const;
    void TraducePagina(WebReply& AReply);
    void TrimiteOferte(WebReply& AReply);
    void TrimiteElemente(WebReply& AReply);
    void TrimiteStare(WebReply& AReply);
    void SelecteazaOferta(const WebEvent& AEvent);
    void EditeazaElement(const QString& AGrid, const WebEvent& AEvent);
    void ExportXLSperelement1Click(WebReply& AReply);
    void DeschideDialog(const QString& ADialog, const QString& AActiune, const QString& ATitlu,
                        const QString& APrompt, WebReply& AReply);
    void DialogOK(const WebEvent& AEvent, WebReply& AReply);
    bool Meniu(const QString& AControl, WebReply& AReply);
    QString Tr(const QString& ARomana) const;

    TDataModuleOrvellClient& FdmOrvellC;
    TDispLivBaza& FDispLivBaza;
    QString FFolderSesiune;
    int FLast_pnlSouthOferte_Height = 0;
    int FLast_pnlTermopane_Height = 0;
    int FLast_pnlAccesorii_Height = 0;
    // The operation that the open dialog stands for; the dialog's OK acts only on it, once.
    QString FActiuneDialog;
    QString FMesajDialog;
};

} // namespace zr
