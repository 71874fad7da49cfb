#include "watch/FormDocumente.h"

#include "desktop/PozitiaFormei.h"
#include "graphics/widgets/PreviewImg.h"
#include "platform/dataset/ClientDataSet.h"

#include <QHBoxLayout>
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
    for (int n = 1; FDataSet && FDataSet->FindField(QStringLiteral("Doc%1").arg(n)); ++n) {
        auto* b = new QPushButton(QString::number(n), ButtonGroup1);
        b->setFixedSize(32, 32);
        FButoaneLayout->insertWidget(FButoaneLayout->count() - 1, b);
        Butoane.append(b);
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
