/*
 * Builds the login dialog in code and steers the keyboard through it. An event filter on the two
 * text fields handles Enter and the arrows before the fields see them, and the buttons end the
 * dialog through accept and reject. A language change goes to the caller's hooks, which may be
 * left unset.
 */
#include "desktop/FormLogin.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace zr {

TFormLogin::TFormLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Tavermo"));
    // No close box: "Abandon" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(244, 167);

    auto eticheta = [this](const char* nume, const QString& text, int y) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(nume));
        l->setGeometry(12, y, 90, 21);
        return l;
    };
    eticheta("lblLimba", QStringLiteral("Limbă"), 12);
    // No tab order is set, so Tab follows the order of creation: language, user name, password,
    // OK, Abandon.
    cbxLimba = new QComboBox(this);
    cbxLimba->setObjectName(QStringLiteral("cbxLimba"));
    cbxLimba->setMaxVisibleItems(50);
    cbxLimba->setGeometry(104, 12, 128, 23);
    eticheta("Label1", QStringLiteral("Utilizator"), 46);
    edtUserNameLogin = new QLineEdit(this);
    edtUserNameLogin->setObjectName(QStringLiteral("edtUserNameLogin"));
    edtUserNameLogin->setGeometry(104, 46, 128, 23);
    eticheta("Label2", QStringLiteral("Parolă"), 80);
    edtPasswordLogin = new QLineEdit(this);
    edtPasswordLogin->setObjectName(QStringLiteral("edtPasswordLogin"));
    edtPasswordLogin->setEchoMode(QLineEdit::Password);
    edtPasswordLogin->setGeometry(104, 80, 128, 23);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(40, 124, 80, 27);
    btnCancel = new QPushButton(QStringLiteral("Abandon"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(132, 124, 80, 27);

    // Enter in the user name must not confirm the dialog: it moves on to the password.
    btnOK->setAutoDefault(false);
    // Buttons in a QDialog are auto-default unless told otherwise, and one of them would answer
    // Enter from a text field.
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbxLimba, &QComboBox::currentIndexChanged, this, [this] { cbxLimbaChange(); });
    edtUserNameLogin->installEventFilter(this);
    edtPasswordLogin->installEventFilter(this);
}

void TFormLogin::SeteazaLimbi(const QStringList& ALimbi, const QString& ALimba) {
    // Clearing and filling the list moves the current index, which would run cbxLimbaChange; the
    // signals come back when b goes out of scope.
    const QSignalBlocker b(cbxLimba);
    cbxLimba->clear();
    cbxLimba->addItems(ALimbi);
    const int i = cbxLimba->findText(ALimba);
    // With English and Română in the list, "Deutsch" is not found (-1) and index 0 is selected; an
    // empty list keeps -1.
    cbxLimba->setCurrentIndex(i >= 0 ? i : (ALimbi.isEmpty() ? -1 : 0));
}

void TFormLogin::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (Traduce)
        Traduce(*this);
    edtUserNameLogin->setFocus();
}

bool TFormLogin::eventFilter(QObject* obj, QEvent* e) {
    // The cast below is valid only for key events.
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (obj == edtUserNameLogin && (enter || key == Qt::Key_Down)) {
        edtPasswordLogin->setFocus();
        // True swallows the key, so neither the field nor the dialog acts on it as well.
        return true;
    }
    if (obj == edtPasswordLogin && enter) {
        // Going through the button makes Enter take the same path as a mouse click.
        btnOK->click();
        return true;
    }
    if (obj == edtPasswordLogin && key == Qt::Key_Up) {
        edtUserNameLogin->setFocus();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TFormLogin::cbxLimbaChange() {
    // The main window switches first, so Traduce runs after the language change has been passed
    // on.
    if (cbxLimbaMainFormChange)
        cbxLimbaMainFormChange(cbxLimba->currentText());
    if (Traduce)
        Traduce(*this);
}

} // namespace zr
