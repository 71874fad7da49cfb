/*
 * Builds a small dialog with one plain text box above an OK and a cancel button. The caller puts
 * the text in with SeteazaText, runs the dialog and, if it was accepted, reads the result with
 * Text; nothing is written back from here.
 */
#include "admin/FormEditareMemo.h"

#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/widgets/TrsQtForm.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

TFormEditareMemo::TFormEditareMemo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEditareMemo"));
    setWindowTitle(QStringLiteral("ZROrvell Admin"));
    resize(480, 360);
    auto* l = new QVBoxLayout(this);
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    l->addWidget(Memo);
    auto* butoane = new QDialogButtonBox;
    auto* ok = butoane->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* anuleaza = butoane->addButton(QStringLiteral("Anulează"), QDialogButtonBox::RejectRole);
    anuleaza->setObjectName(QStringLiteral("btnCancel"));
    connect(butoane, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(butoane, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(butoane);
    // Runs last, when the named buttons exist to be translated. Without an engine the Romanian
    // captions stay.
    if (GlobalTrsEngine)
        TranslateQtForm(*GlobalTrsEngine, this);
}

void TFormEditareMemo::SeteazaText(const QString& AText) {
    Memo->setPlainText(AText);
}

QString TFormEditareMemo::Text() const {
    return Memo->toPlainText();
}

} // namespace zr
