/*
 * Shows one of an element's ten documents in an embedded picture preview, chosen by numbered
 * buttons. A button click or a call by number ends in AfiseazaDocumentul, which reads the document
 * from the core and either loads it as a picture or empties the preview. FIndexAfisat follows the
 * outcome and is -1 while no picture is shown. Button numbers run from 1 to 10 and document
 * indexes from 0 to 9.
 */
#include "station/Document.h"

#include "graphics/widgets/PreviewImg.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace zr {

TFormDocument::TFormDocument(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(QStringLiteral("Document"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // The preview is owned by nobody; only its main panel lives here, and goes with the window.
    FPreview = new TFormPreviewImg(nullptr);
    // Reparenting takes the panel out of the preview form, which itself is never shown and only
    // supplies the panel, the loading and the page actions.
    FPreview->pnlPrincipal->setParent(this);
    l->addWidget(FPreview->pnlPrincipal, 1);
    lblNimic = new QLabel(QStringLiteral("Documentul nu este o imagine: nimic de afișat"), this);
    lblNimic->setObjectName(QStringLiteral("lblNimic"));
    lblNimic->setAlignment(Qt::AlignCenter);
    lblNimic->setWordWrap(true);
    QFont fn(QStringLiteral("Arial"));
    fn.setPixelSize(20);
    lblNimic->setFont(fn);
    lblNimic->hide();
    l->addWidget(lblNimic, 1);

    auto* Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(49);
    auto* lb = new QVBoxLayout(Panel2);
    lb->setContentsMargins(4, 0, 4, 0);
    lb->setSpacing(0);
    QFont fb(QStringLiteral("Arial"));
    fb.setPixelSize(37);
    fb.setBold(true);
    // A button group is exclusive by default, so pressing one button releases the one that was
    // down.
    auto* grup = new QButtonGroup(this);
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(QStringLiteral("sbtnDoc%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setFixedSize(41, 41);
        b->setFont(fb);
        b->setCheckable(true);
        grup->addButton(b);
        lb->addWidget(b);
        sbtnDoc[static_cast<size_t>(i)] = b;
        // The handler takes the number from the caption, so the caption must stay a plain number
        // from 1 to 10.
        connect(b, &QToolButton::clicked, this, [this, b] { sbtnDocXClick(b->text().toInt()); });
    }
    lb->addStretch();
    l->addWidget(Panel2);
    resize(600, 500);
}

TFormDocument::~TFormDocument() {
    // The preview has no parent that would delete it. Its panel is a child of this window and is
    // destroyed later, by the base class.
    delete FPreview;
}

void TFormDocument::AfiseazaDoc1() {
    sbtnDoc[0]->setChecked(true);
    AfiseazaDocumentul(0);
}

void TFormDocument::sbtnDocXClick(int ANumar) {
    if (ANumar < 1 || ANumar > 10)
        return;
    // setChecked does not emit clicked, so this cannot call the handler again, and a call from
    // code leaves the same button down as a click.
    sbtnDoc[static_cast<size_t>(ANumar - 1)]->setChecked(true);
    AfiseazaDocumentul(ANumar - 1);
}

void TFormDocument::AfiseazaDocumentul(int AIndex) {
    std::unique_ptr<QIODevice> s = FCore.CreateBlobStreamDocument(AIndex);
    // Without a stream there is no document at this index, and the window is emptied without a
    // message.
    if (!s) {
        ReseteazaDoc();
        return;
    }
    const QByteArray b = s->readAll();
    if (!TDataModuleOrvellClient::DocumentCuImagine(b)) {
        // A document of another kind (a CAD text, say): said, not shown as an empty page.
        ReseteazaDoc();
        lblNimic->show();
        return;
    }
    FPreview->LoadImage(b);
    FPreview->pnlPrincipal->setVisible(true);
    // Set only after a picture was loaded; both early returns leave the -1 of ReseteazaDoc.
    FIndexAfisat = AIndex;
}

void TFormDocument::ReseteazaDoc() {
    lblNimic->hide();
    FPreview->LoadImage(QByteArray());
    FIndexAfisat = -1;
}

void TFormDocument::PgUp() {
    // Goes through the preview's own action, so a disabled action does nothing.
    FPreview->actnPagePrev->trigger();
}

void TFormDocument::PgDown() {
    FPreview->actnPageNext->trigger();
}

} // namespace zr
