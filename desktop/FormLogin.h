#pragma once

// The office programs' login dialog: language, user name and password. The caller fills the
// language list, decides how the dialog is translated and what a language change does in its
// main window; the dialog itself checks nothing.
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zr {

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);

    // The main window's language switch, given the native name chosen in the dialog.
    std::function<void(const QString&)> cbxLimbaMainFormChange;
    // Translates the dialog; run when it is shown and after every language change.
    std::function<void(TFormLogin&)> Traduce;

    // Fills the language list and selects ALimba (the first item when it is missing) without
    // running the language change.
    void SeteazaLimbi(const QStringList& ALimbi, const QString& ALimba);

    QComboBox* cbxLimba = nullptr;
    QLineEdit* edtUserNameLogin = nullptr;
    QLineEdit* edtPasswordLogin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void cbxLimbaChange();
};

} // namespace zr
