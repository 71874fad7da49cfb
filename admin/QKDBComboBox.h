#pragma once

// A combo box bound to a field of an in-memory table, whose items can be shown translated
// (a local hook, or the database-text translation of a category) while the field keeps the
// untranslated item. Its list is as wide as its longest shown item and as long as the screen.
#include "platform/dataset/FieldDataLink.h"

#include <QComboBox>

#include <functional>

namespace zr {

class TQKDBComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Stil { DropDown, DropDownList };
    using TraduceLocal = std::function<QString(TQKDBComboBox&, int, const QString&)>;
    explicit TQKDBComboBox(QWidget* parent = nullptr);

    // Binds the combo to a field; null unbinds. The set must outlive the binding.
    void SetDataSet(ClientDataSet* ASet, const QString& ACamp);
    ClientDataSet* DataSet() const { return FLink.DataSet(); }

    // The untranslated items; what the field receives.
    void SetItems(const QStringList& AItems);
    QStringList Items() const;
    QString TextAfisatItem(int AIndex) const;

    const TraduceLocal& Ext_TraduceLocal() const { return FExt_TraduceLocal; }
    void SetExt_TraduceLocal(TraduceLocal AHook);
    // A category other than none shows items through the combo-box family's database-text
    // translation (TraducereComboBox), when the program installed it.
    int DrawTranslated_CodGrupa() const { return FCodGrupa; }
    void SetDrawTranslated_CodGrupa(int ACod);
    Stil Style_Untranslated() const { return FStyleUntranslated; }
    void SetStyle_Untranslated(Stil AStil) { FStyleUntranslated = AStil; }
    // Whether items are drawn through a translation (fixed item height then).
    bool Tradus() const { return FExt_TraduceLocal || FCodGrupa != 0; }

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AInaltime);
    int ItemWidth() const { return FItemWidth; }
    int DropDownFixedWidth() const { return FDropDownFixedWidth; }
    void SetDropDownFixedWidth(int ALatime) { FDropDownFixedWidth = ALatime; }
    bool HasChanged() const { return FHasChanged; }

    // How many rows fit a screen of that height; 0 leaves the count alone.
    static int NrArticolePentru(int AInaltimeEcran, int AInaltimeItem);
    void AjusteazaNrArticole();
    void showPopup() override;

Q_SIGNALS:
    // The field could not take the chosen item (the row was not written).
    void EroareScriere(const QString& AMesaj);

private:
    void ActualizeazaStilul();
    void ArataValoareaCampului();
    void ScrieCampul(int AIndex);
    TraduceLocal FExt_TraduceLocal;
    int FCodGrupa = 0;
    Stil FStyleUntranslated = Stil::DropDown;
    int FItemHeight = 0;
    int FItemWidth = 0;
    int FDropDownFixedWidth = 0;
    bool FHasChanged = false;
    bool FPrimaDesfasurare = true;
    bool FScriu = false;
    // Last: it goes first, so the table never calls into a half-destroyed control.
    FieldDataLink FLink;
};

} // namespace zr
