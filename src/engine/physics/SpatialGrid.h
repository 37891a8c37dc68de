#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/physics/CollisionShapes.h"

namespace Engine {

// A uniform grid over boxes, hashed into buckets so that any world size fits. Building and
// finding the overlapping pairs cost time in proportion to the number of boxes; the vectors
// keep their capacity, so a steady rebuild allocates nothing.
class SpatialGrid {
public:
    void SetCellSize(float size) { cellSize_ = size > 1e-3f ? size : 1e-3f; }
    float cellSize() const { return cellSize_; }

    void Build(const std::vector<Collision::Aabb>& boxes);
    std::size_t size() const { return boxes_ ? boxes_->size() : 0; }

    // Calls f(i, j) with i < j once for every pair of boxes that overlap.
    template <class F>
    void ForEachPair(F&& f) const;
    // Calls f(i) once for every box that overlaps `box`.
    template <class F>
    void Query(const Collision::Aabb& box, F&& f) const;

private:
    struct Cell {
        std::int32_t x = 0, y = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Entry {
        Cell cell;
        std::uint32_t index = 0;
    };
    // Boxes spanning more cells than this are kept aside and tested against everything.
    static constexpr std::int64_t kMaxCellsPerBox = 256;

    Cell CellOf(Vector3 p) const {
        auto c = [this](float v) {
            float f = std::floor(v / cellSize_);
            return static_cast<std::int32_t>(f < -1e7f ? -1e7f : (f > 1e7f ? 1e7f : f));
        };
        return {c(p.x), c(p.y), c(p.z)};
    }
    std::uint32_t Bucket(const Cell& c) const {
        auto h = static_cast<std::uint32_t>(c.x) * 73856093u ^ static_cast<std::uint32_t>(c.y) * 19349663u ^
                 static_cast<std::uint32_t>(c.z) * 83492791u;
        return h & bucketMask_;
    }
    template <class F>
    void ForEachCell(const Collision::Aabb& box, F&& f) const {
        Cell lo = CellOf(box.min), hi = CellOf(box.max);
        for (std::int32_t x = lo.x; x <= hi.x; ++x)
            for (std::int32_t y = lo.y; y <= hi.y; ++y)
                for (std::int32_t z = lo.z; z <= hi.z; ++z) f(Cell{x, y, z});
    }
    std::int64_t CellCount(const Collision::Aabb& box) const {
        Cell lo = CellOf(box.min), hi = CellOf(box.max);
        return (std::int64_t{hi.x} - lo.x + 1) * (std::int64_t{hi.y} - lo.y + 1) *
               (std::int64_t{hi.z} - lo.z + 1);
    }
    // A pair sharing several cells is reported only from the cell holding the low corner of
    // the two boxes' intersection.
    bool IsReportingCell(const Collision::Aabb& a, const Collision::Aabb& b, const Cell& cell) const {
        return CellOf(Vector3::Max(a.min, b.min)) == cell;
    }

    float cellSize_ = 2.f;
    const std::vector<Collision::Aabb>* boxes_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> bucketStart_;
    std::vector<std::uint32_t> oversize_;
    std::vector<std::uint8_t> isOversize_;
    std::vector<std::uint32_t> fillCursor_;
    std::uint32_t bucketMask_ = 0;
};

template <class F>
void SpatialGrid::ForEachPair(F&& f) const {
    if (!boxes_) return;
    const auto& boxes = *boxes_;
    const std::size_t buckets = bucketStart_.empty() ? 0 : bucketStart_.size() - 1;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::uint32_t begin = bucketStart_[b], end = bucketStart_[b + 1];
        for (std::uint32_t p = begin; p < end; ++p) {
            const Entry& ep = entries_[p];
            for (std::uint32_t q = p + 1; q < end; ++q) {
                const Entry& eq = entries_[q];
                if (ep.index == eq.index || !(ep.cell == eq.cell)) continue;
                const auto& ba = boxes[ep.index];
                const auto& bb = boxes[eq.index];
                if (!ba.Overlaps(bb) || !IsReportingCell(ba, bb, ep.cell)) continue;
                if (ep.index < eq.index) {
                    f(ep.index, eq.index);
                } else {
                    f(eq.index, ep.index);
                }
            }
        }
    }
    for (std::size_t k = 0; k < oversize_.size(); ++k) {
        const std::uint32_t o = oversize_[k];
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
void SpatialGrid::Query(const Collision::Aabb& box, F&& f) const {
    if (!boxes_ || bucketStart_.empty()) return;
    const auto& boxes = *boxes_;
    if (CellCount(box) > kMaxCellsPerBox) {
        for (std::uint32_t j = 0; j < boxes.size(); ++j)
            if (boxes[j].Overlaps(box)) f(j);
        return;
    }
    ForEachCell(box, [&](const Cell& cell) {
        const std::uint32_t b = Bucket(cell);
        for (std::uint32_t p = bucketStart_[b]; p < bucketStart_[b + 1]; ++p) {
            const Entry& e = entries_[p];
            if (!(e.cell == cell)) continue;
            const auto& other = boxes[e.index];
            if (other.Overlaps(box) && IsReportingCell(box, other, cell)) f(e.index);
        }
    });
    for (std::uint32_t o : oversize_)
        if (boxes[o].Overlaps(box)) f(o);
}

}  // namespace Engine
