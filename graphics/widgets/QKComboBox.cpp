/*
 * A combo box and a check list that show translated texts while keeping the stored ones. A shown
 * text comes from the control's own callback, else from the category translator, else from the
 * stored text; painting, measuring and typed search work on the shown form. In the combo, rows
 * listed as group titles are drawn apart and stepped over when selected. Keys from the closed
 * combo and from the open list meet in cheieCautare, which feeds the quick search. The combo
 * translates whenever it needs a text, whereas the check list writes the translation into its
 * items and must refresh them when a setting changes.
 */
#include "graphics/widgets/QKComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace zr {

// Hooks shared by all controls of the process. Either may be empty, in which case the stored text
// is shown; a control's own callback goes before them.
TTraducereCategorie TraducereComboBox;
TTraducereCategorie TraducereCheckListBox;

namespace {

constexpr TColor MarkerColour = 52479; // amber, BGR

// The lowest byte is red: 52479 is 0x00CCFF, which gives red 255, green 204 and blue 0.
QColor culoare(TColor c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Milliseconds since the first call. The 32-bit value wraps after about 49 days.
quint32 ceasProces() {
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return static_cast<quint32>(t.elapsed());
}

// Draws the items of the open list: titles bold on the button face, items under titles
// indented, the characters matching the search text on the marker colour.
class ComboItemDelegate : public QStyledItemDelegate {
public:
    explicit ComboItemDelegate(TQKComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int i = index.row();
        const bool titlu = m_combo->EsteTitluGrupa(i);
        // A title is not drawn as selected, even while the view has its row as current.
        const bool selected = (option.state & QStyle::State_Selected) && !titlu;
        QColor back = selected ? option.palette.highlight().color() : option.palette.base().color();
        QColor fore = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        if (titlu)
            back = option.palette.button().color();
        // The mark replaces the selection colour. Light text, such as white with a sum of 765,
        // turns black to stay readable on it, while dark text keeps its colour.
        if (m_combo->MarkText() && !titlu) {
            back = culoare(MarkerColour);
            if (fore.red() + fore.green() + fore.blue() >= 200)
                fore = Qt::black;
        }
        p->save();
        p->fillRect(option.rect, back);
        QFont f = option.font;
        f.setBold(titlu);
        p->setFont(f);
        const QFontMetrics fm(f);
        // Items under titles start 12 pixels further right; showPopup adds the same 12 to the list
        // width.
        const int x = option.rect.left() + ((m_combo->AreTitluri() && !titlu) ? 13 : 1);
        const int y = option.rect.top() + (option.rect.height() - fm.height()) / 2 + fm.ascent();
        const QString text = m_combo->TextAfisat(i);
        QList<QPair<int, int>> marcate;
        if (!titlu && !m_combo->SearchText().isEmpty())
            marcate = PartiMarcate(text, m_combo->SearchText());
        int at = x;
        // Cuts the text into runs, each wholly marked or wholly plain, and draws them one after
        // another. With "Banana" and the marks (1, 2) and (4, 2), the runs are "B", "an", "a" and
        // "na": a plain run stops at the nearest mark that follows.
        for (int c = 0; c < text.size();) {
            int len = text.size() - c;
            bool marcat = false;
            for (const auto& [start, n] : marcate) {
                if (c == start) {
                    len = n;
                    marcat = true;
                    break;
                }
                if (start > c)
                    len = qMin(len, start - c);
            }
            const QString part = text.mid(c, len);
            const int w = fm.horizontalAdvance(part);
            if (marcat) {
                p->fillRect(QRect(at, option.rect.top(), w, option.rect.height()), culoare(MarkerColour));
                p->setPen(Qt::black);
            } else {
                p->setPen(fore);
            }
            p->drawText(at, y, part);
            at += w;
            // Moves on by at least one character, so a mark of length 0 cannot hold the loop in
            // place.
            c += qMax(1, len);
        }
        p->restore();
    }

private:
    TQKComboBox* m_combo;
};

class CheckListDelegate : public QStyledItemDelegate {
public:
    explicit CheckListDelegate(TQKCheckListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int squares = m_list->ColorsNbr() == TQKListBoxColorsNbr::None  ? 0
                            : m_list->ColorsNbr() == TQKListBoxColorsNbr::One ? 1
                                                                              : 2;
        QStyleOptionViewItem opt = option;
        const int h = option.rect.height();
        // Without a callback, or for a row with empty text, the row is drawn as usual and not
        // indented.
        const bool cuCulori = squares > 0 && m_list->Ext_OnGetColors() && !index.data().toString().isEmpty();
        if (!cuCulori) {
            QStyledItemDelegate::paint(p, opt, index);
            return;
        }
        // The check box and text move right of the colour squares.
        const QRect squaresRect(option.rect.left(), option.rect.top(), squares * h, h);
        // Two squares in a row 20 high move the content right by 43 pixels.
        opt.rect.setLeft(option.rect.left() + squares * h + 3);
        QStyledItemDelegate::paint(p, opt, index);
        TColor c1 = 0, c2 = 0;
        m_list->Ext_OnGetColors()(index.row(), c1, c2);
        p->save();
        p->setPen(QColor(192, 192, 192));
        p->setBrush(culoare(c1));
        // A rectangle drawn with a one-pixel pen covers one pixel more than its size, hence h - 1.
        p->drawRect(squaresRect.left(), squaresRect.top(), h - 1, h - 1);
        if (squares == 2) {
            p->setBrush(culoare(c2));
            p->drawRect(squaresRect.left() + h, squaresRect.top(), h - 1, h - 1);
        }
        p->restore();
    }

private:
    TQKCheckListBox* m_list;
};

} // namespace

// ---- TQKComboBox ----------------------------------------------------------------------------

TQKComboBox::TQKComboBox(QWidget* parent) : QComboBox(parent), Tick(ceasProces) {
    // The combo is the delegate's parent, so the delegate's pointer to it does not outlive it.
    setItemDelegate(new ComboItemDelegate(this));
    // While the list is open its view receives the keys, so they are caught there.
    view()->installEventFilter(this);
    connect(this, &QComboBox::currentIndexChanged, this, &TQKComboBox::selectionChanged);
}

TQKComboBox::~TQKComboBox() = default;

void TQKComboBox::SetDrawTranslated_CodGrupa(int v) {
    if (v == FDrawTranslated_CodGrupa)
        return;
    FDrawTranslated_CodGrupa = v;
    update();
}

void TQKComboBox::SetExt_TraduceLocal(TTranslateEventCombo v) {
    FExt_TraduceLocal = std::move(v);
    update();
}

void TQKComboBox::SetMarkText(bool v) {
    FMarkText = v;
    update();
}

// An index out of range, such as -1 with nothing selected, gives an empty text. The local callback
// wins even when the category is ttNu. The const_cast is there because the callback takes a
// non-const combo.
QString TQKComboBox::TextAfisat(int AIndex) const {
    if (AIndex < 0 || AIndex >= count())
        return QString();
    const QString text = itemText(AIndex);
    if (FExt_TraduceLocal)
        return FExt_TraduceLocal(const_cast<TQKComboBox*>(this), text);
    if (FDrawTranslated_CodGrupa == ttNu)
        return text;
    return TraducereComboBox ? TraducereComboBox(FDrawTranslated_CodGrupa, text) : text;
}

QString TQKComboBox::TextTradus() const {
    return TextAfisat(currentIndex());
}

QStringList TQKComboBox::shownTexts() const {
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << TextAfisat(i);
    return r;
}

int TQKComboBox::CautaItemDupaTextAfisat(const QString& ACautat) const {
    // Matches what the user sees, not the stored texts. The titles and the current row go along to
    // the search.
    return zr::CautaItemDupaTextAfisat(shownTexts(), FIndecsiTitluri, currentIndex(), ACautat);
}

void TQKComboBox::SeteazaTitluriGrupe(const QList<int>& AIndecsi) {
    FIndecsiTitluri = AIndecsi;
    // The current row may just have become a title; SetItemIndex then moves the selection off it.
    if (EsteTitluGrupa(currentIndex()))
        SetItemIndex(currentIndex());
    update();
}

bool TQKComboBox::EsteTitluGrupa(int AIndex) const {
    return AIndex >= 0 && FIndecsiTitluri.contains(AIndex);
}

// A request for a title looks downwards for an item: with a title at row 3, the search starts at
// row 4.
void TQKComboBox::SetItemIndex(int AIndex) {
    if (EsteTitluGrupa(AIndex))
        AIndex = AlegeItemSelectabil(count(), FIndecsiTitluri, AIndex + 1, +1);
    setCurrentIndex(AIndex);
}

void TQKComboBox::selectionChanged(int AIndex) {
    // The setCurrentIndex call below enters this slot again. The nested call stops here, so the
    // fields at the end are set once, with the final row.
    if (FInSelectie)
        return;
    if (EsteTitluGrupa(AIndex)) {
        // Keeps the direction of the move: coming from row 4 onto a title at row 3, the search
        // goes up from row 2; coming from row 2, it goes down from row 4. If no item is found, the
        // title stays current.
        const int dir = AIndex < FIndexAnterior ? -1 : +1;
        const int next = AlegeItemSelectabil(count(), FIndecsiTitluri, AIndex + dir, dir);
        if (next >= 0) {
            FInSelectie = true;
            setCurrentIndex(next);
            FInSelectie = false;
        }
    }
    FIndexAnterior = currentIndex();
    FHasChanged = true;
    FswChangeDupaDropDown = true;
}

// Returns whether the search took the character; false lets the key go on to its normal handling.
// The lambda gives FCautare the row that matches a candidate text.
bool TQKComboBox::CautareRapida(QChar AChar, quint32 ATick) {
    if (!FQuickSearch || count() == 0)
        return false;
    const bool deschisa = view()->isVisible();
    const TRezultatCautareRapida rez =
        FCautare.Caracter(AChar, ATick, [this](const QString& t) { return CautaItemDupaTextAfisat(t); });
    if (rez.Beep)
        QApplication::beep();
    if (rez.Gasit >= 0) {
        // In an open list only the highlight moves, and the flag makes hidePopup turn it into the
        // selection. A closed combo changes at once.
        if (deschisa) {
            view()->setCurrentIndex(model()->index(rez.Gasit, modelColumn()));
            FCautareFaraSchimbare = true;
        } else {
            setCurrentIndex(rez.Gasit);
        }
    }
    // Repainted even without a match, because the marked characters depend on the search text.
    if (deschisa)
        view()->viewport()->update();
    return rez.Preluat;
}

void TQKComboBox::showPopup() {
    // Each opening starts a new search and clears the flags of the former one.
    FCautare.Goleste();
    FIndexLaDropDown = currentIndex();
    FswChangeDupaDropDown = false;
    FCautareFaraSchimbare = false;
    FOldLeft = x();
    FOldWidth = width();
    // A fixed width switches off all the measuring below.
    if (FDropDownFixedWidth > 0) {
        view()->setMinimumWidth(FDropDownFixedWidth);
    } else {
        const QFontMetrics fm(font());
        int w = 0;
        for (const QString& t : shownTexts())
            w = qMax(w, fm.horizontalAdvance(t));
        w += 8;
        const QScreen* s = screen();
        const int monitorHeight = s ? s->availableGeometry().height() : 768;
        // An empty list has no size hint for row 0, so the font height stands in.
        const int itemHeight = view()->sizeHintForRow(0) > 0 ? view()->sizeHintForRow(0) : fm.height();
        // Room for a vertical scroll bar when the rows do not fit the screen: 60 rows of 20 make
        // 1200, which exceeds 1032 on a screen 1040 high.
        if (itemHeight * count() > monitorHeight - 8)
            w += 16;
        if (!FIndecsiTitluri.isEmpty())
            w += 12;
        const int monitorWidth = s ? s->availableGeometry().width() : 1024;
        // On a screen 1024 wide, a needed width of 1500 is cut to 1016.
        if (monitorWidth < w)
            w = monitorWidth - 8;
        FItemWidth = w;
        view()->setMinimumWidth(w);
    }
    // Comes last, because the base class lays out the popup using the minimum width set above.
    QComboBox::showPopup();
}

void TQKComboBox::hidePopup() {
    FCautare.Goleste();
    // The highlighted row is read before the list closes and applied after it. Without the flag
    // from CautareRapida the selection is left to the base class.
    const int ales = view()->currentIndex().row();
    QComboBox::hidePopup();
    if (FCautareFaraSchimbare && ales >= 0 && ales != currentIndex())
        setCurrentIndex(ales);
    FCautareFaraSchimbare = false;
}

// Returns true when the key is used up. A navigation key ends a running search, so the marks
// disappear and the next character starts a new one.
bool TQKComboBox::cheieCautare(QKeyEvent* e) {
    const int k = e->key();
    const bool sageata = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
    if (!FCautare.Text().isEmpty() &&
        (sageata || k == Qt::Key_PageUp || k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End)) {
        FCautare.Goleste();
        view()->viewport()->update();
    }
    // A closed combo does not step with the arrows.
    if (sageata && !(e->modifiers() & Qt::AltModifier) && !view()->isVisible())
        return true;
    // Keys such as Backspace and Escape also carry a one-character text and so reach the search;
    // its result decides whether they are consumed.
    const QString t = e->text();
    return t.size() == 1 && CautareRapida(t[0], Tick());
}

void TQKComboBox::keyPressEvent(QKeyEvent* e) {
    if (!cheieCautare(e))
        QComboBox::keyPressEvent(e);
}

bool TQKComboBox::eventFilter(QObject* watched, QEvent* event) {
    // Keys the search does not take go on to the view, so moving and choosing in the list still
    // work.
    if (watched == view() && event->type() == QEvent::KeyPress &&
        cheieCautare(static_cast<QKeyEvent*>(event)))
        return true;
    return QComboBox::eventFilter(watched, event);
}

void TQKComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The base class would draw the stored text, so the translated one is put into the style
    // option before drawing.
    opt.currentText = TextTradus();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    // The marker colour goes before the highlight shown after a change. Both fill only the edit
    // field, and the label is drawn last so that the fill does not cover it.
    if (FMarkText) {
        const QRect r =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        p.fillRect(r, culoare(MarkerColour));
    } else if (FShowFocusRectAfterChange && FHasChanged) {
        const QRect r =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        p.fillRect(r, palette().highlight());
        // Both text roles are set, as styles may differ in which one they use for the label.
        opt.palette.setColor(QPalette::ButtonText, palette().highlightedText().color());
        opt.palette.setColor(QPalette::Text, palette().highlightedText().color());
    }
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

// ---- TQKCheckListBox ------------------------------------------------------------------------

TQKCheckListBox::TQKCheckListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new CheckListDelegate(this));
}

