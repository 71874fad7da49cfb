/*
 * Keeps row ids in ordered blocks beside a Fenwick tree of the block sizes, so that a position
 * leads to its block and offset without counting through the blocks. A change inside one block
 * only adjusts the tree, while adding or dropping a block shifts the block numbers and rebuilds
 * it. The blocks, the tree and m_size must change together.
 */
#include "platform/dataset/SortedView.h"

#include <tuple>

namespace zr {

void SortedView::clear() {
    m_blocks.clear();
    m_tree.clear();
    m_size = 0;
}

// Up to 1024 rows stay in one block; 1300 become blocks of 512, 512 and 276, which leaves each of
// them room to grow before a split.
void SortedView::assign(std::vector<int> rows) {
    m_blocks.clear();
    m_size = rows.size();
    if (rows.size() <= 2 * kBlock) {
        if (!rows.empty())
            m_blocks.push_back(std::move(rows));
    } else {
        m_blocks.reserve(rows.size() / kBlock + 1);
        for (size_t i = 0; i < rows.size(); i += kBlock) {
            const size_t end = std::min(rows.size(), i + kBlock);
            m_blocks.emplace_back(rows.begin() + static_cast<std::ptrdiff_t>(i),
                                  rows.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    rebuildTree();
}

std::vector<int> SortedView::toVector() const {
    std::vector<int> out;
    out.reserve(m_size);
    for (const std::vector<int>& b : m_blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

int SortedView::at(size_t position) const {
    const auto [block, offset] = locate(position);
    return m_blocks[block][offset];
}

size_t SortedView::prefix(size_t block) const {
    size_t sum = 0;
    for (size_t i = block; i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

void SortedView::add(size_t block, std::ptrdiff_t delta) {
    // i & (~i + 1) is the lowest set bit of i; adding it leads to the next node whose range covers
    // this block.
    for (size_t i = block + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] = static_cast<size_t>(static_cast<std::ptrdiff_t>(m_tree[i]) + delta);
}

void SortedView::rebuildTree() {
    m_tree.assign(m_blocks.size() + 1, 0);
    for (size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += m_blocks[i - 1].size();
        const size_t parent = i + (i & (~i + 1));
        if (parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
}

std::pair<size_t, size_t> SortedView::locate(size_t position) const {
    if (position >= m_size)
        throw EArgumentOutOfRange(QStringLiteral("Record position %1 out of range").arg(position));
    // Fenwick descent: the last block whose prefix stays at or below position.
    size_t idx = 0;
    size_t rest = position;
    size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    // With block sizes 3, 2 and 4 the tree holds 3, 5 and 4. Position 6 takes step 2 (5 <= 6, rest
    // 1), refuses step 1 (4 > 1) and ends at block 2, offset 1.
    for (; step > 0; step /= 2) {
        const size_t next = idx + step;
        if (next < m_tree.size() && m_tree[next] <= rest) {
            idx = next;
            rest -= m_tree[next];
        }
    }
    return {idx, rest};
}

void SortedView::insertAt(size_t position, int row) {
    if (position > m_size)
        throw EArgumentOutOfRange(QStringLiteral("Record position %1 out of range").arg(position));
    if (m_blocks.empty()) {
        m_blocks.push_back({row});
        m_size = 1;
        rebuildTree();
        return;
    }
    size_t block;
    size_t offset;
    // locate refuses the position just past the end, so an append takes the last block directly.
    if (position == m_size) {
        block = m_blocks.size() - 1;
        offset = m_blocks[block].size();
    } else {
        std::tie(block, offset) = locate(position);
    }
    std::vector<int>& b = m_blocks[block];
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(offset), row);
    ++m_size;
    if (b.size() <= 2 * kBlock) {
        add(block, 1);
        return;
    }
    // A block of 1025 ids splits into 512 and 513. The tail is taken out first, because the insert
    // into m_blocks can leave b dangling.
    std::vector<int> tail(b.begin() + static_cast<std::ptrdiff_t>(kBlock), b.end());
    b.resize(kBlock);
    m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    rebuildTree();
}

void SortedView::eraseAt(size_t position) {
    const auto [block, offset] = locate(position);
    std::vector<int>& b = m_blocks[block];
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(offset));
    --m_size;
    if (!b.empty()) {
        add(block, -1);
        return;
    }
    // partitionPoint reads back() of a block, so an emptied one has to go.
    m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(block));
    rebuildTree();
}

void SortedView::remap(const std::vector<int>& map) {
    std::vector<int> rows;
    rows.reserve(m_size);
    forEach([&](int r) {
        // An id outside the map is dropped like one mapped to -1.
        const int moved = r >= 0 && static_cast<size_t>(r) < map.size() ? map[static_cast<size_t>(r)] : -1;
        if (moved >= 0)
            rows.push_back(moved);
    });
    assign(std::move(rows));
}

} // namespace zr
