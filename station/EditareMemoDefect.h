#pragma once

// The defect dialog: the kind of the defective part and, when asked, a text (typed or taken from
// the station's predefined messages). OK is its only button; closing the frame works as well.
#include "station/ServiciiStatie.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPlainTextEdit;
class QRadioButton;

namespace zr {

class TFormEditareMemoDefect : public QDialog {
public:
    explicit TFormEditareMemoDefect(QWidget* AParent = nullptr);
    void Pregateste(const TCerereDefect& ACerere);
    TTipDefect Tip() const;
    QString Text() const;

    QRadioButton* rbtnFerAccTerm;
    QRadioButton* rbtnRama;
    QRadioButton* rbtnProfil;
    QGroupBox* gbMesaj;
    QComboBox* cbxMesajPredefinit;
    QPlainTextEdit* Memo1;
};

} // namespace zr
