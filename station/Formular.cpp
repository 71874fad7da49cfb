/*
 * Shows one panel per station question for the element just found, preselects the answers already
 * stored for it and sends the operator's choices to the core. A new element clears the old panels
 * and builds fresh ones, each list tagged with its question's position in FIntrebari. Saving walks
 * those lists again and turns tags and selected texts into an array of fixed length. The widgets
 * themselves hold the choices, so clearing the panels also drops whatever was selected.
 */
#include "station/Formular.h"

#include "platform/Exceptions.h"
#include "station/ServiciiStatie.h"
#include "translation/TZRTrsEngineV2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zr {

// Starts from ANrIntrebari empty entries and overwrites by position, so unanswered questions keep
// their place. With 3 questions and the pairs (0, "Da") and (2, "Nu") the result is "Da", "",
// "Nu". Tags outside the range are dropped, and if a tag comes twice the later text wins.
TArrayOfString RaspunsuriFormular(int ANrIntrebari, const std::vector<std::pair<int, QString>>& ASelectate) {
    TArrayOfString r;
    for (int i = 0; i < ANrIntrebari; ++i)
        r.append(QString());
    for (const auto& [tag, text] : ASelectate) {
        if (tag >= 0 && tag < ANrIntrebari)
            r[tag] = text;
    }
    return r;
}

// AContext.Core must be set, because the question list is read from it here; Dialog may be null
// and is tested before each use.
TFormFormular::TFormFormular(const TContextFerestre& AContext, QWidget* AParent)
    : TFereastraCopil(AParent), FContext(AContext) {
    setWindowTitle(QStringLiteral("Formular"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    sbFormular = new QScrollArea(this);
    sbFormular->setObjectName(QStringLiteral("sbFormular"));
    sbFormular->setWidgetResizable(true);
    Continut = new QWidget(sbFormular);
    auto* lc = new QVBoxLayout(Continut);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    lblLipsa = new QLabel(Continut);
    lblLipsa->setObjectName(QStringLiteral("lblLipsa"));
    lblLipsa->setWordWrap(true);
    lblLipsa->hide();
    lc->addWidget(lblLipsa);
    // This stretch must stay the last item of the layout: it pushes the panels to the top, and
    // Afiseaza inserts just before it.
    lc->addStretch();
    sbFormular->setWidget(Continut);
    l->addWidget(sbFormular, 1);

    auto* jos = new QWidget(this);
    jos->setFixedHeight(43);
    auto* lj = new QHBoxLayout(jos);
    lj->setContentsMargins(0, 0, 0, 0);
    btnCancel = new QPushButton(QStringLiteral("Anulează"), jos);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedWidth(110);
    pnlOK = new QWidget(jos);
    pnlOK->setObjectName(QStringLiteral("pnlOK"));
    // Without the automatic fill the Window colour set by ColoreazaOK would not be painted.
    pnlOK->setAutoFillBackground(true);
    btnSave = new QPushButton(QStringLiteral("Salvează"), jos);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setFixedWidth(110);
    lj->addWidget(btnCancel);
    lj->addWidget(pnlOK, 1);
    lj->addWidget(btnSave);
    l->addWidget(jos);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    ColoreazaOK(false);
    FIntrebari = FContext.Core->Post.SListNrIntreb;
    resize(500, 400);
}

// Finds the lists through their panels' object names, "pnl" followed by digits, so a renamed panel
// would drop out of both the completeness check and the save.
std::vector<QListWidget*> TFormFormular::Liste() const {
    std::vector<QListWidget*> r;
    for (QWidget* p : Continut->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^pnl\\d+$")),
                                                       Qt::FindDirectChildrenOnly)) {
        for (QListWidget* lst : p->findChildren<QListWidget*>())
            r.push_back(lst);
    }
    return r;
}

void TFormFormular::ColoreazaOK(bool AVerde) {
    QPalette p = pnlOK->palette();
    p.setColor(QPalette::Window, AVerde ? QColor(0, 128, 0) : QPalette().color(QPalette::Button));
    pnlOK->setPalette(p);
}

// Deletes the panels at once instead of deferring it, so that Liste and the next Afiseaza cannot
// meet old panels bearing the same names.
void TFormFormular::Clear() {
    for (QWidget* p : Continut->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^pnl\\d+$")),
                                                       Qt::FindDirectChildrenOnly))
        delete p;
    lblLipsa->clear();
    lblLipsa->hide();
}

// When the same element is read again Save also keeps its state, so after a successful save it
// stays disabled.
void TFormFormular::DupaCod(bool AElementSchimbat) {
    if (AElementSchimbat)
        Afiseaza();
}

