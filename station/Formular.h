#pragma once

// The questionnaire: the station's questions for the found element, each with its list of
// answers; "Salvează" hands the answers to the core, which records the reading with them.
#include "station/FerestreStatie.h"

class QLabel;
class QListWidget;
class QScrollArea;

namespace zr {

// The answers handed to the core: one entry per question of the station, in list order; the
// first selected item of the list whose tag is that position, empty when none is.
TArrayOfString RaspunsuriFormular(int ANrIntrebari, const std::vector<std::pair<int, QString>>& ASelectate);

class TFormFormular : public TFereastraCopil {
public:
    TFormFormular(const TContextFerestre& AContext, QWidget* AParent);

    void ReseteazaAfisarea() override { Clear(); }
    // A new element gets its questions; the same element keeps the choices on the screen.
    void DupaCod(bool AElementSchimbat) override;
    bool RaspunsuriComplete() const override;

    void Afiseaza();
    void Clear();
    bool SaRaspunsLaToateIntrebarile();
    void btnSaveClick();
    void btnCancelClick() { Clear(); }

    // The question numbers the window was built for; the main window builds it again when the
    // station row read after a reconnection lists others.
    const QStringList& Intrebari() const { return FIntrebari; }

    QScrollArea* sbFormular;
    QWidget* Continut;
    QPushButton* btnCancel;
    QPushButton* btnSave;
    QWidget* pnlOK;
    QLabel* lblLipsa;
    std::vector<QListWidget*> Liste() const;

private:
    void ColoreazaOK(bool AVerde);
    TContextFerestre FContext;
    QStringList FIntrebari;
};

} // namespace zr
