/*
 * Asks for the kind of a defective part and, if the request wants one, a message. Pregateste
 * adapts the dialog to a request and belongs before it is shown; Tip and Text read the answer
 * straight from the widgets afterwards. Predefined messages are only a typing aid: choosing one
 * adds it to the memo, which alone supplies the text.
 */
#include "station/EditareMemoDefect.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zr {

TFormEditareMemoDefect::TFormEditareMemoDefect(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("FormEditareMemoDefect"));
    setSizeGripEnabled(true);
    auto* l = new QVBoxLayout(this);
    auto* sus = new QHBoxLayout;
    rbtnFerAccTerm = new QRadioButton(QStringLiteral("Fereastră, Accesoriu, Termopan"), this);
    rbtnRama = new QRadioButton(QStringLiteral("Toc sau Cercevea"), this);
    rbtnProfil = new QRadioButton(QStringLiteral("Profil"), this);
    rbtnFerAccTerm->setObjectName(QStringLiteral("rbtnFerAccTerm"));
    rbtnRama->setObjectName(QStringLiteral("rbtnRama"));
    rbtnProfil->setObjectName(QStringLiteral("rbtnProfil"));
    // One kind is checked from the start, so Tip has an answer even if the operator touches
    // nothing.
    rbtnFerAccTerm->setChecked(true);
    for (QRadioButton* r : {rbtnFerAccTerm, rbtnRama, rbtnProfil}) {
        sus->addWidget(r);
        // Memo1 is created further down; the lambda reads the member only on a click, when the
        // constructor has long finished.
        connect(r, &QRadioButton::clicked, this, [this] { Memo1->setFocus(); });
    }
    l->addLayout(sus);
    gbMesaj = new QGroupBox(QStringLiteral("Mesaj"), this);
    gbMesaj->setObjectName(QStringLiteral("gbMesaj"));
    auto* lm = new QVBoxLayout(gbMesaj);
    cbxMesajPredefinit = new QComboBox(gbMesaj);
    cbxMesajPredefinit->setObjectName(QStringLiteral("cbxMesajPredefinit"));
    Memo1 = new QPlainTextEdit(gbMesaj);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    lm->addWidget(cbxMesajPredefinit);
    lm->addWidget(Memo1);
    l->addWidget(gbMesaj);
    // activated fires only on a choice by the user, so refilling the list in Pregateste adds
    // nothing to the memo. Choosing the same entry twice appends it twice.
    connect(cbxMesajPredefinit, &QComboBox::activated, this,
            [this](int i) { Memo1->appendPlainText(cbxMesajPredefinit->itemText(i)); });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    l->addWidget(ok, 0, Qt::AlignRight);
}

void TFormEditareMemoDefect::Pregateste(const TCerereDefect& ACerere) {
    rbtnRama->setEnabled(ACerere.RamaPermisa);
    rbtnProfil->setEnabled(ACerere.ProfilPermis);
    gbMesaj->setVisible(ACerere.CuText);
    cbxMesajPredefinit->clear();
    // The list is cleared first, so preparing the dialog again does not double the entries.
    cbxMesajPredefinit->addItems(ACerere.TextePredefinite);
    // Filling an empty combo box selects its first entry; -1 takes that back, so no message looks
    // chosen before the operator picks one.
    cbxMesajPredefinit->setCurrentIndex(-1);
}

TTipDefect TFormEditareMemoDefect::Tip() const {
    if (rbtnRama->isChecked())
        return TTipDefect::Rama;
    if (rbtnProfil->isChecked())
        return TTipDefect::Profil;
    // The first button needs no test of its own, being what remains when neither of the others is
    // checked.
    return TTipDefect::FerAccTerm;
}

QString TFormEditareMemoDefect::Text() const {
    return Memo1->toPlainText();
}

} // namespace zr
