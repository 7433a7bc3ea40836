// The row list model: order operations and the one-reset batch mode that large lists rely on.
#include "ui/TRowListModel.h"

#include "catalogue/TMainItem.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

class TRowListModelTest : public testing::Test {
protected:
    TRowListModelTest() {
        for (const char* name : {"a", "b", "c", "d"}) {
            rows.push_back(std::make_unique<TMainItem>("itemchans", pmain));
            rows.back()->name = name;
        }
    }
    TMainItem* row(int k) { return rows[static_cast<std::size_t>(k)].get(); }
    QStringList names() const {
        QStringList result;
        for (int k = 0; k < model.rowCount(); ++k) {
            result << model.index(k).data().toString();
        }
        return result;
    }

    std::vector<std::unique_ptr<TMainItem>> rows;
    TStationListModel model;
};

TEST_F(TRowListModelTest, InsertTakeAndFindKeepTheDisplayOrder) {
    model.append(row(0));
    model.append(row(1));
    EXPECT_EQ(model.insert(1, row(2)), 1);
    EXPECT_EQ(model.insert(99, row(3)), 3);  // clamped to the end
    EXPECT_EQ(names(), QStringList({"a", "c", "b", "d"}));
    EXPECT_EQ(model.indexOf(row(1)), 2);
    EXPECT_EQ(model.take(1), row(2));
    EXPECT_EQ(model.take(7), nullptr);
    EXPECT_EQ(model.indexOf(row(2)), -1);
    EXPECT_TRUE(model.remove(row(0)));
    EXPECT_FALSE(model.remove(row(0)));
    EXPECT_EQ(names(), QStringList({"b", "d"}));
    EXPECT_EQ(model.at(-1), nullptr);
    EXPECT_EQ(model.index(0).data(Qt::SizeHintRole).toSize().height(), 52);
}

TEST_F(TRowListModelTest, LastIndexOfFindsTheLaterOfTwoPositions) {
    model.assign({row(0), row(1), row(0)});
    EXPECT_EQ(model.indexOf(row(0)), 0);
    EXPECT_EQ(model.lastIndexOf(row(0)), 2);
    EXPECT_EQ(model.lastIndexOf(row(3)), -1);
}

TEST_F(TRowListModelTest, BatchEmitsOneResetInsteadOfOneSignalPerRow) {
    QListView view;
    view.setModel(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.beginBatch();
    model.beginBatch();  // nested batches end with the outer one
    for (int k = 0; k < 4; ++k) {
        model.insert(0, row(k));
    }
    model.take(0);
    model.endBatch();
    EXPECT_EQ(reset.count(), 0);
    model.endBatch();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(names(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(view.model()->rowCount(), 3);

    model.insert(0, row(3));
    EXPECT_EQ(inserted.count(), 1);
}

TEST_F(TRowListModelTest, BatchThatOnlyRefreshesKeepsTheListWithoutReset) {
    model.assign({row(0), row(1)});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.beginBatch();
    model.refresh(row(1));
    model.endBatch();
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TRowListModelTest, RefreshSignalsOnlyTheChangedRow) {
    model.assign({row(0), row(1), row(2)});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refresh(row(1));
    model.refresh(row(3));  // not in the list
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
}

}  // namespace
