// The row list model: order operations and the one-reset batch mode that large lists rely on.
#include "ui/lists/TRowListModel.h"

#include "catalogue/TMainItem.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QSignalSpy>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the station list model through the signals and data that Qt views receive. The fixture
// owns the rows and hands the model raw pointers; tests change their order directly or inside a
// batch and read the result back. Direct changes are signalled at once, while a batch holds its
// changes until the outermost end and then tells the views the net difference in the one signal
// that fits it. No batch here may end in a model reset, because persistent indexes and a view's
// current row have to survive.
class TRowListModelTest : public testing::Test {
protected:
    TRowListModelTest() {
        for (const char* name : {"a", "b", "c", "d"}) {
            // The names follow the positions, so row(0) is "a" and row(3) is "d" in the expected
            // lists below.
            rows.push_back(std::make_unique<TMainItem>("itemchans", pmain));
            rows.back()->name = name;
        }
    }
    TMainItem* row(int k) { return rows[static_cast<std::size_t>(k)].get(); }
    // Reads the names through the display role, which is what a view gets, instead of asking the
    // model for its row objects.
    QStringList names() const {
        QStringList result;
        for (int k = 0; k < model.rowCount(); ++k) {
            result << model.index(k).data().toString();
        }
        return result;
    }

    // Declared before the model and so destroyed after it, because the model is handed plain
    // pointers to these rows.
    std::vector<std::unique_ptr<TMainItem>> rows;
    TStationListModel model;
};

TEST_F(TRowListModelTest, InsertTakeAndFindKeepTheDisplayOrder) {
    model.append(row(0));
    model.append(row(1));
    // From a, b the insertion at 1 gives a, c, b; position 99 lies past the end, so "d" lands at 3
    // and the returned index reports the place really used.
    EXPECT_EQ(model.insert(1, row(2)), 1);
    EXPECT_EQ(model.insert(99, row(3)), 3);  // clamped to the end
    EXPECT_EQ(names(), QStringList({"a", "c", "b", "d"}));
    EXPECT_EQ(model.indexOf(row(1)), 2);
    // Taking hands back the row and closes the gap, leaving a, b, d. A position outside the list
    // gives null and changes nothing.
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
    // The same row object stands at 0 and 2, so searching from the front and from the back must
    // give different answers.
    model.assign({row(0), row(1), row(0)});
    EXPECT_EQ(model.indexOf(row(0)), 0);
    EXPECT_EQ(model.lastIndexOf(row(0)), 2);
    EXPECT_EQ(model.lastIndexOf(row(3)), -1);
}

TEST_F(TRowListModelTest, BatchEmitsOneSignalInsteadOfOneSignalPerRow) {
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
    // The insertions at 0 built d, c, b, a, and this takes "d" out again. Since it came and went
    // within the batch, the views hear of one insertion of rows 0 to 2 and of no removal.
    model.take(0);
    EXPECT_EQ(view.model()->rowCount(), 0);  // the views see the list as it was until the end
    model.endBatch();
    // The first end closes just the inner batch, so nothing may be signalled yet.
    EXPECT_EQ(inserted.count(), 0);
    model.endBatch();
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 2);
    EXPECT_EQ(names(), QStringList({"c", "b", "a"}));
    EXPECT_EQ(view.model()->rowCount(), 3);

    // With the batch over, a single insertion is signalled at once again.
    model.insert(0, row(3));
    EXPECT_EQ(inserted.count(), 2);
}

