#pragma once

// The documents of a window or an accessory: one numbered button per stored document ("Doc1",
// "Doc2", ... up to the first missing number) and the chosen one in a zoomable preview.
#include <QDialog>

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

    QWidget* ButtonGroup1 = nullptr;
    QList<QPushButton*> Butoane;
    TFormPreviewImg* FormPreview() const { return FFormPreview; }

private:
    ClientDataSet* FDataSet = nullptr;
    QString FFisierSetari;
    QHBoxLayout* FButoaneLayout = nullptr;
    TFormPreviewImg* FFormPreview = nullptr;
};

} // namespace zr
