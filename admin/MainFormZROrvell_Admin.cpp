/*
 * Runs the administration window: database and server settings, editable tables, the yearly log,
 * failed exports and an SQL console. The constructor builds the widgets, then FormCreate picks the
 * language, connects, fills the settings and asks for the login before it opens the other tables.
 * Each editable table lives in a GrilaAdmin, whose BeforePost and BeforeDelete handlers carry a
 * row to the server as it is posted or deleted; loading suspends them. FStartOK turns true at the
 * end of a full start, and saving the settings and the console chord depend on it. FormDestroy
 * saves, then detaches the datasets before the connection goes.
 */
#include "admin/MainFormZROrvell_Admin.h"

#include "admin/FormEditareMemo.h"
#include "admin/QKDBComboBox.h"
#include "desktop/FormLogin.h"
#include "desktop/PozitiaFormei.h"
#include "desktop/SetariFisier.h"
#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "foundation/TabeleAdmin.h"
#include "foundation/ZRConnection.h"
#include "graphics/DBGridFilterConditii.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "graphics/widgets/SQLq.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/Field.h"
#include "tracking/DataModuleOrvellClient.h"
#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "translation/widgets/TrsQtForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QSysInfo>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace zr {

namespace {

const QString kSectiuneMain = QStringLiteral("Main");
const QString kRegistryPendarParola = QStringLiteral("PendarSrv_Parola");

// The users grid's password column: a fixed mask, an empty masked editor, and an empty answer
// leaves the stored password alone.
class DelegatParola : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Display only: the model still holds the real value. An empty value stays blank, so the grid
    // shows which users have no password.
    QString displayText(const QVariant& value, const QLocale&) const override {
        return value.toString().isEmpty() ? QString() : kMascaParola;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setEchoMode(QLineEdit::Password);
        return e;
    }
    // Left empty so that the editor opens blank and the stored password does not reach the widget.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const QString t = static_cast<QLineEdit*>(editor)->text();
        if (!t.isEmpty())
            model->setData(index, t);
    }
};

// "TipCitiri" shown by the reading kind's name.
class DelegatTipCitiri : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A value that does not convert to a number shows as blank, and so does a number outside 1..5,
    // for which NumeTipCitiri has no name.
    QString displayText(const QVariant& value, const QLocale&) const override {
        bool ok = false;
        const int v = value.toInt(&ok);
        return ok ? NumeTipCitiri(GlobalTrsEngine, v) : QString();
    }
};

// "Culoare": a square of the stored colour, the number beside it.
class DelegatCuloare : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class draws the text in a rectangle moved to the right, then the strip left free is
    // filled by hand. With a row 22 pixels high the square's side is 18, the text starts at 24,
    // the strip covers 0 to 22 and the square sits 2 pixels inside it. The strip is filled before
    // the square and takes the selection's colour on a selected row, so the square keeps a
    // matching border.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        bool ok = false;
        const int v = index.data(Qt::EditRole).toInt(&ok);
        if (!ok) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QRect r = option.rect;
        const int latura = r.height() - 4;
        QStyleOptionViewItem text(option);
        text.rect = r.adjusted(latura + 6, 0, 0, 0);
        QStyledItemDelegate::paint(p, text, index);
        p->fillRect(QRect(r.left(), r.top(), latura + 4, r.height()), option.state & QStyle::State_Selected
                                                                          ? option.palette.highlight()
                                                                          : option.palette.base());
        // Stored as the platform's colour: blue, green, red from the high byte down.
        p->fillRect(QRect(r.left() + 2, r.top() + 2, latura, latura),
                    QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {s.width() + s.height() + 6, s.height()};
    }
};

// The summary-field columns that take one of a fixed list.
class DelegatListaFixa : public QStyledItemDelegate {
public:
    DelegatListaFixa(QStringList items, QObject* parent)
        : QStyledItemDelegate(parent), FItems(std::move(items)) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* c = new TQKDBComboBox(parent);
        c->SetStyle_Untranslated(TQKDBComboBox::Stil::DropDownList);
        c->SetItems(FItems);
        return c;
    }
    // A stored value that is not in the list gives index -1, which selects nothing. setModelData
    // then writes nothing either, so opening and leaving the editor does not change such a value.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* c = static_cast<TQKDBComboBox*>(editor);
        c->setCurrentIndex(c->Items().indexOf(index.data(Qt::EditRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* c = static_cast<TQKDBComboBox*>(editor);
        if (c->currentIndex() >= 0)
            model->setData(index, c->Items().value(c->currentIndex()));
    }

private:
    QStringList FItems;
};

// Columns without a saved width get room for their title and values, up to 300 pixels: the
// default width of a date or of a short name cuts them off.
void LatimiCitibile(TDBGrid* AGrila, const QString& ASectiune, const QString& AFisier) {
    // Names are compared in upper case on both sides, so a saved width is recognised whatever the
    // case it was saved with.
    QSet<QString> memorate;
    for (const TColPtSalvare& c : ColoaneMemorateDbGrid(AGrila, ASectiune, AFisier))
        memorate.insert(c.Name.toUpper());
    const QAbstractItemModel* m = AGrila->model();
    const QFontMetrics titlu(AGrila->horizontalHeader()->font());
    const QFontMetrics text(AGrila->font());
    // At most 200 rows are measured, which bounds the time an opening takes on a long table. A
    // wider value further down may be cut.
    const int randuri = std::min(m->rowCount(), 200);
    for (int p = 0; p < AGrila->ColumnCount(); ++p) {
        const Field* f = AGrila->ColumnField(p);
        if (!f || memorate.contains(f->FieldName().toUpper()))
            continue;
        // The loop runs over the grid's own column positions, while the model wants its own column
        // number; once columns have been moved the two can differ.
        const int col = AGrila->ColumnLogical(p);
        int latime = titlu.horizontalAdvance(m->headerData(col, Qt::Horizontal).toString());
        for (int r = 0; r < randuri; ++r) {
            const QModelIndex i = m->index(r, col);
            // What the cell shows: a masked password is as wide as its mask.
            auto* d = qobject_cast<QStyledItemDelegate*>(AGrila->itemDelegateForIndex(i));
            const QString t = d ? d->displayText(i.data(Qt::DisplayRole), QLocale()) : i.data().toString();
            // A colour's square stands before its number.
            const int patrat =
                dynamic_cast<DelegatCuloare*>(d) ? AGrila->verticalHeader()->defaultSectionSize() + 6 : 0;
            latime = std::max(latime, text.horizontalAdvance(t) + patrat);
        }
        // Columns only grow here. Text measured at 120 pixels asks for 136; text of 350 asks for
        // 366 and is held to 300; a column already 320 wide stays at 320.
        AGrila->SetColumnWidth(p, std::max(AGrila->ColumnWidth(p), std::min(latime + 16, 300)));
    }
}

// The small builders from here on give each control an object name, which the form translation
// relies on, and no parent: the widget whose layout takes the control becomes its parent and
// owner.
QSpinBox* spin(const char* nume, int min, int max) {
    auto* s = new QSpinBox;
    s->setObjectName(QLatin1String(nume));
    s->setRange(min, max);
    return s;
}

QPlainTextEdit* memo(const char* nume) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(nume));
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m;
}

QLineEdit* edit(const char* nume) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nume));
    return e;
}

QLabel* eticheta(const char* nume, const QString& text, bool bold = false) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(nume));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QPushButton* buton(const char* nume, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(QLatin1String(nume));
    return b;
}

QString liniiDinLista(const QStringList& l) {
    return l.join(QLatin1Char('\n'));
}

// The reverse of liniiDinLista. Blank lines at the end go, those in between stay: A, empty, B,
// empty, empty becomes the three entries A, empty and B. An empty text gives an empty list, not
// one with a single empty entry.
QStringList listaDinText(const QString& t) {
    QStringList r = t.split(QLatin1Char('\n'));
    while (!r.isEmpty() && r.last().trimmed().isEmpty())
        r.removeLast();
    return r;
}

} // namespace

// The order matters: FormCreate fills controls that ConstruiesteFereastra has made, and
// btnRestartWebServerClick dereferences Servicii without a test, so a missing one is replaced
// before either runs.
TFormZROrvell_Admin::TFormZROrvell_Admin(OptiuniAdmin AOptiuni, QWidget* parent)
    : QMainWindow(parent), FOptiuni(std::move(AOptiuni)) {
    setObjectName(QStringLiteral("FormZROrvell_Admin"));
    setWindowTitle(QStringLiteral("ZROrvell Admin"));
    resize(1100, 760);
    if (!FOptiuni.Servicii)
        FOptiuni.Servicii = std::shared_ptr<RulareServicii>(RulareSystemctl());
    ConstruiesteFereastra();
    FormCreate();
}

TFormZROrvell_Admin::~TFormZROrvell_Admin() {
    FormDestroy();
}

// ---- building ----------------------------------------------------------------------------------

void TFormZROrvell_Admin::ConstruiesteFereastra() {
    auto* central = new QWidget(this);
    auto* l = new QVBoxLayout(central);
    auto* sus = new QHBoxLayout;
    sus->addWidget(eticheta("lblLimba", QStringLiteral("Limbă")));
    cbxLimba = new QComboBox;
    cbxLimba->setObjectName(QStringLiteral("cbxLimba"));
    sus->addWidget(cbxLimba);
    sus->addStretch();
    lblVer = eticheta("lblVer", QString());
    sus->addWidget(lblVer);
    l->addLayout(sus);
    PageControlBaza = new QTabWidget;
    PageControlBaza->setObjectName(QStringLiteral("PageControlBaza"));
    l->addWidget(PageControlBaza);
    setCentralWidget(central);

    const auto tab = [this](QWidget* w, const char* nume, const QString& text) {
        w->setObjectName(QLatin1String(nume));
        PageControlBaza->addTab(w, text);
    };
    tab(ConstruiesteTabSetari(), "TabSetari", QStringLiteral("Setări"));
    tab(ConstruiesteTabServer(), "TabSetariWebServer", QStringLiteral("Setări servicii pe server"));
    {
        auto* w = new QWidget;
        auto* v = new QVBoxLayout(w);
        // BaraGrila creates the grid as well as its buttons, so it has to run before Grila is
        // used. The object name set next is also the section under which the grid's columns are
        // saved: under a new name the stored widths would no longer be found.
        v->addWidget(BaraGrila(uqConfigPendar));
        uqConfigPendar.Grila->setObjectName(QStringLiteral("dbgConfigPendar"));
        v->addWidget(uqConfigPendar.Grila);
        tab(w, "TabSetariPendar", QStringLiteral("Setări Pendar"));
    }
    tab(ConstruiesteTabCampuri(uqCampuriCentrComenzi, "dbgCampuriCentrComenzi", "btnAplicaCampuriComenzi",
                               &TFormZROrvell_Admin::btnAplicaCampuriComenziClick),
        "TabCampuriCentrComenzi", QStringLiteral("Câmpuri Centralizator Comenzi"));
    tab(ConstruiesteTabCampuri(uqCampuriCentrCicluri, "dbgCampuriCentrCicluri", "btnAplicaCampuriCicluri",
                               &TFormZROrvell_Admin::btnAplicaCampuriCicluriClick),
        "TabCampuriCentrCicluri", QStringLiteral("Câmpuri Centralizator Cicluri producție"));
    tab(ConstruiesteTabLog(), "TabLog", QStringLiteral("Log"));
    tab(ConstruiesteTabExport(), "TabExportWndDB", QStringLiteral("Comenzi cu eroare la export"));

    // Connected after the pages exist, because SchimbaLimba works on the grids and on both filter
    // bars.
    connect(cbxLimba, &QComboBox::currentTextChanged, this, [this](const QString& t) { SchimbaLimba(t); });
    // The console chord must reach the window whichever control has the focus.
    qApp->installEventFilter(this);
}

