#pragma once

// The documents of a window or an accessory: one numbered button per stored document ("Doc1",
// "Doc2", ... up to the first missing number) and the chosen one in a zoomable preview. The
// buttons can be dragged into another order; each keeps showing the document of its caption.
#include <QDialog>
#include <QPoint>

class QHBoxLayout;
class QPushButton;

namespace zr {

class ClientDataSet;
class TFormPreviewImg;

class TFormDocumente : public QDialog {
    Q_OBJECT
public:
    explicit TFormDocumente(QWidget* AParent = nullptr);
    ~TFormDocumente() override;

    // Takes the element's row and the settings file (empty: the position is not kept), adds the
    // buttons and restores the position; the caller shows the form.
    void Pregateste(ClientDataSet* ADataSet, const QString& AFisierSetari);
    // Shows the document whose number is on the button.
    void ButtonGroup1ButtonClicked(int ANumar);
    // Moves the button at place ADeLa to place ALa, the others keeping their order.
    void MutaButon(int ADeLa, int ALa);

    QWidget* ButtonGroup1 = nullptr;
    QList<QPushButton*> Butoane;
    TFormPreviewImg* FormPreview() const { return FFormPreview; }

protected:
    bool eventFilter(QObject* AObj, QEvent* AEvent) override;

private:
    // The place a dragged button takes when dropped at AX of the button group.
    int LocLaX(QPushButton* ATras, int AX) const;

    ClientDataSet* FDataSet = nullptr;
    QString FFisierSetari;
    QHBoxLayout* FButoaneLayout = nullptr;
    TFormPreviewImg* FFormPreview = nullptr;
    QPushButton* FTras = nullptr; // pressed, maybe about to be dragged
    QPoint FStartTras;
    bool FTrage = false;
};

} // namespace zr
