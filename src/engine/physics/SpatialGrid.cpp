#include "engine/physics/SpatialGrid.h"

#include <algorithm>

namespace Engine {

void SpatialGrid::Build(const std::vector<Collision::Aabb>& boxes) {
    marks_.clear();
    Fill(boxes, nullptr);
}

void SpatialGrid::Build(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint8_t>& marks) {
    marks_.assign(marks.begin(), marks.end());
    Fill(boxes, &marks_);
}

void SpatialGrid::Fill(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint8_t>* marks) {
    boxes_ = &boxes;
    oversize_.clear();
    isOversize_.assign(boxes.size(), 0);

    std::size_t total = 0;
    Cell lo{kLimit, kLimit}, hi{-kLimit, -kLimit};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        Cell a = CellOf(boxes[i].min), b = CellOf(boxes[i].max);
        std::int64_t n = (std::int64_t{b.x} - a.x + 1) * (std::int64_t{b.z} - a.z + 1);
        if (n > kMaxCellsPerBox) {
            isOversize_[i] = 1;
            oversize_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        total += static_cast<std::size_t>(n);
        lo = {std::min(lo.x, a.x), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.z, b.z)};
    }

    // Dense while the covered area is not much larger than the number of entries.
    std::size_t buckets = 0;
    const std::int64_t columns = total ? std::int64_t{hi.x} - lo.x + 1 : 1;
    const std::int64_t rows = total ? std::int64_t{hi.z} - lo.z + 1 : 1;
    dense_ = columns * rows <= std::max<std::int64_t>(4096, 4 * static_cast<std::int64_t>(total));
    if (dense_) {
        origin_ = total ? lo : Cell{};
        columns_ = static_cast<std::int32_t>(columns);
        rows_ = static_cast<std::int32_t>(rows);
        buckets = static_cast<std::size_t>(columns * rows);
    } else {
        buckets = 16;
        while (buckets < total * 2) buckets <<= 1;
        bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    }
    bucketStart_.assign(buckets + 1, 0);
    entries_.resize(total);

    auto forEachCell = [&](const Collision::Aabb& box, auto&& fn) {
        Cell a = CellOf(box.min), b = CellOf(box.max);
        for (std::int32_t z = a.z; z <= b.z; ++z)
            for (std::int32_t x = a.x; x <= b.x; ++x) fn(Cell{x, z});
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (isOversize_[i]) continue;
        forEachCell(boxes[i], [&](const Cell& c) { ++bucketStart_[Bucket(c) + 1]; });
    }
    for (std::size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    fillCursor_.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    // With marks, two passes put the marked boxes first in every bucket.
    for (int pass = marks ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (isOversize_[i]) continue;
            const bool marked = marks && (*marks)[i] != 0;
            if (marks && marked != (pass == 0)) continue;
            forEachCell(boxes[i], [&](const Cell& c) {
                entries_[fillCursor_[Bucket(c)]++] = Entry{c, static_cast<std::uint32_t>(i), marked};
            });
        }
    }
}

}  // namespace Engine