// Each kind of batch is told to the views in the signal that lets them keep what they remember:
// a row held by index (as a view holds its pressed and current rows) still names the same row.
TEST_F(TRowListModelTest, ABatchTellsOnlyTheDifferenceAndRememberedRowsFollowTheirRow) {
    const auto r = [this](std::initializer_list<int> ks) {
        std::vector<TMainItem*> list;
        for (int k : ks) {
            list.push_back(row(k));
        }
        return list;
    };
    // Additions alone are told as an insertion and removals alone as a removal; a new order, or
    // additions mixed with removals, as a layout change. Going from a, b, c to d, b does both, so
    // it is a layout change, with "b" still at 1.
    const struct {
        const char* what;
        std::vector<TMainItem*> after;
        const char* signal;  // the one signal the batch emits, or none
        int heldRowAfter;    // where row "b" (held at index 1) is then; -1: gone
    } cases[] = {
        {"the same rows again", r({0, 1, 2}), nullptr, 1},
        {"rows appended", r({0, 1, 2, 3}), "inserted", 1},
        {"a row put in above", r({0, 3, 1, 2}), "inserted", 2},
        {"a row taken out above", r({1, 2}), "removed", 0},
        {"the held row taken out", r({0, 2}), "removed", -1},
        {"the order changed", r({2, 0, 1}), "layout", 2},
        {"rows swapped for others", r({3, 1}), "layout", 1},
        {"everything replaced", r({3}), "layout", -1},
    };
    for (const auto& c : cases) {
        // Runs before the spies of this round exist, so its own signals are not counted.
        model.assign(r({0, 1, 2}));
        QListView view;
        view.setModel(&model);
        view.setCurrentIndex(model.index(1));
        const QPersistentModelIndex held = model.index(1);
        std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
        spies["inserted"] = std::make_unique<QSignalSpy>(&model, &QAbstractItemModel::rowsInserted);
        spies["removed"] = std::make_unique<QSignalSpy>(&model, &QAbstractItemModel::rowsRemoved);
        spies["layout"] = std::make_unique<QSignalSpy>(&model, &QAbstractItemModel::layoutChanged);
        spies["reset"] = std::make_unique<QSignalSpy>(&model, &QAbstractItemModel::modelReset);
        spies["changed"] = std::make_unique<QSignalSpy>(&model, &QAbstractItemModel::dataChanged);
        {
            const TStationListModel::Batch batch(model);
            // Emptying and refilling is how the new order is built. The views must not notice the
            // empty state in between, or the held index would be lost. The batch ends with this
            // block, before the spies are read.
            model.clear();
            for (TMainItem* item : c.after) {
                model.append(item);
            }
        }
        for (const auto& [name, spy] : spies) {
            // One for the named signal and zero for the others. No case names "reset" or
            // "changed", so those two must stay silent throughout.
            EXPECT_EQ(spy->count(), c.signal != nullptr && name == c.signal ? 1 : 0)
                << c.what << ": " << name;
        }
        EXPECT_EQ(held.isValid() ? held.row() : -1, c.heldRowAfter) << c.what;
        if (c.heldRowAfter >= 0) {  // a view moves its current row off a row taken out
            EXPECT_EQ(view.currentIndex().row(), c.heldRowAfter) << c.what;
        }
        EXPECT_EQ(view.model()->rowCount(), static_cast<int>(c.after.size())) << c.what;
    }
}

TEST_F(TRowListModelTest, RowsRefreshedWhileTheOrderChangesAreRedrawnInTheirNewPlace) {
    model.assign({row(0), row(1)});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    {
        const TStationListModel::Batch batch(model);
        model.insert(0, row(2));
        model.refresh(row(1));
        // The refresh is held back with the insertion: "b" moves from 1 to 2, and a signal sent
        // now would name a row that is about to be wrong.
        EXPECT_EQ(changed.count(), 0);
    }
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 2);
}

TEST_F(TRowListModelTest, BatchThatOnlyRefreshesKeepsTheListWithoutReset) {
    model.assign({row(0), row(1)});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.beginBatch();
    model.refresh(row(1));
    model.endBatch();
    // With the order untouched there is just the redraw to tell, one data change for the refreshed
    // row.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(TRowListModelTest, RefreshSignalsOnlyTheChangedRow) {
    model.assign({row(0), row(1), row(2)});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.refresh(row(1));
    // A row the list does not hold is passed over without a signal, so the count below stays at
    // one.
    model.refresh(row(3));  // not in the list
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
}

}  // namespace
