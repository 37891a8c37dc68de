#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/CollisionShapes.h"

namespace Engine {

// A uniform grid over boxes on the ground plane (x, z; heights are compared but not gridded,
// as the game's world is flat). The grid covers the boxes' extent densely; a sparse extent far
// larger than the number of boxes falls back to hashing the cells into buckets. The entries are
// sorted by bucket with a radix sort of a few passes over small tables, so building touches
// memory in order however many boxes there are (a counting sort straight into tens of thousands
// of buckets scatters over more than the cache holds), and the pair walks go along the sorted
// entries. Building and finding the overlapping pairs cost time in proportion to the number of
// boxes; the vectors keep their capacity, so a steady rebuild allocates nothing.
class SpatialGrid {
public:
    void SetCellSize(float size) {
        cellSize_ = size > 1e-3f ? size : 1e-3f;
        inverseCell_ = 1.f / cellSize_;
    }
    float cellSize() const { return cellSize_; }
    // Also keeps aside the boxes covering more cells than there are boxes (at least 16): each
    // costs a test against every box then, which is less than its entries would cost. Pairs and
    // query answers stay the same; only the order they come in changes, so it is for callers
    // that sort what they find.
    void SetWideBoxesAside(bool on) { wideAside_ = on; }
    // A grid only walked for its pairs, never queried, skips the per-bucket index.
    void SetPairsOnly(bool on) { pairsOnly_ = on; }

    void Build(const std::vector<Collision::Aabb>& boxes);
    // As Build, with a mark per box: ForEachMarkedPair then skips the pairs with neither marked,
    // without looking at them (marked boxes go first in every cell).
    void Build(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint8_t>& marks);
    std::size_t size() const { return boxes_ ? boxes_->size() : 0; }

    // Calls f(i, j) with i < j once for every pair of boxes that overlap.
    template <class F>
    void ForEachPair(F&& f) const;
    // As ForEachPair, only the pairs with at least one box marked.
    template <class F>
    void ForEachMarkedPair(F&& f) const;
    // Calls f(i) once for every box that overlaps `box`.
    template <class F>
    void Query(const Collision::Aabb& box, F&& f) const;
    // Whether two boxes cover the same cells. A built box changed to another covering the same
    // cells leaves the grid as a new Build would make it, so the box may be changed in place.
    bool SameCells(const Collision::Aabb& a, const Collision::Aabb& b) const {
        return CellOf(a.min) == CellOf(b.min) && CellOf(a.max) == CellOf(b.max);
    }
    // After the boxes listed in `changed` (each once) took new values in the vector last built
    // from (no marks, same count): files them in their new cells, leaving every other entry where
    // it is, so queries answer as a new Build would, box for box and in the same order, without
    // sorting everything again. Returns false, changing nothing, where the grid's extent or a
    // box's being kept aside would change: the caller builds instead.
    bool Update(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint32_t>& changed);

private:
    struct Cell {
        std::int32_t x = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };
    struct CellRange {
        Cell lo, hi;
    };
    struct Entry {
        Cell cell;
        std::uint32_t index : 31;
        std::uint32_t marked : 1;
        std::uint32_t bucket;
    };
    // The order of the entries after the sort (without marks): by bucket, then as they were made,
    // box by box and each box's cells row by row.
    static bool Before(const Entry& a, const Entry& b) {
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        if (a.index != b.index) return a.index < b.index;
        return a.cell.z != b.cell.z ? a.cell.z < b.cell.z : a.cell.x < b.cell.x;
    }
    void FillBucketStarts(std::size_t buckets);
    // Calls walk(p, end) for every entry p with the end of its bucket's run.
    template <class F>
    void ForEachRun(F&& walk) const;
    void Fill(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint8_t>* marks);
    void SortByBucket(std::size_t buckets);
    static constexpr int kDigitBits = 12;
    // Boxes spanning more cells than this are kept aside and tested against everything.
    static constexpr std::int64_t kMaxCellsPerBox = 256;
    static constexpr std::int32_t kLimit = 1 << 24;

    std::int32_t Coordinate(float v) const {
        constexpr float kLimitF = static_cast<float>(kLimit);
        const float f = std::min(std::max(v * inverseCell_, -kLimitF), kLimitF);
        auto i = static_cast<std::int32_t>(f);
        return f < static_cast<float>(i) ? i - 1 : i;
    }
    Cell CellOf(Vector3 p) const { return {Coordinate(p.x), Coordinate(p.z)}; }
    std::uint32_t Bucket(const Cell& c) const {
        if (dense_)
            return static_cast<std::uint32_t>(c.x - origin_.x) +
                   static_cast<std::uint32_t>(c.z - origin_.z) * static_cast<std::uint32_t>(columns_);
        auto h = static_cast<std::uint32_t>(c.x) * 73856093u ^ static_cast<std::uint32_t>(c.z) * 19349663u;
        h ^= h >> 15;
        h *= 0x2c1b3c6du;
        h ^= h >> 12;
        return h & bucketMask_;
    }
    std::int64_t CellCount(const Collision::Aabb& box) const {
        Cell lo = CellOf(box.min), hi = CellOf(box.max);
        return (std::int64_t{hi.x} - lo.x + 1) * (std::int64_t{hi.z} - lo.z + 1);
    }
    // A pair sharing several cells is reported only from the cell holding the low corner of
    // the two boxes' intersection.
    bool IsReportingCell(const Collision::Aabb& a, const Collision::Aabb& b, const Cell& cell) const {
        return CellOf(Vector3::Max(a.min, b.min)) == cell;
    }

