#pragma once

#include "platform/Exceptions.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zr {

// Row ids kept in an order that the owner defines, with positions: finding, inserting and
// removing one row cost a logarithmic number of comparisons and a short move inside one block.
// Rows live in blocks of at most 2 * kBlock ids; a Fenwick tree over the block sizes turns a
// position into a block and back.
//
// The order is checked where it is cheap to check: an id is inserted only between neighbours it
// sorts strictly between, and a row that its order does not find is reported, never searched
// for elsewhere. A comparison that is not a strict total order (NaN compared as a double, say)
// shows up as an error, not as a view that slowly loses or repeats rows.
class SortedView {
public:
    static constexpr size_t kBlock = 512;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();
    // Takes rows already in order.
    void assign(std::vector<int> rows);
    std::vector<int> toVector() const;
    int at(size_t position) const;

    // The first position whose row does not satisfy `before` (rows satisfying it come first).
    template <typename Pred> size_t partitionPoint(Pred before) const {
        // The first block whose last row is not before: the answer lies in it.
        size_t lo = 0, hi = m_blocks.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(m_blocks[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == m_blocks.size())
            return m_size;
        const std::vector<int>& b = m_blocks[lo];
        return prefix(lo) + static_cast<size_t>(std::partition_point(b.begin(), b.end(), before) - b.begin());
    }

    // Place of `row` under `less`, or npos when the order does not lead to it.
    static constexpr size_t npos = static_cast<size_t>(-1);
    template <typename Less> size_t find(int row, Less less) const {
        const size_t p = partitionPoint([&](int x) { return less(x, row); });
        return p < m_size && at(p) == row ? p : npos;
    }

    // Inserts `row` where `less` puts it; raises when a neighbour contradicts the order.
    template <typename Less> size_t insert(int row, Less less) {
        const size_t p = partitionPoint([&](int x) { return less(x, row); });
        if ((p > 0 && !less(at(p - 1), row)) || (p < m_size && !less(row, at(p))))
            throw EDataSetError(QStringLiteral("The order of the records is not consistent"));
        insertAt(p, row);
        return p;
    }

    // Removes `row`; raises when it is not where its order puts it.
    template <typename Less> size_t erase(int row, Less less) {
        const size_t p = find(row, less);
        if (p == npos)
            throw EDataSetError(QStringLiteral("The order of the records is not consistent"));
        eraseAt(p);
        return p;
    }

    void insertAt(size_t position, int row);
    void eraseAt(size_t position);

    template <typename F> void forEach(F f) const {
        for (const std::vector<int>& b : m_blocks)
            for (int r : b)
                f(r);
    }
    // Position of the first row satisfying `match`, or -1.
    template <typename F> int findIf(F match) const {
        int p = 0;
        for (const std::vector<int>& b : m_blocks)
            for (int r : b) {
                if (match(r))
                    return p;
                ++p;
            }
        return -1;
    }
    // Renames every row through map (old id -> new id, -1 drops it); the order is kept.
    void remap(const std::vector<int>& map);

private:
    // Rows in the blocks before block `block`.
    size_t prefix(size_t block) const;
    void add(size_t block, std::ptrdiff_t delta);
    void rebuildTree();
    std::pair<size_t, size_t> locate(size_t position) const;

    std::vector<std::vector<int>> m_blocks; // none empty
    std::vector<size_t> m_tree;             // Fenwick tree of block sizes, 1-based
    size_t m_size = 0;
};

} // namespace zr
