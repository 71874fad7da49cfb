/*
 * Shows the documents stored in one row, chosen by numbered buttons. The constructor builds the
 * empty window, Pregateste adds the buttons and restores the position, and a click passes the
 * caption's number to ButtonGroup1ButtonClicked, which hands that field's bytes to the preview. An
 * event filter on the buttons tells a drag from a click, and a drag ends in MutaButon, which keeps
 * the Butoane list and the layout in the same order.
 */
#include "watch/FormDocumente.h"

#include "desktop/PozitiaFormei.h"
#include "graphics/widgets/PreviewImg.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

TFormDocumente::TFormDocumente(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("FormDocumente"));
    setWindowTitle(QStringLiteral("Documente"));
    resize(723, 645);
    auto* l = new QVBoxLayout(this);
    ButtonGroup1 = new QWidget(this);
    ButtonGroup1->setObjectName(QStringLiteral("ButtonGroup1"));
    ButtonGroup1->setFixedHeight(57);
    FButoaneLayout = new QHBoxLayout(ButtonGroup1);
    // This stretch stays the last layout item: buttons are inserted before it, so button places
    // and layout indexes are equal.
    FButoaneLayout->addStretch();
    l->addWidget(ButtonGroup1);
    FFormPreview = new TFormPreviewImg(this);
    FFormPreview->hide();
    l->addWidget(FFormPreview->pnlPrincipal, 1);
}

TFormDocumente::~TFormDocumente() {
    if (!FFisierSetari.isEmpty())
        SalveazaPozitiaFormei(this, objectName(), FFisierSetari);
}

void TFormDocumente::Pregateste(ClientDataSet* ADataSet, const QString& AFisierSetari) {
    FDataSet = ADataSet;
    FFisierSetari = AFisierSetari;
    // The search ends at the first gap: Doc1, Doc2 and Doc4 give two buttons.
    for (int n = 1; FDataSet && FDataSet->FindField(QStringLiteral("Doc%1").arg(n)); ++n) {
        auto* b = new QPushButton(QString::number(n), ButtonGroup1);
        b->setFixedSize(32, 32);
        FButoaneLayout->insertWidget(FButoaneLayout->count() - 1, b);
        Butoane.append(b);
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonGroup1ButtonClicked(b->text().toInt()); });
    }
    if (!FFisierSetari.isEmpty())
        IncarcaPozitiaFormei(this, objectName(), FFisierSetari);
}

void TFormDocumente::ButtonGroup1ButtonClicked(int ANumar) {
    if (!FDataSet || !FDataSet->Active())
        return;
    Field* f = FDataSet->FindField(QStringLiteral("Doc%1").arg(ANumar));
    FFormPreview->LoadImage(f && !FDataSet->IsEmpty() ? f->Value().toByteArray() : QByteArray());
}

} // namespace zr

namespace zr {

void TFormDocumente::MutaButon(int ADeLa, int ALa) {
    if (ADeLa < 0 || ADeLa >= Butoane.size() || ALa < 0 || ALa >= Butoane.size() || ADeLa == ALa)
        return;
    // Taking the button out first makes ALa a place among the remaining ones, which is what LocLaX
    // counts. Moving place 0 to 2 in 1 2 3 4 gives 2 3 1 4.
    QPushButton* b = Butoane.takeAt(ADeLa);
    Butoane.insert(ALa, b);
    FButoaneLayout->removeWidget(b);
    FButoaneLayout->insertWidget(ALa, b);
}

// With the other buttons centred at 60 and 100, a drop at 70 gives place 1. The dragged button is
// left out of the count.
int TFormDocumente::LocLaX(QPushButton* ATras, int AX) const {
    int loc = 0;
    for (QPushButton* b : Butoane)
        if (b != ATras && b->geometry().center().x() < AX)
            ++loc;
    return loc;
}

bool TFormDocumente::eventFilter(QObject* AObj, QEvent* AEvent) {
    auto* b = qobject_cast<QPushButton*>(AObj);
    if (!b || !Butoane.contains(b))
        return QDialog::eventFilter(AObj, AEvent);
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(AEvent);
        if (e->button() == Qt::LeftButton) {
            FTras = b;
            FStartTras = e->globalPosition().toPoint();
            FTrage = false;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(AEvent);
        if (FTras != b || !(e->buttons() & Qt::LeftButton))
            break;
        // Movement shorter than the platform's drag distance still counts as a click.
        if (!FTrage && (e->globalPosition().toPoint() - FStartTras).manhattanLength() >=
                           QApplication::startDragDistance()) {
            FTrage = true;
            b->setDown(false);
            b->setCursor(Qt::ClosedHandCursor);
        }
        // Swallowed during a drag, so the button does not press itself again under the mouse.
        if (FTrage)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(AEvent);
        const bool trage = FTrage && FTras == b && e->button() == Qt::LeftButton;
        if (e->button() == Qt::LeftButton) {
            // Cleared on each left release, drag or not, so the next press starts afresh; the
            // outcome was saved in trage above.
            FTras = nullptr;
            FTrage = false;
        }
        if (!trage)
            break;
        b->unsetCursor();
        b->setDown(false);
        // A drop is no click: the shown document stays.
        MutaButon(Butoane.indexOf(b),
                  LocLaX(b, ButtonGroup1->mapFromGlobal(e->globalPosition().toPoint()).x()));
        return true;
    }
    default:
        break;
    }
    return QDialog::eventFilter(AObj, AEvent);
}

} // namespace zr