// Makes the grid and returns the bar with its add and delete buttons; the caller places both. The
// button handlers keep a reference to AGrila, so it has to outlive them, as the window's own
// members do.
QWidget* TFormZROrvell_Admin::BaraGrila(GrilaAdmin& AGrila) {
    AGrila.Grila = new TDBGrid;
    // The rows are edited in place, cell by cell.
    AGrila.Grila->setSelectionBehavior(QAbstractItemView::SelectItems);
    AGrila.Grila->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    AGrila.Grila->setShowGrid(true);
    AGrila.Grila->verticalHeader()->setDefaultSectionSize(22);
    connect(AGrila.Grila->GridModel()->SourceModel(), &DataSetModel::editFailed, this,
            [this](const QString& m) { Mesaj(m); });
    auto* bara = new QWidget;
    auto* h = new QHBoxLayout(bara);
    h->setContentsMargins(0, 0, 0, 0);
    auto* plus = new QPushButton(QStringLiteral("+"));
    auto* minus = new QPushButton(QStringLiteral("−"));
    plus->setFixedWidth(32);
    minus->setFixedWidth(32);
    connect(plus, &QPushButton::clicked, this, [this, &AGrila] {
        QString cheie;
        // An integer key is left empty, and AdaugaRand then picks the next number. Another kind of
        // key is asked for, through the caller's CereText if there is one. With the set closed no
        // question appears and AdaugaRand returns at once.
        const Field* f = AGrila.Set.Active() ? AGrila.Set.FindField(AGrila.Cheie) : nullptr;
        if (f && !isIntegerType(f->DataType())) {
            const auto cere = FOptiuni.CereText ? FOptiuni.CereText : [this](const QString& t, QString& r) {
                bool ok = false;
                r = QInputDialog::getText(this, windowTitle(), t, QLineEdit::Normal, QString(), &ok);
                return ok;
            };
            if (!cere(AGrila.Cheie, cheie))
                return;
        }
        AdaugaRand(AGrila, cheie);
    });
    connect(minus, &QPushButton::clicked, this, [this, &AGrila] {
        if (QMessageBox::question(this, windowTitle(), QStringLiteral("?")) == QMessageBox::Yes)
            StergeRandCurent(AGrila);
    });
    h->addWidget(plus);
    h->addWidget(minus);
    h->addStretch();
    return bara;
}

QWidget* TFormZROrvell_Admin::ConstruiesteTabSetari() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* conexiune = new QGroupBox;
    conexiune->setObjectName(QStringLiteral("gbConexiune"));
    auto* g = new QGridLayout(conexiune);
    rbtnDateServerMySQL = new QRadioButton(QStringLiteral("Server MySQL"));
    rbtnDateServerMySQL->setObjectName(QStringLiteral("rbtnDateServerMySQL"));
    rbtnDateServerMicrosoft = new QRadioButton(QStringLiteral("Server Microsoft SQL Server"));
    rbtnDateServerMicrosoft->setObjectName(QStringLiteral("rbtnDateServerMicrosoft"));
    rbtnDateServerPostgreSQL = new QRadioButton(QStringLiteral("Server PostgreSQL"));
    rbtnDateServerPostgreSQL->setObjectName(QStringLiteral("rbtnDateServerPostgreSQL"));
    // Exclusive by hand: a stored value of no known type checks none.
    auto* grup = new QButtonGroup(conexiune);
    // Neither the group nor the shared parent may enforce a choice, or IncarcaSetari could not
    // leave all three buttons unchecked.
    grup->setExclusive(false);
    for (QRadioButton* r : {rbtnDateServerMySQL, rbtnDateServerMicrosoft, rbtnDateServerPostgreSQL}) {
        grup->addButton(r);
        r->setAutoExclusive(false);
        // Checking one button unchecks the other two. Their own toggled(false) returns at the
        // first test, so the handlers do not call one another in a loop.
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (!on)
                return;
            for (QRadioButton* o : {rbtnDateServerMySQL, rbtnDateServerMicrosoft, rbtnDateServerPostgreSQL})
                if (o != r)
                    o->setChecked(false);
        });
    }
    g->addWidget(rbtnDateServerMySQL, 0, 0);
    g->addWidget(rbtnDateServerMicrosoft, 1, 0);
    g->addWidget(rbtnDateServerPostgreSQL, 2, 0);
    edtNumeServer = edit("edtNumeServer");
    edtBazaDateTavermo = edit("edtBazaDateTavermo");
    edtUser = edit("edtUser");
    edtParola = edit("edtParola");
    edtParola->setEchoMode(QLineEdit::Password);
    edtPort = edit("edtPort");
    g->addWidget(eticheta("lblNumeServer", QStringLiteral("Server")), 0, 1);
    g->addWidget(edtNumeServer, 0, 2);
    g->addWidget(eticheta("lblBazaDateTavermo", QStringLiteral("Bază de date Tavermo")), 1, 1);
    g->addWidget(edtBazaDateTavermo, 1, 2);
    g->addWidget(eticheta("lblUser", QStringLiteral("Utilizator")), 2, 1);
    g->addWidget(edtUser, 2, 2);
    g->addWidget(eticheta("lblParola", QStringLiteral("Parolă")), 0, 3);
    g->addWidget(edtParola, 0, 4);
    g->addWidget(eticheta("lblPort", QStringLiteral("Port (0 pentru implicit)")), 1, 3);
    g->addWidget(edtPort, 1, 4);
    g->addWidget(
        eticheta("lblPortKnocking", QStringLiteral("(separație cu virgulă pentru \"Port knocking\")")), 2, 3,
        1, 2);
    v->addWidget(conexiune);

    auto* split = new QSplitter(Qt::Vertical);
    {
        auto* sus = new QWidget;
        auto* sv = new QVBoxLayout(sus);
        auto* h = new QHBoxLayout;
        h->addWidget(eticheta("lblUtilizatori", QStringLiteral("Utilizatori"), true));
        h->addWidget(BaraGrila(uqUser));
        btnRefresh = buton("btnRefresh", QStringLiteral("Salvează / Reîmprospătează"));
        connect(btnRefresh, &QPushButton::clicked, this, &TFormZROrvell_Admin::btnRefreshClick);
        h->addWidget(btnRefresh);
        sv->addLayout(h);
        uqUser.Grila->setObjectName(QStringLiteral("dbgUser"));
        sv->addWidget(uqUser.Grila);
        split->addWidget(sus);
    }
    {
        auto* jos = new QWidget;
        auto* jv = new QVBoxLayout(jos);
        auto* h = new QHBoxLayout;
        h->addWidget(eticheta("lblPosturi", QStringLiteral("Posturi de lucru"), true));
        h->addWidget(BaraGrila(uqPosturi));
        jv->addLayout(h);
        auto* rand = new QHBoxLayout;
        uqPosturi.Grila->setObjectName(QStringLiteral("dbgPosturi"));
        rand->addWidget(uqPosturi.Grila, 3);
        auto* panou = new QWidget;
        auto* pf = new QVBoxLayout(panou);
        pf->addWidget(eticheta("lblTipCitiri", QStringLiteral("TipCitiri")));
        QKDBComboBox1 = new TQKDBComboBox;
        QKDBComboBox1->setObjectName(QStringLiteral("QKDBComboBox1"));
        // The items are the numbers stored in the station's row; the function below gives the
        // names shown for them. "0" has no name and shows as blank.
        QKDBComboBox1->SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        QKDBComboBox1->SetExt_TraduceLocal([](TQKDBComboBox&, int, const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
            return ok ? NumeTipCitiri(GlobalTrsEngine, v) : QString();
        });
        connect(QKDBComboBox1, &TQKDBComboBox::EroareScriere, this, [this](const QString& m) { Mesaj(m); });
        pf->addWidget(QKDBComboBox1);
        pf->addWidget(eticheta("lblTexteDefect", QStringLiteral("TexteDefect")));
        memoTexteDefect = memo("memoTexteDefect");
        pf->addWidget(memoTexteDefect);
        pf->addWidget(eticheta("lblUtilizatoriPermisi", QStringLiteral("Utilizatori permiși")));
        memoUtilizatoriPermisi = memo("memoUtilizatoriPermisi");
        pf->addWidget(memoUtilizatoriPermisi);
        // These memos are not bound to a dataset. Losing the focus, seen in eventFilter, is the
        // moment their text is written to the station's row.
        memoTexteDefect->installEventFilter(this);
        memoUtilizatoriPermisi->installEventFilter(this);
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(panou);
        rand->addWidget(scroll, 1);
        jv->addLayout(rand);
        split->addWidget(jos);
    }
    v->addWidget(split, 1);

    // The memos follow the current station from here. Without it they would keep the text of the
    // row left behind, and the next loss of focus would write that text into the new row.
    uqPosturi.Set.AfterScroll = [this](ClientDataSet&) { ArataMemoStatie(); };
    // Long texts and colours open their editors from a double click on the cell.
    for (GrilaAdmin* gr : {&uqUser, &uqPosturi})
        connect(gr->Grila, &TDBGrid::doubleClicked, this, [this, gr](const QModelIndex& i) {
            if (!gr->Set.Active() || !i.isValid())
                return;
            // Record numbers start at 1 and model rows at 0. The set has to stand on the clicked
            // row before the field is read, because a Field gives the value of the current record.
            gr->Set.SetRecNo(i.row() + 1);
            Field* f = gr->Set.Fields(i.column());
            const QString n = f->FieldName();
            const bool memoCol =
                gr == &uqUser ? (sameFieldName(n, u"CampuriModifCentrCicluri") ||
                                 sameFieldName(n, u"CampuriModifCentrComenzi"))
                              : (n.startsWith(QLatin1String("TextLabel"), Qt::CaseInsensitive) ||
                                 sameFieldName(n, u"CoduriTabPr") || sameFieldName(n, u"CoduriManopere") ||
                                 sameFieldName(n, u"DocFerBorder") || sameFieldName(n, u"DocAccBorder") ||
                                 sameFieldName(n, u"DocTermBorder"));
            try {
                if (gr == &uqPosturi && sameFieldName(n, u"Culoare") && isIntegerType(f->DataType())) {
                    const int v = f->AsInteger();
                    // Red is the lowest byte: 255 is pure red, 65280 pure green and 16711680 pure
                    // blue. The number is taken apart here and put together again on saving, so
                    // red 255 with green 128 and blue 0 becomes 255 + 32768 = 33023.
                    const QColor c =
                        QColorDialog::getColor(QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF), this);
                    if (!c.isValid())
                        return;
                    gr->Set.Edit();
                    f->SetAsInteger(c.red() | (c.green() << 8) | (c.blue() << 16));
                    gr->Set.Post();
                } else if (memoCol) {
                    TFormEditareMemo ed(this);
                    ed.SeteazaText(f->AsString());
                    if (ed.exec() != QDialog::Accepted)
                        return;
                    gr->Set.Edit();
                    f->SetAsString(ed.Text());
                    gr->Set.Post();
                }
            } catch (const Exception& e) {
                // A failed post can leave the row in edit state. Cancel() drops the change, so the
                // grid goes back to the earlier values and the next move does not try to post the
                // row again.
                if (gr->Set.State() != DataSetState::Browse)
                    gr->Set.Cancel();
                Mesaj(e.message());
            }
        });
    return w;
}