void TFormFormular::Afiseaza() {
    Clear();
    TDataModuleOrvellClient& c = *FContext.Core;
    // Taken again for each element, since the tags set below and the array length used when saving
    // must come from the same list.
    FIntrebari = c.Post.SListNrIntreb;
    btnSave->setEnabled(true);
    if (!c.GasitFerestre().isEmpty()) {
        TZRQuery& intrebari = c.uqIntrebariFormular();
        TZRQuery& element = c.uqFerAccTerm();
        auto* lc = static_cast<QVBoxLayout*>(Continut->layout());
        QStringList lipsa;
        for (int i = 0; i < FIntrebari.size(); ++i) {
            const QString nr = FIntrebari[i].trimmed();
            bool ok = false;
            const int numar = nr.toInt(&ok);
            // A successful Locate also leaves the cursor on the question's row, from which the
            // text and the answers are read below.
            if (!ok || !intrebari.Active() || !intrebari.Locate(QStringLiteral("Numar"), numar)) {
                // A question the station lists but nobody wrote cannot be answered.
                lipsa.append(nr);
                continue;
            }
            auto* pnl = new QWidget(Continut);
            pnl->setObjectName(QStringLiteral("pnl%1").arg(i));
            pnl->setFixedHeight(100);
            auto* lp = new QHBoxLayout(pnl);
            lp->setContentsMargins(0, 0, 0, 0);
            auto* memo = new QPlainTextEdit(pnl);
            memo->setObjectName(QStringLiteral("memo%1").arg(i));
            memo->setFixedWidth(300);
            memo->setReadOnly(true);
            QFont f = memo->font();
            f.setPointSize(12);
            memo->setFont(f);
            memo->setPlainText(intrebari.FieldByName(u"Intrebare")->AsString());
            auto* lst = new QListWidget(pnl);
            lst->setObjectName(QStringLiteral("list%1").arg(i));
            lst->setFont(f);
            lst->setSelectionMode(QAbstractItemView::SingleSelection);
            // The tag is the position in the station's list, not the question number. Skipped
            // questions leave a gap: if the second of three has no text, the lists carry tags 0
            // and 2.
            lst->setProperty("tag", i);
            // One answer per line, whatever the line ending; blank lines give no item, so
            // "Da\r\nNu\r\n" offers two answers.
            lst->addItems(intrebari.FieldByName(u"Raspunsuri")
                              ->AsString()
                              .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts));
            // The stored answer is looked up by question number, unlike the tag: number 7 in first
            // position reads Raspuns7 but has tag 0. A missing column or a null value leaves the
            // list unselected.
            const Field* r = element.Active() ? element.FindField(QStringLiteral("Raspuns") + nr) : nullptr;
            if (r && !r->IsNull() && !element.IsEmpty()) {
                const QString t = r->AsString();
                const QList<QListWidgetItem*> gasite = lst->findItems(t, Qt::MatchExactly);
                QListWidgetItem* it = gasite.isEmpty() ? nullptr : gasite.first();
                if (!it) {
                    // a stored answer no longer offered is kept
                    lst->addItem(t);
                    it = lst->item(lst->count() - 1);
                }
                it->setSelected(true);
                lst->setCurrentItem(it);
            }
            lp->addWidget(memo);
            lp->addWidget(lst, 1);
            // Inserts before the closing stretch. The layout starts with the label and the
            // stretch, so the first panel goes to index 1, the next to index 2, in question order.
            lc->insertWidget(lc->count() - 1, pnl);
        }
        if (!lipsa.isEmpty()) {
            lblLipsa->setText(c.TrsEngV2().TranslateText(QStringLiteral("Întrebări fără text: ")) +
                              lipsa.join(QStringLiteral(", ")));
            lblLipsa->show();
        }
    }
    SaRaspunsLaToateIntrebarile();
}

// True when there are no lists at all; questions without a text have no list and so do not hold
// back the result.
bool TFormFormular::RaspunsuriComplete() const {
    for (QListWidget* l : Liste()) {
        if (l->selectedItems().isEmpty())
            return false;
    }
    return true;
}

bool TFormFormular::SaRaspunsLaToateIntrebarile() {
    const bool toate = RaspunsuriComplete();
    // Green needs at least one list, while the returned value does not, so an empty form counts as
    // complete but keeps the neutral colour.
    ColoreazaOK(toate && !Liste().empty());
    return toate;
}

void TFormFormular::btnSaveClick() {
    TDataModuleOrvellClient& c = *FContext.Core;
    if (!btnSave->isEnabled())
        return;
    if (!SaRaspunsLaToateIntrebarile()) {
        if (FContext.Dialog)
            FContext.Dialog->Mesaj(c.TS().rsNuSaRaspunsLaToateIntrebarile);
        return;
    }
    std::vector<std::pair<int, QString>> selectate;
    for (QListWidget* l : Liste()) {
        const QList<QListWidgetItem*> s = l->selectedItems();
        if (!s.isEmpty())
            selectate.emplace_back(l->property("tag").toInt(), s.first()->text());
    }
    try {
        // The button is disabled only after the call returns. If it throws, the choices and the
        // enabled button remain, and the operator can try again.
        c.SalveazaRaspunsuri(RaspunsuriFormular(static_cast<int>(FIntrebari.size()), selectate));
        // One reading per element: the next save waits for the next element.
        btnSave->setEnabled(false);
    } catch (const Exception& e) {
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
}

} // namespace zr
