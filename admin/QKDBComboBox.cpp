/*
 * Each combo item carries two texts: the raw value under a private item role and the shown text,
 * which may be a translation of it. Choosing an item writes its raw value into the bound field and
 * posts the row. A change in the table comes back through the data link and selects the item whose
 * raw value matches. New items, a new hook or a new category all rebuild the shown texts from the
 * raw ones, so a translation is not translated again.
 */
#include "admin/QKDBComboBox.h"

#include "graphics/widgets/QKComboBox.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

namespace zr {

namespace {
constexpr int kRolBrut = Qt::UserRole + 1;
constexpr int kInaltimeTradusa = 15;
} // namespace

TQKDBComboBox::TQKDBComboBox(QWidget* parent) : QComboBox(parent) {
    ActualizeazaStilul();
    // Qt sends activated for a user's choice and not for setCurrentIndex, so showing the field's
    // value cannot write it back.
    connect(this, &QComboBox::activated, this, [this](int i) {
        FHasChanged = true;
        ScrieCampul(i);
    });
    FLink.SetOnChange([this](FieldDataLink::Change, int) { ArataValoareaCampului(); });
}

void TQKDBComboBox::SetDataSet(ClientDataSet* ASet, const QString& ACamp) {
    FLink.SetDataSet(ASet);
    FLink.SetFieldName(ACamp);
    ArataValoareaCampului();
}

void TQKDBComboBox::SetItems(const QStringList& AItems) {
    const QSignalBlocker b(this);
    clear();
    for (const QString& s : AItems) {
        addItem(s);
        setItemData(count() - 1, s, kRolBrut);
    }
    ActualizeazaStilul();
    ArataValoareaCampului();
}

QStringList TQKDBComboBox::Items() const {
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r.append(itemData(i, kRolBrut).toString());
    return r;
}

QString TQKDBComboBox::TextAfisatItem(int AIndex) const {
    const QString brut = itemData(AIndex, kRolBrut).toString();
    if (FExt_TraduceLocal)
        return FExt_TraduceLocal(const_cast<TQKDBComboBox&>(*this), AIndex, brut);
    if (FCodGrupa == ttNu || !TraducereComboBox)
        return brut;
    return TraducereComboBox(FCodGrupa, brut);
}

void TQKDBComboBox::SetExt_TraduceLocal(TraduceLocal AHook) {
    FExt_TraduceLocal = std::move(AHook);
    ActualizeazaStilul();
}

void TQKDBComboBox::SetDrawTranslated_CodGrupa(int ACod) {
    FCodGrupa = ACod;
    ActualizeazaStilul();
}

void TQKDBComboBox::SetItemHeight(int AInaltime) {
    FItemHeight = AInaltime;
    for (int i = 0; i < count(); ++i)
        setItemData(i, AInaltime > 0 ? QVariant(QSize(1, AInaltime)) : QVariant(), Qt::SizeHintRole);
    AjusteazaNrArticole();
}

// Whole rows only: a screen of 1080 and items of 15 give 72. An unset item height gives 0, and the
// caller then keeps Qt's own count.
int TQKDBComboBox::NrArticolePentru(int AInaltimeEcran, int AInaltimeItem) {
    return AInaltimeItem >= 1 ? AInaltimeEcran / AInaltimeItem : 0;
}

void TQKDBComboBox::AjusteazaNrArticole() {
    const QScreen* ecran = screen();
    const int n = NrArticolePentru(ecran ? ecran->geometry().height() : 0, FItemHeight);
    if (n > 0)
        setMaxVisibleItems(n);
}

void TQKDBComboBox::ActualizeazaStilul() {
    // A translated list shows texts that are not the values: it cannot be typed into.
    const bool tradus = Tradus();
    {
        const QSignalBlocker b(this);
        setEditable(!tradus && FStyleUntranslated == Stil::DropDown);
        for (int i = 0; i < count(); ++i) {
            // The raw value is taken from the item's text just once, while it is still
            // untranslated. Without this test a second pass would store the translation as the
            // value.
            if (!itemData(i, kRolBrut).isValid())
                setItemData(i, itemText(i), kRolBrut);
            setItemText(i, TextAfisatItem(i));
        }
    }
    if (tradus)
        SetItemHeight(kInaltimeTradusa);
    else
        AjusteazaNrArticole();
    ArataValoareaCampului();
}

void TQKDBComboBox::showPopup() {
    if (FPrimaDesfasurare) {
        AjusteazaNrArticole();
        FPrimaDesfasurare = false;
    }
    const QScreen* ecran = screen();
    const QRect monitor = ecran ? ecran->availableGeometry() : QRect(0, 0, 1024, 768);
    if (FDropDownFixedWidth > 0) {
        FItemWidth = FDropDownFixedWidth;
    } else {
        // The longest text plus 8: 120 pixels give 128, or 144 when the list is too tall for the
        // screen and needs a scroll bar.
        int lat = 0;
        for (int i = 0; i < count(); ++i)
            lat = std::max(lat, fontMetrics().horizontalAdvance(itemText(i)));
        FItemWidth = lat + 8;
        const int inaltimeItem = FItemHeight > 0 ? FItemHeight : fontMetrics().height();
        if (inaltimeItem * count() > monitor.height() - 8)
            FItemWidth += 16; // the scroll bar
        if (monitor.width() < FItemWidth)
            FItemWidth = monitor.width() - 8;
    }
    // Qt keeps the list on the screen itself; only its width is ours to give.
    view()->setMinimumWidth(FItemWidth);
    QComboBox::showPopup();
}

void TQKDBComboBox::ArataValoareaCampului() {
    if (FScriu)
        return;
    const QSignalBlocker b(this);
    Field* f = FLink.HasRecord() ? FLink.GetField() : nullptr;
    if (!f) {
        setCurrentIndex(-1);
        return;
    }
    // A null field is looked up as an empty text. A value missing from the list shows nothing,
    // unless the combo is editable and can show it as typed text.
    const QString v = f->IsNull() ? QString() : f->AsString();
    const int i = findData(v, kRolBrut);
    setCurrentIndex(i);
    if (i < 0 && isEditable())
        setEditText(v);
}

void TQKDBComboBox::ScrieCampul(int AIndex) {
    ClientDataSet* set = FLink.DataSet();
    Field* f = FLink.HasRecord() && AIndex >= 0 ? FLink.GetField() : nullptr;
    if (!f)
        return;
    // While this is set, changes reported by the link are ignored. It must be cleared before
    // ArataValoareaCampului is called, which would otherwise return at once and leave a refused
    // choice on screen.
    FScriu = true;
    try {
        // A row already being edited or inserted is not reopened; Post then writes its other
        // pending changes too.
        if (set->State() == DataSetState::Browse)
            set->Edit();
        f->SetAsString(itemData(AIndex, kRolBrut).toString());
        set->Post();
    } catch (const Exception& e) {
        if (set->State() != DataSetState::Browse)
            set->Cancel();
        FScriu = false;
        ArataValoareaCampului();
        Q_EMIT EroareScriere(e.message());
        return;
    }
    FScriu = false;
    ArataValoareaCampului();
}

} // namespace zr