QWidget* TFormZROrvell_Admin::ConstruiesteTabServer() {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);

    auto* web = new QGroupBox(QStringLiteral("Server ZROrvell ClientSrv"));
    web->setObjectName(QStringLiteral("gbClientSrv"));
    auto* f1 = new QFormLayout(web);
    sedtClientSrv_Port = spin("sedtClientSrv_Port", 0, 65535);
    sedtClientSrv_SessionTimeout = spin("sedtClientSrv_SessionTimeout", 1, 1380);
    memoClientSrv_WhiteIPList = memo("memoClientSrv_WhiteIPList");
    f1->addRow(eticheta("lblClientSrv_Port", QStringLiteral("Port interfață în browser")),
               sedtClientSrv_Port);
    f1->addRow(eticheta("lblClientSrv_SessionTimeout", QStringLiteral("Minute timeout în browser")),
               sedtClientSrv_SessionTimeout);
    f1->addRow(eticheta("lblClientSrv_WhiteIPList", QStringLiteral("IP-uri acceptate (WhiteList)")),
               memoClientSrv_WhiteIPList);
    grid->addWidget(web, 0, 0);

    auto* watch = new QGroupBox(QStringLiteral("WebServer (vizualizarea stadiului comenzilor din browser)"));
    watch->setObjectName(QStringLiteral("gbWebServer"));
    auto* f2 = new QFormLayout(watch);
    sedtPortWebServer = spin("sedtPortWebServer", 0, 65535);
    MemoPosturiFinal = memo("MemoPosturiFinal");
    MemoPosturiFinalAcc = memo("MemoPosturiFinalAcc");
    f2->addRow(eticheta("lblPortWebServer", QStringLiteral("Port")), sedtPortWebServer);
    f2->addRow(eticheta("lblPosturiFinal", QStringLiteral("Posturi afișate ca final")), new QWidget);
    f2->addRow(eticheta("lblPosturiFinalFer", QStringLiteral("Pentru ferestre:")), MemoPosturiFinal);
    f2->addRow(eticheta("lblPosturiFinalAcc", QStringLiteral("Pentru accesorii:")), MemoPosturiFinalAcc);
    btnRestartWebServer =
        buton("btnRestartWebServer", QStringLiteral("Salvează și repornește serviciul WebServer"));
    btnStartWeb = buton("btnStartWeb", QStringLiteral("Deschide în browser"));
    f2->addRow(btnRestartWebServer);
    f2->addRow(btnStartWeb);
    grid->addWidget(watch, 1, 0);

    auto* pendar = new QGroupBox(QStringLiteral("Server ZROrvell PendarSrv (gestiune produse finite)"));
    pendar->setObjectName(QStringLiteral("gbPendarSrv"));
    auto* f3 = new QFormLayout(pendar);
    f3->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    sedtPortPendarSrv = spin("sedtPortPendarSrv", 0, 65535);
    sedtPendarSrv_SessionTimeout = spin("sedtPendarSrv_SessionTimeout", 1, 2000);
    sedtPortPendarMobil = spin("sedtPortPendarMobil", 0, 65535);
    // Shown for information: the control is disabled, and SalveazaSetariServicii does not read it.
    sedtPortPendarMobil->setValue(57001);
    sedtPortPendarMobil->setEnabled(false);
    sedtNumarPostPendarSrv = spin("sedtNumarPostPendarSrv", 0, 1000);
    sedtNumarPostRefuzLivrarePendarSrv = spin("sedtNumarPostRefuzLivrarePendarSrv", 0, 1000);
    cbxLaFerUsaDoarCodBareTocPendarSrv =
        new QCheckBox(QStringLiteral("La ferestre acceptă doar codul de bare al tocului"));
    cbxLaFerUsaDoarCodBareTocPendarSrv->setObjectName(QStringLiteral("cbxLaFerUsaDoarCodBareTocPendarSrv"));
    memoSeriiExceptateCodbareTocPendar = memo("memoSeriiExceptateCodbareTocPendar");
    edtPendarSrv_Parola = edit("edtPendarSrv_Parola");
    // Write-only: the stored password is never shown; an empty field keeps it.
    edtPendarSrv_Parola->setEchoMode(QLineEdit::Password);
    edtPendarSrv_Parola->setMinimumWidth(edtPendarSrv_Parola->fontMetrics().averageCharWidth() * 24);
    f3->addRow(eticheta("lblPortPendarSrv", QStringLiteral("Port interfață în browser")), sedtPortPendarSrv);
    f3->addRow(eticheta("lblPendarSrv_SessionTimeout", QStringLiteral("Minute timeout în browser")),
               sedtPendarSrv_SessionTimeout);
    f3->addRow(eticheta("lblPortPendarMobil", QStringLiteral("Port dispozitiv mobil")), sedtPortPendarMobil);
    f3->addRow(eticheta("lblPendarSrv_Parola", QStringLiteral("Parolă")), edtPendarSrv_Parola);
    f3->addRow(eticheta("lblNumarPostPendarSrv", QStringLiteral("Număr post Orvell")),
               sedtNumarPostPendarSrv);
    f3->addRow(
        eticheta("lblNumarPostRefuzLivrarePendarSrv",
                 QStringLiteral(
                     "Număr post Orvell care trebuie să fie obligatoriu marcat ca să permită livrarea")),
        sedtNumarPostRefuzLivrarePendarSrv);
    f3->addRow(cbxLaFerUsaDoarCodBareTocPendarSrv);
    f3->addRow(eticheta("lblSeriiExceptate", QStringLiteral("Serii de profile exceptate")),
               memoSeriiExceptateCodbareTocPendar);
    grid->addWidget(pendar, 0, 1, 2, 1);

    auto* ordine = new QGroupBox(QStringLiteral("Ordinea afișării produselor pentru livrare"));
    ordine->setObjectName(QStringLiteral("rgAfisProdLiv"));
    auto* ov = new QVBoxLayout(ordine);
    // A button's id is its place in the list of texts, and SalveazaSetariServicii casts that id
    // straight to TAfisProdLivrare. Reordering the texts would therefore make a stored number
    // select another order.
    rgAfisProdLiv = new QButtonGroup(ordine);
    const QStringList texte{QStringLiteral("Locație, CodIntern, Produs"),
                            QStringLiteral("Locație, Nume, Produs"), QStringLiteral("CodIntern, Produs"),
                            QStringLiteral("Locație, CodUnicOferta, Produs"),
                            QStringLiteral("CodUnicOferta, Produs")};
    for (int i = 0; i < texte.size(); ++i) {
        auto* r = new QRadioButton(texte[i]);
        r->setObjectName(QStringLiteral("rbAfisProdLiv%1").arg(i));
        rgAfisProdLiv->addButton(r, i);
        ov->addWidget(r);
    }
    auto* unic = new QGroupBox(QStringLiteral("Cod unicitate"));
    unic->setObjectName(QStringLiteral("rgCodUnicitate"));
    auto* uv = new QVBoxLayout(unic);
    rgCodUnicitate = new QButtonGroup(unic);
    int i = 0;
    for (const QString& t : {QStringLiteral("Cod Intern"), QStringLiteral("Cod Unic Ofertă")}) {
        auto* r = new QRadioButton(t);
        r->setObjectName(QStringLiteral("rbCodUnicitate%1").arg(i));
        rgCodUnicitate->addButton(r, i++);
        uv->addWidget(r);
    }
    auto* locatii = new QGroupBox(QStringLiteral("Coduri de bare pentru locații"));
    locatii->setObjectName(QStringLiteral("gbLocatii"));
    auto* lf = new QFormLayout(locatii);
    memoPrefixeLocatii = memo("memoPrefixeLocatii");
    memoSufixeLocatii = memo("memoSufixeLocatii");
    lf->addRow(eticheta("lblPrefixe", QStringLiteral("Prefixe acceptate")), memoPrefixeLocatii);
    lf->addRow(eticheta("lblSufixe", QStringLiteral("Sufixe acceptate")), memoSufixeLocatii);
    auto* dreapta = new QVBoxLayout;
    dreapta->addWidget(ordine);
    dreapta->addWidget(unic);
    dreapta->addWidget(locatii);
    grid->addLayout(dreapta, 0, 2, 2, 1);

    auto* jos = new QHBoxLayout;
    auto* avert = eticheta("lblAvertizare",
                           QStringLiteral("Această salvare a setărilor trebuie făcută pe server !!!"), true);
    avert->setStyleSheet(QStringLiteral("color: #b00000"));
    jos->addWidget(avert);
    jos->addStretch();
    Button1 = buton("Button1", QStringLiteral("Salvează setările pentru serverele Web"));
    jos->addWidget(Button1);
    grid->addLayout(jos, 2, 0, 1, 3);

    connect(Button1, &QPushButton::clicked, this, &TFormZROrvell_Admin::Button1Click);
    connect(btnRestartWebServer, &QPushButton::clicked, this, &TFormZROrvell_Admin::btnRestartWebServerClick);
    connect(btnStartWeb, &QPushButton::clicked, this, &TFormZROrvell_Admin::btnStartWebClick);
    return w;
}

