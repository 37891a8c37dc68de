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
    maxCells_ = maxCells;
    // Each box's cell range, worked out once for the passes below.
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

    // Dense while the covered area is not much larger than the number of entries: the sort's passes
    // and the bucket index grow with the buckets, so a few boxes spread wide (a dozen characters
    // over a level) hash instead. Queries see the same boxes in the same order either way.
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
    // The entries in box order (with marks, the marked boxes' first), each box's cells row by row,
    // then sorted by bucket, keeping that order within a bucket: the order a counting sort into
    // the buckets gives, so queries see the boxes of a cell in box order.
    entries_.resize(total);
    std::size_t w = 0;
    for (int pass = marks ? 0 : 1; pass < 2; ++pass) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (isOversize_[i]) continue;
            const bool marked = marks && (*marks)[i] != 0;
            if (marks && marked != (pass == 0)) continue;
            const Cell a = ranges_[i].lo, b = ranges_[i].hi;
            for (std::int32_t z = a.z; z <= b.z; ++z)
                for (std::int32_t x = a.x; x <= b.x; ++x) {
                    const Cell c{x, z};
                    Entry& e = entries_[w++];
                    e.cell = c;
                    e.index = static_cast<std::uint32_t>(i);
                    e.marked = marked ? 1u : 0u;
                    e.bucket = Bucket(c);
                }
        }
    }
    SortByBucket(buckets);
    buckets_ = buckets;

    if (pairsOnly_) {
        bucketStart_.clear();
        return;
    }
    FillBucketStarts(buckets);
}

void SpatialGrid::FillBucketStarts(std::size_t buckets) {
    const std::size_t total = entries_.size();
    bucketStart_.resize(buckets + 1);
    std::size_t next = 0;
    for (std::size_t e = 0; e < total; ++e)
        for (const std::uint32_t bucket = entries_[e].bucket; next <= bucket;)
            bucketStart_[next++] = static_cast<std::uint32_t>(e);
    while (next <= buckets) bucketStart_[next++] = static_cast<std::uint32_t>(total);
}

bool SpatialGrid::Update(const std::vector<Collision::Aabb>& boxes, const std::vector<std::uint32_t>& changed) {
    if (boxes_ != &boxes || boxes.size() != ranges_.size() || !marks_.empty()) return false;
    // First whether every box can be filed again as it is, before anything changes.
    std::size_t added = 0;
    for (std::uint32_t i : changed) {
        const Cell a = CellOf(boxes[i].min), b = CellOf(boxes[i].max);
        const std::int64_t n = (std::int64_t{b.x} - a.x + 1) * (std::int64_t{b.z} - a.z + 1);
        if ((n > maxCells_) != (isOversize_[i] != 0)) return false;
        if (isOversize_[i]) continue;
        if (dense_ && (a.x < origin_.x || a.z < origin_.z || b.x >= origin_.x + columns_ || b.z >= origin_.z + rows_))
            return false;
        added += static_cast<std::size_t>(n);
    }
    // Hashed buckets, made twice as many as the entries (see Fill), stay at most full.
    if (!dense_ && entries_.size() + added > buckets_) return false;

    refiled_.resize(boxes.size());
    refiledEntries_.clear();
    for (std::uint32_t i : changed) {
        if (isOversize_[i]) continue;
        const Cell a = CellOf(boxes[i].min), b = CellOf(boxes[i].max);
        if (a == ranges_[i].lo && b == ranges_[i].hi) continue;
        ranges_[i] = {a, b};
        refiled_[i] = 1;
        for (std::int32_t z = a.z; z <= b.z; ++z)
            for (std::int32_t x = a.x; x <= b.x; ++x) {
                const Cell c{x, z};
                Entry e;
                e.cell = c;
                e.index = i;
                e.marked = 0;
                e.bucket = Bucket(c);
                refiledEntries_.push_back(e);
            }
    }
    if (refiledEntries_.empty()) {
        // Every change stayed within its cells.
        for (std::uint32_t i : changed) refiled_[i] = 0;
        return true;
    }
    std::sort(refiledEntries_.begin(), refiledEntries_.end(), Before);
    // One merge of the entries that stay (still in order) with the new ones.
    sortScratch_.clear();
    sortScratch_.reserve(entries_.size() + refiledEntries_.size());
    auto add = refiledEntries_.begin();
    for (const Entry& e : entries_) {
        if (refiled_[e.index]) continue;
        while (add != refiledEntries_.end() && Before(*add, e)) sortScratch_.push_back(*add++);
        sortScratch_.push_back(e);
    }
    sortScratch_.insert(sortScratch_.end(), add, refiledEntries_.end());
    entries_.swap(sortScratch_);
    for (std::uint32_t i : changed) refiled_[i] = 0;
    if (!pairsOnly_) FillBucketStarts(buckets_);
    return true;
}

void SpatialGrid::SortByBucket(std::size_t buckets) {
    // Least significant digit first, each pass stable: a few passes whose count tables stay in the
    // first-level cache, each reading one array in order and writing to as many runs as it has
    // digits.
    int bits = 0;
    while (bits < 32 && (std::size_t{1} << bits) < buckets) ++bits;
    const int passes = bits <= kDigitBits ? 1 : (bits + kDigitBits - 1) / kDigitBits;
    const int digitBits = (bits + passes - 1) / passes;
    const std::uint32_t digits = 1u << digitBits, mask = digits - 1;
    const std::size_t total = entries_.size();
    sortScratch_.resize(total);
    for (int pass = 0, shift = 0; pass < passes; ++pass, shift += digitBits) {
        digitCounts_.assign(digits, 0);
        for (const Entry& en : entries_) ++digitCounts_[(en.bucket >> shift) & mask];
        std::uint32_t sum = 0;
        for (std::uint32_t& count : digitCounts_) {
            const std::uint32_t c = count;
            count = sum;
            sum += c;
        }
        for (const Entry& en : entries_) sortScratch_[digitCounts_[(en.bucket >> shift) & mask]++] = en;
        entries_.swap(sortScratch_);
    }
}

}  // namespace Engine
