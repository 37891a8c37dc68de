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
    const std::int64_t maxCells =
        wideAside_ ? std::min(kMaxCellsPerBox, std::max<std::int64_t>(16, static_cast<std::int64_t>(boxes.size())))
                   : kMaxCellsPerBox;
    // Each box's cell range, worked out once for the three passes below.
    ranges_.resize(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Cell a = CellOf(boxes[i].min), b = CellOf(boxes[i].max);
        ranges_[i] = {a, b};
        std::int64_t n = (std::int64_t{b.x} - a.x + 1) * (std::int64_t{b.z} - a.z + 1);
        if (n > maxCells) {
            isOversize_[i] = 1;
            oversize_.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        total += static_cast<std::size_t>(n);
        lo = {std::min(lo.x, a.x), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.z, b.z)};
    }

    // Dense while the covered area is not much larger than the number of entries: every bucket is
    // cleared, counted and walked, so a few boxes spread wide (a dozen characters over a level)
    // hash instead. Queries see the same boxes in the same order either way.
    std::size_t buckets = 0;
    const std::int64_t columns = total ? std::int64_t{hi.x} - lo.x + 1 : 1;
    const std::int64_t rows = total ? std::int64_t{hi.z} - lo.z + 1 : 1;
    dense_ = columns * rows <= std::max<std::int64_t>(64, 4 * static_cast<std::int64_t>(total));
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

    auto forEachCell = [&](std::size_t i, auto&& fn) {
        const Cell a = ranges_[i].lo, b = ranges_[i].hi;
        for (std::int32_t z = a.z; z <= b.z; ++z)
            for (std::int32_t x = a.x; x <= b.x; ++x) fn(Cell{x, z});
    };
    // A counting sort with no second array of cursors (at ten thousand boxes the bucket arrays
    // outgrow the cache, so each one touched costs): counts become bucket ends, and the boxes are
    // placed from the last one down, which leaves every bucket in box order and its start behind.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (isOversize_[i]) continue;
        forEachCell(i, [&](const Cell& c) { ++bucketStart_[Bucket(c)]; });
    }
    for (std::size_t b = 1; b < buckets; ++b) bucketStart_[b] += bucketStart_[b - 1];
    bucketStart_[buckets] = static_cast<std::uint32_t>(total);
    // With marks, the unmarked boxes are placed first, so the marked ones end up in front.
    for (int pass = marks ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = boxes.size(); i-- > 0;) {
            if (isOversize_[i]) continue;
            const bool marked = marks && (*marks)[i] != 0;
            if (marks && marked != (pass == 1)) continue;
            // Within a box, its cells go in reverse too: the walks see them in their usual order.
            const Cell a = ranges_[i].lo, b = ranges_[i].hi;
            for (std::int32_t z = b.z; z >= a.z; --z)
                for (std::int32_t x = b.x; x >= a.x; --x) {
                    const Cell c{x, z};
                    entries_[--bucketStart_[Bucket(c)]] = Entry{c, static_cast<std::uint32_t>(i), marked};
                }
        }
    }
}

}  // namespace Engine