QWidget* TFormZROrvell_Admin::ConstruiesteTabCampuri(GrilaAdmin& AGrila, const char* ANume,
                                                     const char* AButon,
                                                     void (TFormZROrvell_Admin::*AAplica)()) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* h = new QHBoxLayout;
    h->addWidget(BaraGrila(AGrila));
    auto* b = buton(AButon, QStringLiteral("Aplică modificările"));
    connect(b, &QPushButton::clicked, this, AAplica);
    h->addWidget(b);
    v->addLayout(h);
    AGrila.Grila->setObjectName(QLatin1String(ANume));
    v->addWidget(AGrila.Grila);
    return w;
}

QWidget* TFormZROrvell_Admin::ConstruiesteTabLog() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* h = new QHBoxLayout;
    h->addWidget(eticheta("lblAnLog", QStringLiteral("An")));
    cbxAnLog = new QComboBox;
    cbxAnLog->setObjectName(QStringLiteral("cbxAnLog"));
    h->addWidget(cbxAnLog);
    h->addStretch();
    v->addLayout(h);
    dbgfLog = new TDBGridFilter;
    dbgfLog->setObjectName(QStringLiteral("dbgfLog"));
    dbgfLog->AfiseazaEroare = [this](const QString& m) { Mesaj(m); };
    dbgfLog->SetCDS(&uqLog);
    dbgfLog->SetFilterVisible(true);
    // The server filters: a year's log is far larger than the rows shown.
    dbgfLog->SetFiltrareLocalaPeCDS(false);
    dbgfLog->SetFiltrareFormatSQL(true);
    dbgfLog->SetNrArticoleMax(2000);
    dbgfLog->SetButtonFilterText(QStringLiteral("Filtrează"));
    dbgfLog->SetArticoleMaxText(QStringLiteral("Max."));
    // The bar hands over its condition and parameters before it filters. The handler stores them
    // and reads the log again, so the condition goes into the reading of the table and not over
    // rows already fetched.
    dbgfLog->InainteDeFiltrare = [this](TDBGridFilter*, const QString&, const QString& AFiltruCuParam,
                                        const TArrayOfVariant& AParam,
                                        bool&) { dbgfLogInainteDeFiltrare(AFiltruCuParam, AParam); };
    v->addWidget(dbgfLog);
    connect(cbxAnLog, &QComboBox::currentIndexChanged, this, [this] { DeschideLog(); });
    return w;
}

QWidget* TFormZROrvell_Admin::ConstruiesteTabExport() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    auto* h = new QHBoxLayout;
    btnErrQVXPallomar = buton("btnErrQVXPallomar", QStringLiteral("QVX Pallomar"));
    h->addWidget(btnErrQVXPallomar);
    h->addStretch();
    v->addLayout(h);
    dbgfErrExportWndCode = new TDBGridFilter;
    dbgfErrExportWndCode->setObjectName(QStringLiteral("dbgfErrExportWndCode"));
    dbgfErrExportWndCode->AfiseazaEroare = [this](const QString& m) { Mesaj(m); };
    dbgfErrExportWndCode->SetCDS(&uqErrExportWndCode);
    dbgfErrExportWndCode->SetFilterVisible(true);
    // The failed exports are few: the bar filters what was read.
    dbgfErrExportWndCode->SetFiltrareLocalaPeCDS(true);
    dbgfErrExportWndCode->SetNrArticoleMax(5000);
    dbgfErrExportWndCode->SetButtonFilterText(QStringLiteral("Filtrează"));
    dbgfErrExportWndCode->SetArticoleMaxText(QStringLiteral("Max."));
    dbgfErrExportWndCode->EnableEditing();
    // F12 copies the current cell to the row below, which helps to give several failed exports the
    // same status one after another.
    dbgfErrExportWndCode->OnKeyDown = [this](QKeyEvent* k) {
        if (k->key() == Qt::Key_F12)
            CopiazaInRandulUrmator();
    };
    v->addWidget(dbgfErrExportWndCode);
    connect(btnErrQVXPallomar, &QPushButton::clicked, this, &TFormZROrvell_Admin::btnErrQVXPallomarClick);
    connect(dbgfErrExportWndCode->DBGrid()->GridModel()->SourceModel(), &DataSetModel::editFailed, this,
            [this](const QString& m) { Mesaj(m); });
    // Sends the row to the server before it is posted locally, found by its IDUnicOferta. The list
    // holds the one field that btnErrQVXPallomarClick leaves editable. FZRConn is looked up when a
    // row is posted, so the handler can be set here although the connection does not exist yet.
    uqErrExportWndCode.BeforePost = [this](ClientDataSet& ds) {
        ScrieRandAdmin(FZRConn->ucDL(), FZRConn->TblNames().IDUnicOferta, QStringLiteral("IDUnicOferta"), ds,
                       {QStringLiteral("ExportQVXBrovax")});
    };
    return w;
}

// ---- start and end -------------------------------------------------------------------------------

QString TFormZROrvell_Admin::Txt(const QString& ARomana) const {
    return GlobalTrsEngine ? GlobalTrsEngine->TranslateAnyText(ARomana) : ARomana;
}

QString TFormZROrvell_Admin::Msg(const char16_t* ANume, const QString& ARomana) const {
    return ZRMessage(GlobalTrsEngine, ANume, ARomana);
}

// A caller that sets FOptiuni.Mesaj receives the text itself, and no modal box holds up the
// program.
void TFormZROrvell_Admin::Mesaj(const QString& AText) {
    if (FOptiuni.Mesaj)
        FOptiuni.Mesaj(AText);
    else
        QMessageBox::warning(this, windowTitle(), AText);
}

bool TFormZROrvell_Admin::Conectat() const {
    return FZRConn && FZRConn->Connected();
}

void TFormZROrvell_Admin::InitializeazaRootPath() {
    sRootPath = FolderSetariBirou(FOptiuni.FolderDate);
    // Without a data folder FFisierIni stays as it was, and SchimbaLimba, which tests sRootPath,
    // does not save the language.
    if (!sRootPath.isEmpty())
        FFisierIni = sRootPath + kFisierSetariBirou;
    // Grid layouts live in the settings file, beside the rest of the tool's settings.
    CaleSetariGriduri = sRootPath;
    FTrsPath = FOptiuni.FolderTraduceri.isEmpty()
                   ? QCoreApplication::applicationDirPath() + QStringLiteral("/Translation/")
                   : FOptiuni.FolderTraduceri;
    SeteazaFolderRadacinaSetari(sRootPath);
}

