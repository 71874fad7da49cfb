/*
 * Checks that an item model over a table shows its records and turns table events into the
 * matching Qt model signals. Signal spies are attached before the table is changed, and their
 * counts and arguments are compared after each step, so the steps of the long test build on one
 * another. The remaining tests go the other way, writing through the model into the table, and
 * destroy the table under a living model.
 */
#include "platform/dataset/DataSetModel.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace zr {
namespace {

using testing::makePeople;

TEST(DataSetModel, ShowsRowsColumnsAndHeaders) {
    ClientDataSet ds;
    makePeople(ds);
    DataSetModel model(&ds);
    // In Fatal mode the tester aborts on a breach of the item model contract, and it listens to
    // the model's signals, so it has to live through the changes below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    ds.FieldByName(u"Name")->SetDisplayLabel(QStringLiteral("Nume"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nume"));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole), QVariant(10.5));
    // A null cell gives an invalid QVariant rather than 0, so a view can tell the two apart.
    EXPECT_FALSE(model.data(model.index(3, 2), Qt::EditRole).isValid());
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    ds.SetIndexFieldNames(QStringLiteral("Price"));
    // Nulls sort first, so the record without a price, Id 4 at row 3 until now, moves to row 0.
    EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 4);
}

TEST(DataSetModel, PostsDeletesAndMovesBecomeModelSignals) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    DataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&model, &DataSetModel::currentRowChanged);

    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(0);
    ds.Post();
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 0); // id 0 goes first in the order
    EXPECT_EQ(model.rowCount(), 6);

    ds.SetRecNo(3);
    // RecNo counts from 1 and model rows from 0, so record 3 is row 2. With the new Id 0 in front,
    // that is Id 2.
    EXPECT_EQ(current.last()[0].toInt(), 2);
    ds.Edit();
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("B"));
    ds.Post();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 2);

    // A view asking for the current record in the middle of a move must not pull the cursor off it.
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { (void)model.currentRow(); });
    ds.Edit(); // the key changes: the row moves
    ds.FieldByName(u"Id")->SetAsInteger(10);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 10);
    // Ids 0 to 5 become 0, 1, 3, 4, 5, 10, so the record goes from row 2 to row 5. The model tells
    // this as a removal at 2 followed by an insertion at 5, the latter counted with the row
    // already taken out.
    EXPECT_EQ(ds.RecNo(), 6);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 2);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 5);
    EXPECT_EQ(model.data(model.index(5, 1)).toString(), QStringLiteral("B"));

    ds.First();
    ds.Delete();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(model.rowCount(), 5);

    // A change through a clone reaches the model of the other cursor.
    ClientDataSet clone;
    clone.CloneCursor(ds);
    clone.Last();
    clone.Delete();
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(model.rowCount(), 4);

    // Bulk work with controls disabled ends in one reset.
    const int resetsBefore = static_cast<int>(reset.count());
    ds.DisableControls();
    for (int i = 0; i < 50; ++i) {
        ds.Append();
        ds.FieldByName(u"Id")->SetAsInteger(100 + i);
        ds.Post();
    }
    // Still the two insertions from before the loop: the 50 posts are silent while controls are
    // disabled.
    EXPECT_EQ(inserted.count(), 2);
    ds.EnableControls();
    EXPECT_EQ(reset.count(), resetsBefore + 1);
    // Four rows were left after the clone's delete, and 50 were added. Those four have ids below
    // 100, so the filter that follows leaves 50.
    EXPECT_EQ(model.rowCount(), 54);

    ds.SetFilter(QStringLiteral("Id >= 100"));
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 50);
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(DataSetModel, SetDataEditsThroughTheCursorAndReportsRefusals) {
    ClientDataSet ds;
    makePeople(ds);
    DataSetModel model(&ds);
    QSignalSpy failed(&model, &DataSetModel::editFailed);
    EXPECT_TRUE(model.setData(model.index(1, 2), 99.5));
    // Reading through the table's own cursor shows that setData moved it to the edited row, and
    // the Browse state shows that the edit was posted.
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Price")->AsFloat(), 99.5);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_FALSE(model.setData(model.index(1, 0), QStringLiteral("not a number")));
    EXPECT_EQ(failed.count(), 1);
    // A refused value must not leave the edit open: the table is back in Browse, the old Id 2
    // stands, and the refusal is signalled once.
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 2);
}

TEST(DataSetModel, ModelLetsGoOfADestroyedSet) {
    auto ds = std::make_unique<ClientDataSet>();
    makePeople(*ds);
    DataSetModel model(ds.get());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // This destroys the table while the model lives. The model must answer with one modelReset and
    // drop its pointer, or later calls would reach freed memory.
    ds.reset();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace zr
