#pragma once

#include "foundation/QKDefs.h"

#include "graphics/QKComboBoxReguli.h"
#include "graphics/ZRCanvas.h"

#include <QComboBox>
#include <QListWidget>
#include <QStringList>

#include <functional>

namespace zr {

class TQKComboBox;
class TQKCheckListBox;

// Local translation of an item text (the control and the text in, the text to show out).
using TTranslateEventCombo = std::function<QString(TQKComboBox* Sender, const QString& AText)>;
using TTranslateEventCheckList = std::function<QString(TQKCheckListBox* Sender, const QString& AText)>;
// The process-wide database-text hooks of the two classes (category and text in).
using TTraducereCategorie = std::function<QString(int ACategorie, const QString& AText)>;
extern TTraducereCategorie TraducereComboBox;
extern TTraducereCategorie TraducereCheckListBox;

enum class TQKListBoxColorsNbr { None, One, Two };
using TOnGetColorsEvent = std::function<void(int AIndex, TColor& RGB1, TColor& RGB2)>;

// A combo box with group titles that cannot be chosen, items shown through a translation hook,
// a quick search by the typed text (ignoring case and accents, by prefix or by words) that
// marks the matched characters in the open list, and a list as wide as its widest item.
class TQKComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TQKComboBox(QWidget* parent = nullptr);
    ~TQKComboBox() override;

    bool QuickSearch() const { return FQuickSearch; }
    void SetQuickSearch(bool v) { FQuickSearch = v; }
    int DrawTranslated_CodGrupa() const { return FDrawTranslated_CodGrupa; }
    void SetDrawTranslated_CodGrupa(int v);
    void SetExt_TraduceLocal(TTranslateEventCombo v);
    int DropDownFixedWidth() const { return FDropDownFixedWidth; }
    void SetDropDownFixedWidth(int v) { FDropDownFixedWidth = v; }
    bool ShowFocusRectAfterChange() const { return FShowFocusRectAfterChange; }
    void SetShowFocusRectAfterChange(bool v) { FShowFocusRectAfterChange = v; }
    bool MarkText() const { return FMarkText; }
    void SetMarkText(bool v);
    int ItemWidth() const { return FItemWidth; }
    bool HasChanged() const { return FHasChanged; }
    const QString& SearchText() const { return FCautare.Text(); }
    bool AreTitluri() const { return !FIndecsiTitluri.isEmpty(); }

    // The displayed text of item i / of the selected item.
    QString TextAfisat(int AIndex) const;
    QString TextTradus() const;
    int CautaItemDupaTextAfisat(const QString& ACautat) const;
    void SeteazaTitluriGrupe(const QList<int>& AIndecsi);
    bool EsteTitluGrupa(int AIndex) const;
    // Selects the item, or the next selectable one when it is a title.
    void SetItemIndex(int AIndex);
    // Offers a typed character to the quick search at the tick; true when it was taken.
    bool CautareRapida(QChar AChar, quint32 ATick);
    // The clock of the quick search (milliseconds); tests install their own.
    std::function<quint32()> Tick;

    void showPopup() override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Search keys of the open list or the closed combo; true when the key went no further.
    bool cheieCautare(QKeyEvent* e);
    void selectionChanged(int AIndex);
    QStringList shownTexts() const;
    bool translated() const;

    int FDrawTranslated_CodGrupa = ttNu;
    int FItemWidth = 0;
    int FDropDownFixedWidth = 0;
    int FOldLeft = 0;
    int FOldWidth = 0;
    TTranslateEventCombo FExt_TraduceLocal;
    bool FShowFocusRectAfterChange = false;
    bool FHasChanged = false;
    bool FMarkText = false;
    bool FQuickSearch = true;
    TCautareRapida FCautare;
    int FIndexLaDropDown = -1;
    bool FswChangeDupaDropDown = false;
    QList<int> FIndecsiTitluri;
    int FIndexAnterior = -1;
    bool FInSelectie = false;
    bool FCautareFaraSchimbare = false;
};

// A check list box whose items show through a translation hook, with up to two colour squares
// before each item; it tells the texts of its checked items and the width it needs.
class TQKCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TQKCheckListBox(QWidget* parent = nullptr);
    ~TQKCheckListBox() override;

    int DrawTranslated_CodGrupa() const { return FDrawTranslated_CodGrupa; }
    void SetDrawTranslated_CodGrupa(int v);
    void SetExt_TraduceLocal(TTranslateEventCheckList v);
    TQKListBoxColorsNbr ColorsNbr() const { return FColours; }
    void SetColorsNbr(TQKListBoxColorsNbr v) { FColours = v; }
    void SetExt_OnGetColors(TOnGetColorsEvent v) { FExt_OnGetColors = std::move(v); }
    const TOnGetColorsEvent& Ext_OnGetColors() const { return FExt_OnGetColors; }

    // Items keep their own text; what is shown comes from ItemTextToShow.
    void AddItem(const QString& AText, bool AChecked = false);
    QString ItemText(int AIndex) const;
    bool Checked(int AIndex) const;
    void SetChecked(int AIndex, bool AChecked);
    QString ItemTextToShow(int AIndex) const;
    int MaxNecessaryCompWidth() const;
    QString SelectedItemText() const;
    QStringList CheckedItemsText() const;
    int ItemHeight() const;

private:
    void refreshShownTexts();

    int FDrawTranslated_CodGrupa = ttNu;
    TTranslateEventCheckList FExt_TraduceLocal;
    TQKListBoxColorsNbr FColours = TQKListBoxColorsNbr::None;
    TOnGetColorsEvent FExt_OnGetColors;
};

} // namespace zr