void TFormZROrvell_Admin::FormCreate() {
    // Stays false until the last line. A refused login returns early and leaves it so, and
    // FormDestroy then writes nothing over the stored settings.
    FStartOK = false;
    InitializeazaRootPath();

    QStringList limbi;
    ListTrsLanguages(FTrsPath, limbi);
    QString limba;
    if (!limbi.isEmpty()) {
        // The file keeps the ASCII name while the list holds native names, so NumeLimbaNativ
        // converts it for the comparison. A stored language that is missing from the list is
        // replaced by English.
        limba = IniFile(FFisierIni).ReadString(kSectiuneMain, QStringLiteral("Lang"), QString());
        if (!limbi.contains(NumeLimbaNativ(limba)))
            limba = QStringLiteral("English");
    }
    CreateGlobalTrsEngine(FTrsPath, limba);
    {
        // addItems selects the first entry by itself. With the signal let through, SchimbaLimba
        // would run and save that language over the stored one.
        const QSignalBlocker b(cbxLimba);
        cbxLimba->addItems(limbi);
    }
    const int i = cbxLimba->findText(GlobalTrsEngine->LangUnicodeName());
    // Going through -1 forces a change even when the wanted entry is the first, already selected
    // by addItems. SchimbaLimba thus runs at least once and translates the window.
    cbxLimba->setCurrentIndex(-1);
    cbxLimba->setCurrentIndex(i >= 0 ? i : 0);
    // An empty combo has no change to signal, so the translation pass is called by hand.
    if (limbi.isEmpty())
        SchimbaLimba(QString());

    // Grid titles speak the engine's language.
    InstaleazaTraducereNumeCamp([](const QString& ANume) {
        return GlobalTrsEngine ? GlobalTrsEngine->TranslateFieldName(ANume) : ANume;
    });
    InstaleazaTraducereTextGlobal([](const QString& AText) {
        return GlobalTrsEngine ? GlobalTrsEngine->TranslateAnyText(AText) : AText;
    });

    // The version shown is the modification time of the program file, not a number built into it.
    const QFileInfo prog(QCoreApplication::applicationFilePath());
    if (prog.exists())
        lblVer->setText(Msg(u"rsVersiune", QStringLiteral("Versiune")) + QLatin1Char(' ') +
                        prog.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    IncarcaPozitiaFormei(this, objectName(), FFisierIni);

    QString sErr;
    // The object is made first and connected as a separate step, since IncarcaSetari reads the
    // settings from it even when no connection comes about.
    FZRConn = std::make_unique<TZRConnection>(false, GlobalTrsEngine, sErr);
    if (!sErr.isEmpty())
        Mesaj(sErr);
    sErr.clear();
    FZRConn->Connect(sErr);
    // The driver's text is English and technical: the user's language first, the detail after.
    if (!sErr.isEmpty())
        Mesaj(
            Txt(QStringLiteral("Baza de date nu poate fi accesată. Verificați serverul, portul, utilizatorul "
                               "și parola din pagina „Setări”.")) +
            QStringLiteral("\n\n") + sErr);
    if (Conectat()) {
        try {
            // A database that has the version table but no station table is reported as invalid,
            // and the connection is cut so that the steps below, which test Conectat(), leave it
            // alone. An exception during the check ends the same way.
            if (FZRConn->TableExists_Orvell(FZRConn->TblNames().ZR_Ver, true) &&
                !FZRConn->TableExists_Orvell(FZRConn->TblNames().Posturi, false)) {
                FZRConn->SetConnected(false);
                Mesaj(Format(Msg(u"rsBazaDeDateZROrvellInvalidaX",
                                 QStringLiteral("Bază de date ZROrvell invalidă: %s")),
                             {FZRConn->DatabaseOrvell()}));
            }
        } catch (const Exception& e) {
            Mesaj(e.message());
            FZRConn->SetConnected(false);
        }
    }
    // Runs with or without a connection, so wrong connection data can be corrected on the settings
    // page; FormDestroy saves the corrected values when the window closes.
    IncarcaSetari();

    if (Conectat()) {
        try {
            // Nothing in the database changes before the administrator has logged in.
            PregatesteGrila(uqUser, FZRConn->TblNames().Utilizatori, QStringLiteral("ID"),
                            QStringLiteral("UserName"));
            // The users table is opened ahead of the others because LoginAdmin looks up the
            // password in it.
            DeschideGrila(uqUser);
            FAdminLogat = LoginAdmin();
            if (!FAdminLogat) {
                FLoginRefuzat = true;
                Mesaj(
                    Msg(u"rsUtilizatorSauParolaGresita", QStringLiteral("Utilizator sau parolă incorectă!")));
                // Closes the users again and returns before FStartOK is set. PornesteAdmin reads
                // FLoginRefuzat and then gives its caller no window.
                uqUser.Set.Close();
                return;
            }
            AdaugaCampBlocarePeUtilizator(*FZRConn);
            PregatesteGrila(uqPosturi, FZRConn->TblNames().Posturi, QStringLiteral("Cod"),
                            QStringLiteral("Cod"));
            PregatesteGrila(uqCampuriCentrCicluri, FZRConn->TblNames().CentrCicluriProd_Campuri,
                            QStringLiteral("Nume"), QStringLiteral("Ordine"));
            PregatesteGrila(uqCampuriCentrComenzi, FZRConn->TblNames().CentrComenzi_Campuri,
                            QStringLiteral("Nume"), QStringLiteral("Ordine"));
            PregatesteGrila(uqConfigPendar, FZRConn->TblNames().ConfigPendar, QStringLiteral("Cod"),
                            QStringLiteral("Denumire"));
            for (GrilaAdmin* g :
                 {&uqPosturi, &uqCampuriCentrCicluri, &uqCampuriCentrComenzi, &uqConfigPendar})
                DeschideGrila(*g);
            QKDBComboBox1->SetDataSet(&uqPosturi.Set, QStringLiteral("TipCitiri"));
            ArataMemoStatie();
        } catch (const Exception& e) {
            Mesaj(e.message());
        }
    }

    PageControlBaza->setCurrentIndex(0);
    if (Conectat())
        CompleteazaAniLog();
    // Set as the last step: from here SalveazaSetariServicii saves and the console chord can be
    // answered. It is also reached without a connection, or after an error that the block above
    // has reported, so that the settings can still be changed.
    FStartOK = true;
}

void TFormZROrvell_Admin::FormDestroy() {
    // The filter sits on the application, which outlives the window. Events that arrive during the
    // teardown would otherwise still be sent here.
    qApp->removeEventFilter(this);
    for (GrilaAdmin* g :
         {&uqUser, &uqPosturi, &uqCampuriCentrCicluri, &uqCampuriCentrComenzi, &uqConfigPendar}) {
        try {
            // Finishes a row still being edited, so a change typed just before closing is written.
            // Each table has its own try, so one that fails does not hold up the others.
            if (g->Set.Active())
                g->Set.CheckBrowseMode();
        } catch (const Exception&) {
            // The row could not be written; leaving must still save the settings.
        }
    }
    // After a refused login this whole block is skipped. Errors while storing the layout are
    // dropped: this code runs in the destructor, from which an exception must not escape.
    if (FStartOK) {
        SalveazaSetariServicii(false);
        try {
            SalveazaPozitiaFormei(this, objectName(), FFisierIni);
            for (GrilaAdmin* g :
                 {&uqUser, &uqPosturi, &uqConfigPendar, &uqCampuriCentrComenzi, &uqCampuriCentrCicluri})
                SalveazaColoaneGrila(g->Grila);
            for (TDBGridFilter* b : {dbgfLog, dbgfErrExportWndCode})
                SalveazaSetariDBGridFilter(b, b->objectName(), kFisierSetariBirou);
        } catch (const Exception&) {
        }
    }
    // The datasets are members, while the controls are child widgets that the base class deletes
    // after the members are gone. Untying them first keeps a control from reaching a set that no
    // longer exists.
    dbgfLog->SetCDS(nullptr);
    dbgfErrExportWndCode->SetCDS(nullptr);
    QKDBComboBox1->SetDataSet(nullptr, QString());
    // The connection was given the translation engine, so it goes before the engine does. The two
    // translation hooks are emptied in between, as they would otherwise stay installed after the
    // window has gone.
    FZRConn.reset();
    InstaleazaTraducereNumeCamp({});
    InstaleazaTraducereTextGlobal({});
    FreeGlobalTrsEngine();
    SeteazaFolderRadacinaSetari(QString());
}

// Shows the login with the name fixed to Admin, then compares the typed password with the admin
// row of the users table, which has to be open by now. False stands for a cancelled dialog, a
// missing admin row or a wrong password, and FormCreate treats them alike. ArataLogin, if given,
// takes the place of running the modal dialog.
bool TFormZROrvell_Admin::LoginAdmin() {
    TFormLogin f(this);
    f.edtUserNameLogin->setText(QStringLiteral("Admin"));
    f.edtUserNameLogin->setReadOnly(true);
    QStringList limbi;
    for (int i = 0; i < cbxLimba->count(); ++i)
        limbi.append(cbxLimba->itemText(i));
    f.SeteazaLimbi(limbi, cbxLimba->currentText());
    f.cbxLimbaMainFormChange = [this](const QString& l) { SchimbaLimba(l); };
    f.Traduce = [](TFormLogin& d) {
        if (GlobalTrsEngine)
            TranslateQtForm(*GlobalTrsEngine, &d);
    };
    if (GlobalTrsEngine)
        TranslateQtForm(*GlobalTrsEngine, &f);
    const bool ok = FOptiuni.ArataLogin ? FOptiuni.ArataLogin(f) : f.exec() == QDialog::Accepted;
    if (!ok)
        return false;
    // The stations compare a scanned badge with the same stored text: exact, case included.
    if (!uqUser.Set.Locate(QStringLiteral("UserName"), QStringLiteral("admin"), loCaseInsensitive))
        return false;
    return uqUser.Set.FieldValues(u"Parola").toString() == f.edtPasswordLogin->text();
}

// Applies a language wherever it shows: engine, window texts, open grids, filter bars and the
// settings file. The combo, the login and FormCreate all come through here. An empty name keeps
// the engine's language and repeats the translation.
void TFormZROrvell_Admin::SchimbaLimba(const QString& ANumeNativ) {
    {
        // The call can come from the login, so the window's combo is brought in line here. With
        // its signal blocked this does not call SchimbaLimba again. A name not in the list selects
        // the first entry.
        const QSignalBlocker b(cbxLimba);
        const int i = cbxLimba->findText(ANumeNativ);
        cbxLimba->setCurrentIndex(i >= 0 ? i : (cbxLimba->count() ? 0 : -1));
    }
    if (!GlobalTrsEngine)
        return;
    try {
        // If the engine refuses the language, the message is shown and the rest still runs with
        // the language the engine has at that point.
        if (!ANumeNativ.isEmpty())
            GlobalTrsEngine->SetLangUnicodeName(ANumeNativ);
    } catch (const Exception& e) {
        Mesaj(e.message());
    }
    TranslateQtForm(*GlobalTrsEngine, this);
    for (GrilaAdmin* g :
         {&uqUser, &uqPosturi, &uqCampuriCentrCicluri, &uqCampuriCentrComenzi, &uqConfigPendar})
        if (g->Set.Active()) {
            // The labels sit in the fields and the titles in the grid, so both are renewed; a
            // closed set gets its titles when it is opened. The repaint is for names such as those
            // of DelegatTipCitiri, which asks the engine each time a cell is drawn.
            TitluriColoane(g->Set);
            TraduceTitluriColoaneDbGrid(g->Grila);
            g->Grila->viewport()->update();
        }
    for (TDBGridFilter* b : {dbgfLog, dbgfErrExportWndCode})
        if (b->CDS() && b->CDS()->Active()) {
            TitluriColoane(*b->CDS());
            TraduceTitluriColoaneDbGrid(b->DBGrid());
        }
    // The names of the items come from a function that reads the engine, so it is set again,
    // unchanged, after the language has changed.
    if (QKDBComboBox1)
        QKDBComboBox1->SetExt_TraduceLocal(QKDBComboBox1->Ext_TraduceLocal());
    // The filter bars' own buttons have no name for the form translation.
    for (TDBGridFilter* b : {dbgfLog, dbgfErrExportWndCode}) {
        b->SetButtonFilterText(Txt(QStringLiteral("Filtrează")));
        b->TraduceOperatorii();
    }
    if (!sRootPath.isEmpty()) {
        try {
            IniFile ini(FFisierIni);
            // The ASCII name is stored, which FormCreate converts to the native one at the next
            // start. A failure to write is reported but does not undo the change of language.
            ini.WriteString(kSectiuneMain, QStringLiteral("Lang"), GlobalTrsEngine->LangASCIIName());
            ini.UpdateFile();
        } catch (const Exception& e) {
            Mesaj(e.message());
        }
    }
}

void TFormZROrvell_Admin::TitluriColoane(ClientDataSet& ASet) {
    if (!GlobalTrsEngine)
        return;
    // Only the shown label changes. The field's name stays as it is, since FindField and the saved
    // column widths go by it.
    for (int i = 0; i < ASet.FieldCount(); ++i)
        ASet.Fields(i)->SetDisplayLabel(GlobalTrsEngine->TranslateFieldName(ASet.Fields(i)->FieldName()));
}

// ---- grids -------------------------------------------------------------------------------------

void TFormZROrvell_Admin::PregatesteGrila(GrilaAdmin& AGrila, const QString& ATabel, const QString& ACheie,
                                          const QString& AOrdine) {
    // Sets up a table without reading it; DeschideGrila does the reading with the name kept here.
    // The handlers hold a reference to AGrila, a member of the window, and look up FZRConn when a
    // row is written, not now.
    AGrila.Tabel = ATabel;
    AGrila.Cheie = ACheie;
    AGrila.Set.SetIndexFieldNames(AOrdine);
    const bool campuri = &AGrila == &uqCampuriCentrComenzi || &AGrila == &uqCampuriCentrCicluri;
    // Runs before a row is accepted locally. The name check comes first, then the write to the
    // server, and an exception from either comes out of Post(), where the callers cancel the row
    // and show the message. A new or changed row therefore stays in the grid only if the write
    // raised no error.
    AGrila.Set.BeforePost = [this, &AGrila, campuri](ClientDataSet& ds) {
        if (campuri) {
            const QString n = ds.FieldValues(u"Nume").toString().trimmed();
            // The name becomes a column of the summary table.
            if (!NumeCampCentralizatorValid(n))
                throw EDataSetError(
                    Format(Txt(QStringLiteral("Numele \"%s\" nu poate fi coloană: doar litere, cifre și _, "
                                              "începând cu o literă sau _, cel mult 64")),
                           {n}));
        }
        ScrieRandAdmin(FZRConn->ucDL(), AGrila.Tabel, AGrila.Cheie, ds);
    };
    AGrila.Set.BeforeDelete = [this, &AGrila](ClientDataSet& ds) {
        StergeRandAdmin(FZRConn->ucDL(), AGrila.Tabel, AGrila.Cheie, ds);
    };
}

namespace {
// Loading a table posts its rows one by one: they must not be written back to where they came from.
class FaraScriere {
public:
    // Takes both handlers out of the set and leaves empty ones; the destructor puts them back,
    // also when the reading throws. The set has to outlive this object, and a row posted while it
    // exists is not sent to the server.
    explicit FaraScriere(ClientDataSet& ASet)
        : FSet(ASet), FPost(std::exchange(ASet.BeforePost, {})),
          FDelete(std::exchange(ASet.BeforeDelete, {})) {}
    ~FaraScriere() {
        FSet.BeforePost = std::move(FPost);
        FSet.BeforeDelete = std::move(FDelete);
    }
    FaraScriere(const FaraScriere&) = delete;
    FaraScriere& operator=(const FaraScriere&) = delete;

private:
    ClientDataSet& FSet;
    ClientDataSet::Event FPost, FDelete;
};
} // namespace

// Reads a table, for the first time or again, and rebuilds its grid. The column layout is saved
// first, because the last step loads it from the file: widths changed by hand since the previous
// opening would otherwise be lost. The grid is untied while the rows are loaded and tied again
// once the fields have their titles.
void TFormZROrvell_Admin::DeschideGrila(GrilaAdmin& AGrila) {
    if (AGrila.Set.Active())
        SalveazaColoaneGrila(AGrila.Grila);
    AGrila.Grila->SetDataSet(nullptr);
    {
        const FaraScriere f(AGrila.Set);
        CitesteTabelAdmin(FZRConn->ucDL(), AGrila.Tabel, AGrila.Set);
    }
    // Every posted row is already on the server: a row's old values must be those of its last
    // post, not of the first reading.
    AGrila.Set.SetLogChanges(false);
    TitluriColoane(AGrila.Set);
    // Keeps the identifier of an existing user from being edited. AdaugaRand lifts the flag for
    // the moment in which it fills a new row.
    if (&AGrila == &uqUser && AGrila.Set.FieldCount() > 0)
        AGrila.Set.Fields(0)->SetReadOnly(true);
    AGrila.Grila->SetDataSet(&AGrila.Set);
    ImbracaGrila(AGrila);
    // Comes last: the widths are measured on the loaded rows and through the delegates that
    // ImbracaGrila has just set.
    RefaColoaneGrila(AGrila.Grila);
}

void TFormZROrvell_Admin::ImbracaGrila(GrilaAdmin& AGrila) {
    // Once per column: a new reading of the same table keeps its columns.
    const auto delegat = [&AGrila](const char16_t* ACamp, auto ACreeaza) {
        // A column missing from the table is skipped. The delegate is tied to the field's index,
        // so it fits as long as a new reading brings the fields in the same order.
        const Field* f = AGrila.Set.FindField(ACamp);
        if (f && !AGrila.Grila->itemDelegateForColumn(f->Index()))
            AGrila.Grila->setItemDelegateForColumn(f->Index(), ACreeaza(f));
    };
    TDBGrid* g = AGrila.Grila;
    if (&AGrila == &uqUser)
        delegat(u"Parola", [g](const Field*) { return new DelegatParola(g); });
    if (&AGrila == &uqPosturi) {
        for (const char16_t* n : {u"TipCitiri", u"TipCitiri2"})
            delegat(n, [g](const Field*) { return new DelegatTipCitiri(g); });
        delegat(u"Culoare", [g](const Field*) { return new DelegatCuloare(g); });
    }
    if (&AGrila == &uqCampuriCentrComenzi || &AGrila == &uqCampuriCentrCicluri)
        for (const char16_t* n : {u"Tip", u"Contor_TabelSursa", u"Contor_Tip"})
            delegat(n, [g](const Field* f) {
                return new DelegatListaFixa(ItemiCampCentralizator(f->FieldName()), g);
            });
}

void TFormZROrvell_Admin::LatimeInainteDeAfisare(TDBGrid* AGrila) {
    // Until its page is laid out a grid has the width of a new widget, and a layout takes
    // its limits from the grid's width: the window's width stands in for it until then.
    if (!AGrila->testAttribute(Qt::WA_PendingResizeEvent))
        return;
    QWidget* v = AGrila->viewport();
    // The width is only raised here: in a window 1100 pixels wide the viewport gets at least 1040.
    // The real layout sets the final size later.
    v->resize(std::max(v->width(), width() - 60), v->height());
}

void TFormZROrvell_Admin::RefaColoaneGrila(TDBGrid* AGrila) {
    // The three steps build on one another: the width has to be right before the saved columns are
    // loaded, and LatimiCitibile then sees to the columns for which nothing was saved.
    LatimeInainteDeAfisare(AGrila);
    IncarcaColoaneDbGrid(AGrila, AGrila->objectName(), FFisierIni);
    LatimiCitibile(AGrila, AGrila->objectName(), FFisierIni);
}

void TFormZROrvell_Admin::RefaSetariBara(TDBGridFilter* ABara) {
    LatimeInainteDeAfisare(ABara->DBGrid());
    IncarcaSetariDBGridFilter(ABara, ABara->objectName(), QString(kFisierSetariBirou));
    LatimiCitibile(ABara->DBGrid(), ABara->objectName(), QString(kFisierSetariBirou));
}

void TFormZROrvell_Admin::SalveazaColoaneGrila(TDBGrid* AGrila) {
    SalveazaColoaneDbGrid(AGrila, AGrila->objectName(), FFisierIni);
}

// Adds a row with the given key and posts it at once, so the row is on the server before its other
// cells are filled in. Returns false if the set is closed, if a text key is empty, if the key is
// taken or if the write fails; the last two also show a message.
bool TFormZROrvell_Admin::AdaugaRand(GrilaAdmin& AGrila, const QString& ACheie) {
    if (!AGrila.Set.Active())
        return false;
    try {
        AGrila.Set.CheckBrowseMode();
        Field* cheie = AGrila.Set.FieldByName(AGrila.Cheie);
        QVariant valoare = ACheie.trimmed();
        if (isIntegerType(cheie->DataType())) {
            if (ACheie.trimmed().isEmpty()) {
                // The next number is one above the highest among the loaded rows: keys 3 and 7
                // give 8, and an empty table gives 1. Gaps in the middle are not filled.
                int max = 0;
                for (int i = 0; i < AGrila.Set.RecordCount(); ++i)
                    max = std::max(max, AGrila.Set.valueAt(i, cheie->Index()).toInt());
                valoare = max + 1;
            } else {
                valoare = ACheie.trimmed().toInt();
            }
        } else if (ACheie.trimmed().isEmpty()) {
            return false;
        }
        // Looks among the loaded rows before Append, so a duplicate leaves no half-made row
        // behind.
        if (AGrila.Set.Locate(AGrila.Cheie, valoare)) {
            Mesaj(Format(Txt(QStringLiteral("Există deja un rând cu cheia %s")), {valoare.toString()}));
            return false;
        }
        AGrila.Set.Append();
        // The users' row identifier is read-only in the grid, not for a new row.
        const bool ro = cheie->ReadOnly();
        cheie->SetReadOnly(false);
        cheie->SetValue(valoare);
        cheie->SetReadOnly(ro);
        AGrila.Set.Post();
        // RecNo is read after Post, since the set is kept in the order of its index field and the
        // new row need not be the last. Record 1 is model row 0.
        const QModelIndex i = AGrila.Model()->index(AGrila.Set.RecNo() - 1, cheie->Index());
        AGrila.Grila->setCurrentIndex(i);
        AGrila.Grila->scrollTo(i);
        return true;
    } catch (const Exception& e) {
        if (AGrila.Set.State() != DataSetState::Browse)
            AGrila.Set.Cancel();
        Mesaj(e.message());
        return false;
    }
}

bool TFormZROrvell_Admin::StergeRandCurent(GrilaAdmin& AGrila) {
    if (!AGrila.Set.Active() || AGrila.Set.IsEmpty())
        return false;
    try {
        // The grid's current cell decides which row goes. The set is moved to it first, otherwise
        // Delete() would take the set's own current record. BeforeDelete carries the deletion to
        // the server; the question to the administrator is asked by the button, not here.
        const QModelIndex i = AGrila.Grila->currentIndex();
        if (i.isValid())
            AGrila.Set.SetRecNo(i.row() + 1);
        AGrila.Set.Delete();
        return true;
    } catch (const Exception& e) {
        Mesaj(e.message());
        return false;
    }
}

void TFormZROrvell_Admin::btnRefreshClick() {
    for (GrilaAdmin* g : {&uqUser, &uqPosturi}) {
        if (!g->Set.Active())
            continue;
        try {
            // Pending edits are written before the table is read again, or the reading would
            // discard them. If the write fails, the reading is skipped and the typed values are
            // not replaced; the other table still gets its turn.
            g->Set.CheckBrowseMode();
            DeschideGrila(*g);
        } catch (const Exception& e) {
            Mesaj(e.message());
        }
    }
    ArataMemoStatie();
}

// Shows the two long texts of the current station. Without a station or a column of that name the
// memo is emptied and disabled, so nothing can be typed where there is no place to store it.
void TFormZROrvell_Admin::ArataMemoStatie() {
    const bool rand = uqPosturi.Set.Active() && !uqPosturi.Set.IsEmpty();
    for (auto [m, n] : {std::pair{memoTexteDefect, u"TexteDefect"},
                        std::pair{memoUtilizatoriPermisi, u"UtilizatoriPermisi"}}) {
        const QSignalBlocker b(m);
        Field* f = rand ? uqPosturi.Set.FindField(n) : nullptr;
        m->setPlainText(f ? f->AsString() : QString());
        m->setEnabled(f != nullptr);
    }
}

void TFormZROrvell_Admin::ScrieMemoStatie(QPlainTextEdit* AMemo, const QString& ACamp) {
    if (!uqPosturi.Set.Active() || uqPosturi.Set.IsEmpty())
        return;
    Field* f = uqPosturi.Set.FindField(ACamp);
    // Equal text ends here, so a loss of focus without a change costs no write. This also absorbs
    // a repeated call: the window filters both the memo and the whole application, so one loss of
    // focus is seen twice.
    if (!f || f->AsString() == AMemo->toPlainText())
        return;
    try {
        uqPosturi.Set.Edit();
        f->SetAsString(AMemo->toPlainText());
        uqPosturi.Set.Post();
    } catch (const Exception& e) {
        if (uqPosturi.Set.State() != DataSetState::Browse)
            uqPosturi.Set.Cancel();
        Mesaj(e.message());
        // Puts the row's own text back into the memo, so it does not go on showing a change that
        // was not stored.
        ArataMemoStatie();
    }
}

void TFormZROrvell_Admin::btnAplicaCampuriComenziClick() {
    try {
        // A field definition still being edited has to be posted first, or the update would work
        // without it. The grid writes the definitions as they are edited; this step hands the
        // connection both table names so that the summary table follows them. The button for
        // production cycles does the same with its own pair of tables.
        uqCampuriCentrComenzi.Set.CheckBrowseMode();
        FZRConn->ActualizeazaCampuriCentralizator(FZRConn->TblNames().CentrComenzi_Campuri,
                                                  FZRConn->TblNames().CentrComenzi);
    } catch (const Exception& e) {
        Mesaj(e.message());
    }
}

void TFormZROrvell_Admin::btnAplicaCampuriCicluriClick() {
    try {
        uqCampuriCentrCicluri.Set.CheckBrowseMode();
        FZRConn->ActualizeazaCampuriCentralizator(FZRConn->TblNames().CentrCicluriProd_Campuri,
                                                  FZRConn->TblNames().CentrCicluriProd);
    } catch (const Exception& e) {
        Mesaj(e.message());
    }
}

// ---- settings ----------------------------------------------------------------------------------

void TFormZROrvell_Admin::IncarcaSetari() {
    TZRConnection& c = *FZRConn;
    // A server type that is none of the three leaves all buttons unchecked, and
    // SalveazaSetariServicii then sets an empty type.
    rbtnDateServerMySQL->setChecked(c.ServerType() == QLatin1String("MySQL"));
    rbtnDateServerMicrosoft->setChecked(c.ServerType() == QLatin1String("SQL Server"));
    rbtnDateServerPostgreSQL->setChecked(c.ServerType() == QLatin1String("PostgreSQL"));
    edtNumeServer->setText(c.HostN());
    edtBazaDateTavermo->setText(c.Database());
    edtUser->setText(c.UserN());
    edtParola->setText(c.Password());
    edtPort->setText(c.PortList());

    sedtClientSrv_Port->setValue(c.ClientSrv_Port());
    sedtClientSrv_SessionTimeout->setValue(c.ClientSrv_SessionTimeout());
    memoClientSrv_WhiteIPList->setPlainText(c.ClientSrv_WhiteIPList());
    sedtPortWebServer->setValue(c.PortWebServer());
    MemoPosturiFinal->setPlainText(c.PosturiFinalWebServer());
    MemoPosturiFinalAcc->setPlainText(c.PosturiFinalAccWebServer());
    sedtPortPendarSrv->setValue(c.PortPendarSrv());
    sedtPendarSrv_SessionTimeout->setValue(c.PendarSrv_SessionTimeout());
    // The range is set before the value, since a spin box clamps what it is given. With a
    // connection the highest station number comes from NrMaxPosturi, otherwise up to 1000 is
    // allowed.
    const int maxPost = Conectat() ? NrMaxPosturi.load() : 1000;
    sedtNumarPostPendarSrv->setRange(0, maxPost);
    sedtNumarPostRefuzLivrarePendarSrv->setRange(0, maxPost);
    sedtNumarPostPendarSrv->setValue(c.NumarPostPendarSrv());
    sedtNumarPostRefuzLivrarePendarSrv->setValue(c.NumarPostRefuzLivrarePendarSrv());
    cbxLaFerUsaDoarCodBareTocPendarSrv->setChecked(c.LaFerUsaDoarCodBareTocPendarSrv());
    memoSeriiExceptateCodbareTocPendar->setPlainText(c.SeriiExceptateCodbareTocPendar());
    const int afis = static_cast<int>(c.AfisProdLiv());
    // button() returns null for an unknown id, so a stored number outside 0..4 falls back to the
    // first order: a 7 selects button 0.
    rgAfisProdLiv->button(afis >= 0 && afis <= 4 ? afis : 0)->setChecked(true);
    rgCodUnicitate->button(static_cast<int>(c.CodUnicitatePendar()) == 1 ? 1 : 0)->setChecked(true);
    memoPrefixeLocatii->setPlainText(liniiDinLista(c.PrefixeLocatii()));
    memoSufixeLocatii->setPlainText(liniiDinLista(c.SufixeLocatii()));
    edtPendarSrv_Parola->clear();
    // Only whether one is stored shows; the password itself never comes back.
    bool parolaStocata = false;
    try {
        Registry r(RegistryRoot::LocalMachine);
        parolaStocata = r.OpenKeyReadOnly(kCheieRegistryZROrvell) && r.ValueExists(kRegistryPendarParola);
    } catch (const Exception&) {
    }
    edtPendarSrv_Parola->setPlaceholderText(parolaStocata ? kMascaParola : QString());
}

// Copies the controls into the connection object and has it write them. The flag is passed on to
// SaveSettings and, when true, also lets a typed password be stored. Before the start is complete
// nothing is copied, as the controls might not be filled yet and would overwrite the settings.
// Returns false in that case or after an error, which it has then already shown.
bool TFormZROrvell_Admin::SalveazaSetariServicii(bool swWebServer) {
    if (!FStartOK || !FZRConn)
        return false;
    TZRConnection& c = *FZRConn;
    const QString tip = rbtnDateServerMySQL->isChecked()        ? QStringLiteral("MySQL")
                        : rbtnDateServerMicrosoft->isChecked()  ? QStringLiteral("SQL Server")
                        : rbtnDateServerPostgreSQL->isChecked() ? QStringLiteral("PostgreSQL")
                                                                : QString();
    c.SetServerType(tip);
    c.SetDatabase(edtBazaDateTavermo->text());
    c.SetHostN(edtNumeServer->text());
    c.SetUserN(edtUser->text());
    c.SetPassword(edtParola->text());
    // The cleaning depends on the server type read just above. The result goes back into the box,
    // so with PostgreSQL an empty box shows 5432 after saving.
    c.SetPortList(ListaPorturiDeSalvat(tip, edtPort->text()));
    edtPort->setText(c.PortList());
    c.SetPortWebServer(sedtPortWebServer->value());
    c.SetPosturiFinalWebServer(MemoPosturiFinal->toPlainText());
    c.SetPosturiFinalAccWebServer(MemoPosturiFinalAcc->toPlainText());
    c.SetPortPendarSrv(sedtPortPendarSrv->value());
    c.SetPendarSrv_SessionTimeout(sedtPendarSrv_SessionTimeout->value());
    c.SetNumarPostPendarSrv(sedtNumarPostPendarSrv->value());
    c.SetNumarPostRefuzLivrarePendarSrv(sedtNumarPostRefuzLivrarePendarSrv->value());
    c.SetLaFerUsaDoarCodBareTocPendarSrv(cbxLaFerUsaDoarCodBareTocPendarSrv->isChecked());
    c.SetSeriiExceptateCodbareTocPendar(memoSeriiExceptateCodbareTocPendar->toPlainText());
    c.SetAfisProdLiv(static_cast<TAfisProdLivrare>(std::max(0, rgAfisProdLiv->checkedId())));
    c.SetCodUnicitatePendar(rgCodUnicitate->checkedId() == 1 ? TCodUnicitatePendar::CodUnicOferta
                                                             : TCodUnicitatePendar::CodIntern);
    c.PrefixeLocatii() = listaDinText(memoPrefixeLocatii->toPlainText());
    c.SufixeLocatii() = listaDinText(memoSufixeLocatii->toPlainText());
    c.SetClientSrv_Port(sedtClientSrv_Port->value());
    c.SetClientSrv_SessionTimeout(sedtClientSrv_SessionTimeout->value());
    c.SetClientSrv_WhiteIPList(memoClientSrv_WhiteIPList->toPlainText().trimmed());
    QString sErr;
    c.SaveSettings(swWebServer, sErr);
    // An empty box keeps the stored password. A typed one is written on its own, after the other
    // settings have been saved without error, and the box is then cleared so that the text does
    // not stay in the window.
    if (sErr.isEmpty() && swWebServer && !edtPendarSrv_Parola->text().isEmpty()) {
        try {
            Registry r(RegistryRoot::LocalMachine);
            if (r.OpenKey(kCheieRegistryZROrvell, true))
                r.WriteString(kRegistryPendarParola, edtPendarSrv_Parola->text());
            edtPendarSrv_Parola->clear();
            edtPendarSrv_Parola->setPlaceholderText(kMascaParola);
        } catch (const Exception&) {
            sErr = QStringLiteral(
                "Eroare la salvare. Incercati sa porniti aplicatia cu drepturi de administrator.");
        }
    }
    if (!sErr.isEmpty())
        Mesaj(sErr);
    return sErr.isEmpty();
}

void TFormZROrvell_Admin::Button1Click() {
    // The servers' settings belong to a database the administrator has logged in to.
    if (!Conectat()) {
        Mesaj(Txt(QStringLiteral("Fără bază de date conectată setările serverelor nu se pot salva și "
                                 "serviciile nu se pot reporni")));
        return;
    }
    // Saves twice, without and with the server flag. The second save is skipped if the first one
    // fails, and the message of success needs both.
    if (SalveazaSetariServicii(false) && SalveazaSetariServicii(true))
        Mesaj(Txt(QStringLiteral("Setările serverelor au fost salvate. Serverele le citesc la repornire.")));
}

void TFormZROrvell_Admin::btnRestartWebServerClick() {
    if (!Conectat()) {
        Mesaj(Txt(QStringLiteral("Fără bază de date conectată setările serverelor nu se pot salva și "
                                 "serviciile nu se pot reporni")));
        return;
    }
    SalveazaSetariServicii(true);
    // The restart blocks the window. By the limits in Systemctl::Ruleaza it can take up to 5
    // seconds to start, 60 to finish and 5 more after a kill, 70 in all, so the wait cursor is
    // shown meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const RezultatRepornire r = RepornesteServiciu(*FOptiuni.Servicii, kServiciuWebServer, GlobalTrsEngine);
    QApplication::restoreOverrideCursor();
    Mesaj(r.Text);
}

void TFormZROrvell_Admin::btnStartWebClick() {
    // Takes the port as it stands in the box, saved or not, and this same machine as the host.
    // DeschideUrl lets the caller take over the opening.
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/").arg(sedtPortWebServer->value()));
    if (FOptiuni.DeschideUrl)
        FOptiuni.DeschideUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// ---- log and exports ---------------------------------------------------------------------------

void TFormZROrvell_Admin::CompleteazaAniLog() {
    // Filling the empty combo would select the first year and start reading its log. With the
    // signal blocked and the index put back to -1 at the end, the log is read when the
    // administrator picks a year.
    const QSignalBlocker b(cbxAnLog);
    cbxAnLog->clear();
    try {
        const QList<int> ani = AniLog(QDate::currentDate().year(), [this](int an) {
            return FZRConn->TableExists_Orvell(FZRConn->TblNames().log + QStringLiteral("_%1").arg(an),
                                               false);
        });
        for (int an : ani)
            cbxAnLog->addItem(QString::number(an));
    } catch (const Exception& e) {
        Mesaj(e.message());
    }
    cbxAnLog->setCurrentIndex(-1);
}

void TFormZROrvell_Admin::dbgfLogInainteDeFiltrare(const QString& AFiltruCuParam,
                                                   const QList<QVariant>& AParam) {
    // An unchanged condition needs no new reading. A changed one is stored first, since
    // DeschideLog takes it from these two members; they stay set, so a change of year keeps the
    // filter.
    if (!dbgfLog->CDS() || (AFiltruCuParam == FLog_FiltruCuParam && AParam == FLog_Param))
        return;
    FLog_FiltruCuParam = AFiltruCuParam;
    FLog_Param = AParam;
    DeschideLog();
}

void TFormZROrvell_Admin::DeschideLog() {
    const QString sectiune = dbgfLog->objectName();
    if (uqLog.Active())
        SalveazaSetariDBGridFilter(dbgfLog, sectiune, QString(kFisierSetariBirou));
    uqLog.Close();
    const int an = cbxAnLog->currentText().toInt();
    if (an <= 0 || !Conectat()) {
        dbgfLog->Close();
        return;
    }
    try {
        const FaraScriere f(uqLog);
        // Read-only is lifted while the rows are loaded and set again afterwards, so the log
        // cannot be edited in the grid. The row limit passed on is at least 1, whatever the bar
        // holds.
        uqLog.SetReadOnly(false);
        CitesteLogAdmin(*FZRConn, an, qMax(1, dbgfLog->NrArticoleMax()), uqLog, FLog_FiltruCuParam,
                        ParametriFiltru(FLog_Param));
        uqLog.SetReadOnly(true);
        TitluriColoane(uqLog);
    } catch (const Exception& e) {
        dbgfLog->Close();
        Mesaj(e.message());
        return;
    }
    // Opening an open bar keeps what the filter row holds.
    dbgfLog->Open();
    RefaSetariBara(dbgfLog);
}

void TFormZROrvell_Admin::btnErrQVXPallomarClick() {
    SalveazaSetariDBGridFilter(dbgfErrExportWndCode, dbgfErrExportWndCode->objectName(),
                               QString(kFisierSetariBirou));
    // Closed before the connection is tested, so without a connection the bar ends up closed
    // instead of showing rows from an earlier reading.
    dbgfErrExportWndCode->Close();
    if (!Conectat())
        return;
    try {
        uqErrExportWndCode.SetIndexFieldNames(QStringLiteral("IDUnicOferta"));
        const FaraScriere f(uqErrExportWndCode);
        CitesteExporturiEsuate(*FZRConn, uqErrExportWndCode);
        // As in DeschideGrila, a row's old values have to be those of its last post: a second edit
        // of the same export starts from what the first one already sent to the server.
        uqErrExportWndCode.SetLogChanges(false);
        TitluriColoane(uqErrExportWndCode);
        for (int i = 0; i < uqErrExportWndCode.FieldCount(); ++i) {
            Field* f = uqErrExportWndCode.Fields(i);
            // Set after the reading, because the fields come with it. The export status stays
            // editable and the other fields become read-only.
            f->SetReadOnly(!sameFieldName(f->FieldName(), u"ExportQVXBrovax"));
        }
    } catch (const Exception& e) {
        dbgfErrExportWndCode->Close();
        Mesaj(e.message());
        return;
    }
    // Only the export status is editable: the bar's columns follow the fields.
    dbgfErrExportWndCode->Open();
    RefaSetariBara(dbgfErrExportWndCode);
}

void TFormZROrvell_Admin::CopiazaInRandulUrmator() {
    TDBGrid* g = dbgfErrExportWndCode->DBGrid();
    QAbstractItemModel* m = g->model();
    const QModelIndex i = g->currentIndex();
    if (!i.isValid() || !uqErrExportWndCode.Active())
        return;
    const QVariant v = m->data(i, Qt::EditRole);
    // The target is held to the last row: of 10 rows, row 4 copies to row 5, while row 9, the
    // last, has itself as target. The current cell moves along only if the model took the value,
    // so pressing F12 repeatedly carries one value down the column and stays where a row refuses
    // it.
    const int urm = std::min(i.row() + 1, m->rowCount() - 1);
    const QModelIndex tinta = m->index(urm, i.column());
    if (m->setData(tinta, v))
        g->setCurrentIndex(tinta);
}

// ---- keys --------------------------------------------------------------------------------------

void TFormZROrvell_Admin::keyPressEvent(QKeyEvent* e) {
    QMainWindow::keyPressEvent(e);
}

void TFormZROrvell_Admin::DeschideConsolaSQL() {
    // Built at the first use; while it exists, later calls bring the same window to the front
    // again.
    if (!FFormSQL) {
        try {
            FFormSQL = TFormSQL::Creeaza(this, TDreptFormSQL{FAdminLogat && Conectat(), false},
                                         [this](const QString& ASql) { JurnalizeazaSQL(ASql); });
        } catch (const Exception& e) {
            Mesaj(e.message());
            return;
        }
        if (GlobalTrsEngine)
            TranslateQtForm(*GlobalTrsEngine, FFormSQL);
        FFormSQL->SetConexiune(&FZRConn->ucDL());
    }
    FFormSQL->show();
    FFormSQL->raise();
}

void TFormZROrvell_Admin::JurnalizeazaSQL(const QString& ASql) {
    // A statement that cannot be written to the log does not run: the console raises before it.
    const QDateTime acum = QDateTime::currentDateTime();
    // The log has one table per year. When the current year's table does not exist, the previous
    // year's is tried: in 2025, without the table ending in _2025, the entry goes to the one
    // ending in _2024. With neither, the exception goes back to the console.
    QString tabel = FZRConn->TblNames().log + QStringLiteral("_%1").arg(acum.date().year());
    if (!FZRConn->TableExists_Orvell(tabel, false)) {
        tabel = FZRConn->TblNames().log + QStringLiteral("_%1").arg(acum.date().year() - 1);
        if (!FZRConn->TableExists_Orvell(tabel, false))
            throw EDatabaseError(Txt(QStringLiteral("Nu există tabelul jurnalului acțiunilor.")));
    }
    SqlParams p;
    // The numbers 2 to 18 have to match the placeholders in the text that SqlLogLocal builds; a
    // value set under a wrong number would land in another place of the log entry.
    p.set(QStringLiteral("2"), QCoreApplication::applicationName());
    p.set(QStringLiteral("3"), QStringLiteral("admin"));
    p.set(QStringLiteral("4"), QString());
    p.set(QStringLiteral("5"), 0);
    p.set(QStringLiteral("6"), QString());
    p.set(QStringLiteral("7"), QStringLiteral("SQL"));
    p.set(QStringLiteral("8"), QString());
    p.set(QStringLiteral("9"), QStringLiteral("SQL"));
    p.set(QStringLiteral("10"), ASql.left(1000));
    p.set(QStringLiteral("11"), QString());
    p.set(QStringLiteral("12"), MemorieFolosita() / 1024);
    p.set(QStringLiteral("13"), QString());
    p.set(QStringLiteral("14"), QCoreApplication::applicationPid());
    p.set(QStringLiteral("15"), QSysInfo::machineHostName().left(50));
    p.set(QStringLiteral("16"), QString());
    p.set(QStringLiteral("17"), QString());
    p.set(QStringLiteral("18"), 0);
    FZRConn->ucDL().exec(TDataModuleOrvellClient::SqlLogLocal(tabel, false, FZRConn->SQL_NOW()), p);
}

// Set on the application and on the two memos, so it also sees events of other windows and has to
// test the object. It only observes: after a memo is written or the chord is recognised, the event
// still goes on to the base class.
bool TFormZROrvell_Admin::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (obj == memoTexteDefect)
            ScrieMemoStatie(memoTexteDefect, QStringLiteral("TexteDefect"));
        else if (obj == memoUtilizatoriPermisi)
            ScrieMemoStatie(memoUtilizatoriPermisi, QStringLiteral("UtilizatoriPermisi"));
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only keys meant for this window count towards the chord.
        auto* w = qobject_cast<QWidget*>(obj);
        // A key that its control ignores is offered to the parents in turn and passes here each
        // time; the test on the focused widget leaves those repeats out. The window test keeps out
        // keys typed in dialogs or in the console.
        if (w && w->window() == this && obj == QApplication::focusWidget()) {
            // The console opens only for a logged-in administrator.
            if (FAcord.Apasa(*k) && FStartOK && Conectat()) {
                if (FOptiuni.DeschideConsolaSQL)
                    FOptiuni.DeschideConsolaSQL(this);
                else
                    DeschideConsolaSQL();
            }
        }
    }
    return QMainWindow::eventFilter(obj, e);
}

void TFormZROrvell_Admin::AnuntaCheieLogin(TCheieLoginLaStart AStare) {
    if (AStare == TCheieLoginLaStart::Invalida)
        Mesaj(Txt(TextCheieLoginLaStart(AStare)));
}

// Starts the tool and hands its caller the window, already shown, or null after a refused login.
// The key is loaded before the window is made, because the constructor already connects and runs
// the whole login; the message about the key waits until there is a window to show it.
std::unique_ptr<TFormZROrvell_Admin> PornesteAdmin(OptiuniAdmin AOptiuni) {
    const TCheieLoginLaStart cheie = IncarcaCheieLoginZRLaStart();
    auto w = std::make_unique<TFormZROrvell_Admin>(std::move(AOptiuni));
    if (w->LoginRefuzat())
        return nullptr;
    w->AnuntaCheieLogin(cheie);
    w->show();
    return w;
}

} // namespace zr
