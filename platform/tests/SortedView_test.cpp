#include "platform/Exceptions.h"
#include "platform/dataset/SortedView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace zr {
namespace {

// Random inserts and removals, across block splits and emptied blocks, against a plain vector.
TEST(SortedView, FollowsAPlainSortedVectorThroughRandomChanges) {
    std::mt19937 rng(7);
    // Rows ordered by a key that repeats, then by id: a strict total order with many ties.
    std::vector<int> key(20000);
    for (int& k : key)
        k = static_cast<int>(rng() % 300);
    auto less = [&](int a, int b) {
        return key[size_t(a)] != key[size_t(b)] ? key[size_t(a)] < key[size_t(b)] : a < b;
    };
    SortedView view;
    std::vector<int> model;
    std::vector<int> absent(key.size());
    for (size_t i = 0; i < absent.size(); ++i)
        absent[i] = static_cast<int>(i);
    std::shuffle(absent.begin(), absent.end(), rng);
    for (int step = 0; step < 30000; ++step) {
        const bool grow = model.empty() || (!absent.empty() && rng() % 3 != 0);
        if (grow) {
            const int row = absent.back();
            absent.pop_back();
            const size_t p = view.insert(row, less);
            const auto it = model.insert(std::lower_bound(model.begin(), model.end(), row, less), row);
            ASSERT_EQ(p, size_t(it - model.begin()));
        } else {
            const int row = model[rng() % model.size()];
            const size_t p = view.erase(row, less);
            const auto it = std::lower_bound(model.begin(), model.end(), row, less);
            ASSERT_EQ(p, size_t(it - model.begin()));
            model.erase(it);
            absent.push_back(row);
        }
        ASSERT_EQ(view.size(), model.size());
        if (step % 997 == 0) {
            ASSERT_EQ(view.toVector(), model);
            for (size_t i = 0; i < model.size(); i += 37)
                ASSERT_EQ(view.at(i), model[i]);
        }
    }
    EXPECT_EQ(view.toVector(), model);
    std::vector<int> map(key.size(), -1);
    for (size_t i = 0; i < map.size(); i += 2)
        map[i] = static_cast<int>(i);
    view.remap(map);
    std::vector<int> kept;
    for (int r : model)
        if (r % 2 == 0)
            kept.push_back(r);
    EXPECT_EQ(view.toVector(), kept);
}

// An order that is not strict (a NaN compared as a plain double) is caught where it shows.
TEST(SortedView, AnInconsistentOrderIsReportedNotHidden) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> value{1.0, nan, 3.0, 2.0};
    auto naive = [&](int a, int b) { return value[size_t(a)] < value[size_t(b)]; };
    SortedView view;
    view.insert(0, naive);
    view.insert(2, naive);
    // NaN is neither below 1 nor above it: its place contradicts its neighbours.
    EXPECT_THROW(view.insert(1, naive), EDataSetError);
    EXPECT_THROW(view.erase(3, naive), EDataSetError);
    EXPECT_EQ(view.find(3, naive), SortedView::npos);
    EXPECT_THROW((void)view.at(2), EArgumentOutOfRange);
}

} // namespace
} // namespace zr
