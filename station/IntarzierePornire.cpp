/*
 * Shows the seconds left in iSecundeAsteptare, which the caller sets before the dialog opens, and
 * ends with accept both when the count runs out and when the button is pressed.
 */
#include "station/IntarzierePornire.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

TFormIntarzierePornire::TFormIntarzierePornire(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("FormIntarzierePornire"));
    setWindowTitle(QStringLiteral("Așteptare"));
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(27);
    Label1->setFont(f);
    auto* b = new QPushButton(QStringLiteral("Conectare imediată"), this);
    b->setObjectName(QStringLiteral("Button1"));
    l->addWidget(Label1);
    l->addWidget(b);
    connect(b, &QPushButton::clicked, this, &QDialog::accept);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Tick(); });
}

void TFormIntarzierePornire::showEvent(QShowEvent* AEvent) {
    Label1->setText(QString::number(iSecundeAsteptare) + QStringLiteral(" secunde"));
    Timer1.start();
    QDialog::showEvent(AEvent);
}

void TFormIntarzierePornire::Tick() {
    // The count drops before it is tested: from 3 the label goes through 2, 1 and 0, and the third
    // tick closes. A start of 0 becomes -1 on the first tick and closes too.
    --iSecundeAsteptare;
    Label1->setText(QString::number(iSecundeAsteptare) + QStringLiteral(" secunde"));
    if (iSecundeAsteptare < 1) {
        Timer1.stop();
        accept();
    }
}

} // namespace zr
