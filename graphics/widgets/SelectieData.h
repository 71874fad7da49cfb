#pragma once

#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace zr {

// Asks for one date; it always opens on the present moment.
class TFormSelectieData : public QDialog {
    Q_OBJECT
public:
    explicit TFormSelectieData(QWidget* parent = nullptr);
    ~TFormSelectieData() override;

    QLabel* lblData;
    QDateTimeEdit* DateTimePicker1;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    // Puts the picker on the present moment; runs whenever the dialog is shown.
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace zr
