/*
 * Checks a combo box that keeps its stored values apart from the texts it shows. Translation comes
 * from a hook on one box or from a static hook shared by the class, and switching it on or off
 * also changes whether the box is editable. The last test ties a box to a dataset field and
 * follows a value both ways: moving to a row selects the item, and choosing an item posts the row.
 */
#include "admin/QKDBComboBox.h"

#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(QKDBComboBox, LocalHookTranslatesShownTextsOnly) {
    TQKDBComboBox c;
    c.SetItems({QStringLiteral("0"), QStringLiteral("3")});
    EXPECT_TRUE(c.isEditable()) << "untranslated style: drop-down";
    // The hook returns an empty string for "0", and the box then shows an empty text rather than
    // falling back to the value.
    c.SetExt_TraduceLocal([](TQKDBComboBox&, int, const QString& t) {
        return t == QLatin1String("3") ? QStringLiteral("Profile") : QString();
    });
    EXPECT_TRUE(c.Tradus());
    EXPECT_FALSE(c.isEditable());
    EXPECT_EQ(c.ItemHeight(), 15);
    EXPECT_EQ(c.itemText(1), QStringLiteral("Profile"));
    EXPECT_EQ(c.TextAfisatItem(0), QString());
    EXPECT_EQ(c.Items(), (QStringList{QStringLiteral("0"), QStringLiteral("3")}))
        << "values stay untranslated";
    // An empty hook ends the translation: the shown texts are the values again and the box is
    // editable once more.
    c.SetExt_TraduceLocal({});
    EXPECT_TRUE(c.isEditable());
    EXPECT_EQ(c.itemText(1), QStringLiteral("3"));
    // With a plain list as its untranslated style, the box stays uneditable even without a hook.
    c.SetStyle_Untranslated(TQKDBComboBox::Stil::DropDownList);
    c.SetDrawTranslated_CodGrupa(0);
    EXPECT_FALSE(c.isEditable());
}

TEST(QKDBComboBox, DatabaseTextCategory) {
    TQKDBComboBox::TraducereBazaDate = [](int cat, const QString& t) {
        return QStringLiteral("%1:%2").arg(cat).arg(t);
    };
    TQKDBComboBox c;
    c.SetItems({QStringLiteral("Rosu")});
    c.SetDrawTranslated_CodGrupa(4);
    EXPECT_EQ(c.itemText(0), QStringLiteral("4:Rosu"));
    // The hook is static, so leaving it set would translate boxes in other tests too.
    TQKDBComboBox::TraducereBazaDate = {};
    c.SetDrawTranslated_CodGrupa(4);
    EXPECT_EQ(c.itemText(0), QStringLiteral("Rosu"));
}

TEST(QKDBComboBox, ListWidthAndLength) {
    // 800 / 15 is 53.3, cut to 53 whole rows; a height of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(TQKDBComboBox::NrArticolePentru(800, 15), 53);
    EXPECT_EQ(TQKDBComboBox::NrArticolePentru(800, 0), 0);
    TQKDBComboBox c;
    c.SetItems({QStringLiteral("a"), QStringLiteral("un text ceva mai lung decat celelalte")});
    c.SetDropDownFixedWidth(200);
    c.show();
    c.showPopup();
    EXPECT_EQ(c.ItemWidth(), 200);
    EXPECT_GE(c.view()->width(), 200);
    c.hidePopup();
    // A width of 0 hands the choice back to the texts: the longest item, at index 1, plus 8
    // pixels.
    c.SetDropDownFixedWidth(0);
    c.showPopup();
    EXPECT_EQ(c.ItemWidth(), c.fontMetrics().horizontalAdvance(c.itemText(1)) + 8);
    c.hidePopup();
}

TEST(QKDBComboBox, BoundToAField) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("TipCitiri"), FieldType::Integer);
    ds.CreateDataSet();
    for (int i : {1, 2}) {
        ds.Append();
        ds.FieldByName(u"Cod")->SetAsInteger(i);
        ds.FieldByName(u"TipCitiri")->SetAsInteger(i == 1 ? 3 : 0);
        ds.Post();
    }
    TQKDBComboBox c;
    // Each item's text equals its index, so the expected index is also the field's value.
    c.SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    c.SetDataSet(&ds, QStringLiteral("TipCitiri"));
    ds.First();
    EXPECT_EQ(c.currentIndex(), 3);
    ds.Next();
    EXPECT_EQ(c.currentIndex(), 0);
    // Emitting the signal by hand stands for a user's choice; the Browse state below shows that
    // the row was posted, not left in edit.
    Q_EMIT c.activated(2);
    EXPECT_EQ(ds.FieldByName(u"TipCitiri")->AsInteger(), 2);
    EXPECT_TRUE(c.HasChanged());
    EXPECT_EQ(ds.State(), DataSetState::Browse);

    // A row that cannot be written leaves the field as it was and says why.
    ds.BeforePost = [](ClientDataSet&) { throw EDataSetError(QStringLiteral("refuzat")); };
    QSignalSpy eroare(&c, &TQKDBComboBox::EroareScriere);
    Q_EMIT c.activated(1);
    ASSERT_EQ(eroare.size(), 1);
    EXPECT_EQ(ds.FieldByName(u"TipCitiri")->AsInteger(), 2);
    // The emitted signal does not move the index itself, so 2 means the box shows the field's
    // value and not the refused choice.
    EXPECT_EQ(c.currentIndex(), 2);
}

} // namespace
} // namespace zr
