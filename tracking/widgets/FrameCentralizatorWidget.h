#pragma once

#include "tracking/FrameCentralizator.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;

namespace zr {

class DataSetModel;

// The desktop summary-list frame: the lists with their sums on top, the selected list's rows
// below, the recalculation button and the ten-minute timer. The rules are TFrameCentr's.
class TFrameCentrWidget : public QWidget {
    Q_OBJECT
public:
    explicit TFrameCentrWidget(QWidget* AParent = nullptr);
    ~TFrameCentrWidget() override;

    TFrameCentr& Centr() { return FCentr; }
    void Initializare(TDataModuleOrvellClient& AdmOrvellC, TTipCentr ATipCentr, const QString& AFisierSetari);
    void InitAndOpenListaCentr();
    void SeteazaReadOnly();
    void SaveSettings();

    QLabel* pnlListaCentr = nullptr;
    QTableView* dbgfListaCentr = nullptr;
    QSplitter* Splitter1 = nullptr;
    QLabel* pnlCentrSel = nullptr;
    QPushButton* btnRecalc = nullptr;
    QTableView* dbgCentr = nullptr;
    QTimer* TimerRecalc = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    // Runs a rule; a failure is shown to the user and nothing else changes.
    template <typename F> void Executa(F&& AFunctie);
    void UrmeazaTimerul();

    TFrameCentr FCentr;
    DataSetModel* FModelLista = nullptr;
    DataSetModel* FModelCentr = nullptr;
};

} // namespace zr