TQKCheckListBox::~TQKCheckListBox() = default;

void TQKCheckListBox::SetDrawTranslated_CodGrupa(int v) {
    FDrawTranslated_CodGrupa = v;
    // The translation is stored in the items, so a repaint alone would still show the old texts.
    refreshShownTexts();
}

void TQKCheckListBox::SetExt_TraduceLocal(TTranslateEventCheckList v) {
    FExt_TraduceLocal = std::move(v);
    refreshShownTexts();
}

void TQKCheckListBox::AddItem(const QString& AText, bool AChecked) {
    // Created with the list as parent, the item is appended at once, so its row is count() - 1
    // below. The stored text must be set before that, since ItemTextToShow reads it from UserRole.
    auto* it = new QListWidgetItem(this);
    it->setData(Qt::UserRole, AText);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    it->setText(ItemTextToShow(count() - 1));
}

QString TQKCheckListBox::ItemText(int AIndex) const {
    // item() returns null for a row out of range, which gives an empty text here and false in
    // Checked.
    const QListWidgetItem* it = item(AIndex);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

bool TQKCheckListBox::Checked(int AIndex) const {
    const QListWidgetItem* it = item(AIndex);
    return it && it->checkState() == Qt::Checked;
}

void TQKCheckListBox::SetChecked(int AIndex, bool AChecked) {
    if (QListWidgetItem* it = item(AIndex))
        it->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
}

// The local callback receives the trimmed text, while the category translator receives it exactly
// as stored. Without a translation the trimmed text is shown.
QString TQKCheckListBox::ItemTextToShow(int AIndex) const {
    if (AIndex < 0 || AIndex >= count())
        return QString();
    const QString text = ItemText(AIndex);
    if (FExt_TraduceLocal)
        return FExt_TraduceLocal(const_cast<TQKCheckListBox*>(this), text.trimmed());
    if (FDrawTranslated_CodGrupa == ttNu)
        return text.trimmed();
    return TraducereCheckListBox ? TraducereCheckListBox(FDrawTranslated_CodGrupa, text) : text.trimmed();
}

void TQKCheckListBox::refreshShownTexts() {
    for (int i = 0; i < count(); ++i)
        item(i)->setText(ItemTextToShow(i));
}

int TQKCheckListBox::ItemHeight() const {
    // An empty list has no row to measure, so the height is estimated from the font.
    const int h = count() > 0 ? sizeHintForRow(0) : 0;
    return h > 0 ? h : fontMetrics().height() + 2;
}

int TQKCheckListBox::MaxNecessaryCompWidth() const {
    // At least 10 wide. A widest text of 120 gives 128; a vertical scroll bar makes it 144, and
    // two colour squares in rows 20 high make it 184.
    int w = 10;
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i)
        w = qMax(w, fm.horizontalAdvance(ItemTextToShow(i)) + 8);
    if (count() * ItemHeight() > viewport()->height())
        w += 16;
    if (FColours == TQKListBoxColorsNbr::One)
        w += ItemHeight();
    else if (FColours == TQKListBoxColorsNbr::Two)
        w += 2 * ItemHeight();
    return w;
}

QString TQKCheckListBox::SelectedItemText() const {
    // The current row can be unselected, and then the result is empty. The stored text is
    // returned, not the translated one.
    return currentRow() >= 0 && currentItem() && currentItem()->isSelected() ? ItemText(currentRow())
                                                                             : QString();
}

// Gives the stored texts in list order, so the result does not depend on the translation in use.
QStringList TQKCheckListBox::CheckedItemsText() const {
    QStringList r;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            r << ItemText(i);
    return r;
}

} // namespace zr
