#pragma once

#include "graphics/ZRCanvas.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZRQuery.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace zr {

// The summary lists of one kind (orders or production cycles): the list of lists with their
// column sums, the rows of the selected list, editing by operators, change stamps, and the
// recalculation every ten minutes shared by every program that shows the same list. The rules
// live here; the desktop frame (tracking/widgets) only shows them. One thread.
class TFrameCentr {
public:
    static constexpr int kIntervalRecalculare = 600000; // ms
    static constexpr int kIntervalReincercare = 1000;   // ms, while an edit is pending
    static constexpr int kReincercariMaxime = 60;

    TFrameCentr();
    ~TFrameCentr();
    TFrameCentr(const TFrameCentr&) = delete;
    TFrameCentr& operator=(const TFrameCentr&) = delete;

    void Initializare(TDataModuleOrvellClient& AdmOrvellC, TTipCentr ATipCentr, const QString& AFisierSetari);
    void InitAndOpenListaCentr();
    void OpenListaCentr();
    void SaveSettings();
    void RefaceReadOnly_Centr();
    void RefreshSauRecalculeazaCentralizator();
    // The operations that change lists need right 31 and a frame that is not read-only.
    void AdaugaComanda(int CodUnicComanda, int CodUnicOferta, const QString& NumeFisier);
    void AdaugaCicluProd(int CodCicluP);
    int AdaugaCentralizator(const QDateTime& ADataExec);
    void SeteazaReadOnly();
    void RecalculeazaListaCentr();
    // True when this program takes the recalculation of the selected list: its last run is at
    // least ten minutes before AServerTime and no other program took it meanwhile.
    bool RevendicaRecalcularea(const QDateTime& AServerTime);
    void ReimprospateazaCentralizator();
    void btnRecalcClick();
    void TimerRecalcTimer();
    void dbgCentrTitleClick(const QString& AFieldName);
    // 0 plain, 1 read per total, 2 filled per total.
    int FelAfisareColoana(const QString& AFieldName);
    // True when the cell was drawn (a counter column with a total above 0).
    bool dbgfListaCentrExtDBGridDrawColumnCell(TZRCanvas& ACanvas, ClientDataSet& ADataSet,
                                               const QString& AFieldName, const TRect& ARect);
    // A counter v against its total t; false (nothing drawn) when t is 0.
    static bool DeseneazaContor(TZRCanvas& ACanvas, const TRect& ARect, double v, double t,
                                const QString& ARamas);

    TTipCentr TipCentr() const { return FTipCentr; }
    TDataModuleOrvellClient& dmOrvellC() { return *FdmOrvellC; }
    int NumarCentr() const { return FNumarCentr; }
    void SetNumarCentr(int ANumar);
    bool FrameVisible = false;
    bool ReadOnly() const { return FReadOnly; }
    const QString& TableCentr() const { return FTableCentr; }
    const QString& TableCentr_Numar() const { return FTableCentr_Numar; }
    const QString& CampCheie() const { return FCampCheie; }
    bool ColoanaEditabila(const QString& AFieldName) const;

    TZRQuery& uqCentr() { return *FuqCentr; }
    TZRQuery& uqListaCentr() { return *FuqListaCentr; }
    TZRQuery& uqTest() { return *FuqTest; }

    // The timer as the frame drives it; the host's timer follows through OnTimer.
    int TimerInterval() const { return FTimerInterval; }
    bool TimerEnabled() const { return FTimerEnabled; }
    int NrIncercariRefresh() const { return FNrIncercariRefresh; }
    std::function<void()> OnTimer;
    // Height of the list grid (kept in the settings file) and the list grid's name there.
    int ListaHeight = 232;
    QString NumeGridLista = QStringLiteral("dbgfListaCentr");

private:
    TZRQuery& Campuri();
    void VerificaDreptModificare();
    void SeteazaTimer(int AInterval, bool AEnabled);
    void PosteazaEditari();
    void uqCentrBeforePost(ClientDataSet& ADataSet);
    void CompleteazaRand(int ACheie);
    void IncarcaCentr(bool AReimprospatare);
    // Reads the lists again and stays on ANumar, showing its rows.
    void IncarcaListaCentr(int ANumar);
    QString Mesaj(const QString& ATextRo) const;

    TDataModuleOrvellClient* FdmOrvellC = nullptr;
    int FNumarCentr = 0;
    TTipCentr FTipCentr = TTipCentr::Comezi;
    QString FTableCentr, FTableCentr_Campuri, FTableCentr_Numar, FCampCheie;
    QString FFisierSetari;
    int FNrIncercariRefresh = 0;
    bool FReadOnly = false;
    bool FScrieIntern = false; // the counters are written by the core itself
    bool FIncarcare = false;   // rows being loaded from the server
    int FTimerInterval = 300000;
    bool FTimerEnabled = false;
    QSet<QString> FColoaneEditabile; // upper case
    std::unique_ptr<TZRQuery> FuqCentr, FuqListaCentr, FuqTest;
};

} // namespace zr