    bool wideAside_ = false;
    bool pairsOnly_ = false;
    float cellSize_ = 2.f;
    float inverseCell_ = 0.5f;
    const std::vector<Collision::Aabb>* boxes_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<Entry> sortScratch_;
    std::vector<std::uint32_t> digitCounts_;
    std::vector<CellRange> ranges_;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<std::uint32_t> oversize_;
    std::vector<std::uint8_t> isOversize_;
    std::vector<std::uint8_t> marks_;
    // Update's: the boxes being filed again, and their new entries.
    std::vector<std::uint8_t> refiled_;
    std::vector<Entry> refiledEntries_;
    std::int64_t maxCells_ = kMaxCellsPerBox;
    std::size_t buckets_ = 0;
    bool dense_ = true;
    Cell origin_{};
    std::int32_t columns_ = 0, rows_ = 0;
    std::uint32_t bucketMask_ = 0;
};

template <class F>
void SpatialGrid::ForEachRun(F&& walk) const {
    const auto total = static_cast<std::uint32_t>(entries_.size());
    for (std::uint32_t begin = 0; begin < total;) {
        const std::uint32_t bucket = entries_[begin].bucket;
        std::uint32_t end = begin + 1;
        while (end < total && entries_[end].bucket == bucket) ++end;
        walk(begin, end);
        begin = end;
    }
}

template <class F>
void SpatialGrid::ForEachPair(F&& f) const {
    if (!boxes_) return;
    const auto& boxes = *boxes_;
    ForEachRun([&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t p = begin; p < end; ++p) {
            const Entry& ep = entries_[p];
            const auto& ba = boxes[ep.index];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Entry& eq = entries_[q];
                if (ep.index == eq.index || !(ep.cell == eq.cell)) continue;
                const auto& bb = boxes[eq.index];
                if (!ba.Overlaps(bb) || !IsReportingCell(ba, bb, ep.cell)) continue;
                if (ep.index < eq.index) {
                    f(ep.index, eq.index);
                } else {
                    f(eq.index, ep.index);
                }
            }
        }
    });
    for (std::uint32_t o : oversize_) {
        for (std::uint32_t j = 0; j < boxes.size(); ++j) {
            if (j == o || (isOversize_[j] && j < o)) continue;
            if (!boxes[o].Overlaps(boxes[j])) continue;
            if (o < j) {
                f(o, j);
            } else {
                f(j, o);
            }
        }
    }
}

template <class F>
void SpatialGrid::ForEachMarkedPair(F&& f) const {
    if (!boxes_) return;
    const auto& boxes = *boxes_;
    ForEachRun([&](std::uint32_t begin, std::uint32_t end) {
        // Marked entries lead each bucket: once an unmarked one shows, only unmarked ones follow.
        for (std::uint32_t p = begin; p < end && entries_[p].marked; ++p) {
            const Entry& ep = entries_[p];
            const auto& ba = boxes[ep.index];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Entry& eq = entries_[q];
                if (ep.index == eq.index || !(ep.cell == eq.cell)) continue;
                const auto& bb = boxes[eq.index];
                if (!ba.Overlaps(bb) || !IsReportingCell(ba, bb, ep.cell)) continue;
                if (ep.index < eq.index) {
                    f(ep.index, eq.index);
                } else {
                    f(eq.index, ep.index);
                }
            }
        }
    });
    for (std::uint32_t o : oversize_) {
        const bool oMarked = marks_[o] != 0;
        for (std::uint32_t j = 0; j < boxes.size(); ++j) {
            if (j == o || (isOversize_[j] && j < o) || (!oMarked && !marks_[j])) continue;
            if (!boxes[o].Overlaps(boxes[j])) continue;
            if (o < j) {
                f(o, j);
            } else {
                f(j, o);
            }
        }
    }
}

template <class F>
void SpatialGrid::Query(const Collision::Aabb& box, F&& f) const {
    if (!boxes_ || bucketStart_.empty()) return;
    const auto& boxes = *boxes_;
    if (entries_.empty()) {
        // Every box is kept aside (a level's one wide ground under a crowd): the walks below would
        // come to the same boxes in the same order.
        for (std::uint32_t o : oversize_)
            if (boxes[o].Overlaps(box)) f(o);
        return;
    }
    const Cell lo = CellOf(box.min), hi = CellOf(box.max);
    if ((std::int64_t{hi.x} - lo.x + 1) * (std::int64_t{hi.z} - lo.z + 1) > kMaxCellsPerBox) {
        for (std::uint32_t j = 0; j < boxes.size(); ++j)
            if (boxes[j].Overlaps(box)) f(j);
        return;
    }
    // Only the cells the grid covers, in the same order as walking them all: a character over a
    // level's one wide ground (kept aside) looks into no cell at all.
    if (!entries_.empty()) {
        std::int32_t x0 = lo.x, x1 = hi.x, z0 = lo.z, z1 = hi.z;
        if (dense_) {
            x0 = std::max(x0, origin_.x);
            x1 = std::min(x1, origin_.x + columns_ - 1);
            z0 = std::max(z0, origin_.z);
            z1 = std::min(z1, origin_.z + rows_ - 1);
        }
        for (std::int32_t x = x0; x <= x1; ++x)
            for (std::int32_t z = z0; z <= z1; ++z) {
                const Cell cell{x, z};
                const std::uint32_t b = Bucket(cell);
                for (std::uint32_t p = bucketStart_[b]; p < bucketStart_[b + 1]; ++p) {
                    const Entry& e = entries_[p];
                    if (!(e.cell == cell)) continue;
                    const auto& other = boxes[e.index];
                    if (other.Overlaps(box) && IsReportingCell(box, other, cell)) f(e.index);
                }
            }
    }
    for (std::uint32_t o : oversize_)
        if (boxes[o].Overlaps(box)) f(o);
}

}  // namespace Engine
