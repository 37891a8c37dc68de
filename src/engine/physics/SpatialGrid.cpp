#include "engine/physics/SpatialGrid.h"

#include <algorithm>

namespace Engine {

void SpatialGrid::Build(const std::vector<Collision::Aabb>& boxes) {
    boxes_ = &boxes;
    oversize_.clear();
    isOversize_.assign(boxes.size(), 0);

    std::size_t total = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        std::int64_t n = CellCount(boxes[i]);
        if (n > kMaxCellsPerBox) {
            isOversize_[i] = 1;
            oversize_.push_back(static_cast<std::uint32_t>(i));
        } else {
            total += static_cast<std::size_t>(n);
        }
    }

    // Twice as many buckets as entries keeps chains short.
    std::size_t buckets = 16;
    while (buckets < total * 2) buckets <<= 1;
    bucketMask_ = static_cast<std::uint32_t>(buckets - 1);
    bucketStart_.assign(buckets + 1, 0);
    entries_.resize(total);

    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (isOversize_[i]) continue;
        ForEachCell(boxes[i], [&](const Cell& c) { ++bucketStart_[Bucket(c) + 1]; });
    }
    for (std::size_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    std::vector<std::uint32_t>& fill = fillCursor_;
    fill.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (isOversize_[i]) continue;
        ForEachCell(boxes[i], [&](const Cell& c) {
            std::uint32_t b = Bucket(c);
            entries_[fill[b]++] = Entry{c, static_cast<std::uint32_t>(i)};
        });
    }
}

}  // namespace Engine
