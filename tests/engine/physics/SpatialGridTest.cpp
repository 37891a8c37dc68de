#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/physics/SpatialGrid.h"

using namespace Engine;
using Collision::Aabb;

namespace {

std::int32_t CellCoordinate(float v, float cell) {
    const float f = v * (1.f / cell);
    auto i = static_cast<std::int32_t>(f);
    return f < static_cast<float>(i) ? i - 1 : i;
}

std::vector<Aabb> RandomBoxes(std::size_t count, float side, float maxSize, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-side * 0.5f, side * 0.5f), size(0.05f, maxSize);
    std::vector<Aabb> boxes(count);
    for (Aabb& b : boxes) {
        const Vector3 c{where(rng), where(rng) * 0.01f, where(rng)};
        const Vector3 h{size(rng), size(rng), size(rng)};
        b = {c - h, c + h};
    }
    return boxes;
}

// Layouts that take the grid down each of its paths: dense and hashed buckets, sorts of one and
// of several passes, boxes kept aside beside gridded ones.
struct Layout {
    const char* name;
    std::size_t count;
    float side, maxSize;
};
const Layout kLayouts[] = {
    {"dense, few buckets", 300, 20.f, 1.f},
    {"dense, many buckets", 6000, 300.f, 1.5f},
    {"hashed, few buckets", 40, 2000.f, 1.f},
    {"hashed, many buckets", 6000, 5000.f, 1.f},
    {"wide boxes beside small ones", 500, 80.f, 40.f},
};

TEST(SpatialGridTest, PairsAreExactlyTheOverlappingOnesWithEveryLayout) {
    for (const Layout& layout : kLayouts) {
        for (bool wideAside : {false, true}) {
            SCOPED_TRACE(layout.name);
            const std::vector<Aabb> boxes = RandomBoxes(layout.count, layout.side, layout.maxSize, 11);
            std::vector<std::uint8_t> marks(boxes.size());
            for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = i % 3 == 0;
            std::set<std::pair<std::uint32_t, std::uint32_t>> all, marked;
            for (std::uint32_t i = 0; i < boxes.size(); ++i)
                for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
                    if (boxes[i].Overlaps(boxes[j])) {
                        all.insert({i, j});
                        if (marks[i] || marks[j]) marked.insert({i, j});
                    }

            SpatialGrid grid;
            grid.SetCellSize(2.f);
            grid.SetWideBoxesAside(wideAside);
            std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
            grid.Build(boxes);
            grid.ForEachPair([&](std::uint32_t i, std::uint32_t j) { found.push_back({i, j}); });
            std::sort(found.begin(), found.end());
            EXPECT_EQ(std::vector(all.begin(), all.end()), found) << "each pair once, none missing";

            found.clear();
            grid.SetPairsOnly(true);
            grid.Build(boxes, marks);
            grid.ForEachMarkedPair([&](std::uint32_t i, std::uint32_t j) { found.push_back({i, j}); });
            std::sort(found.begin(), found.end());
            EXPECT_EQ(std::vector(marked.begin(), marked.end()), found);
        }
    }
}

// Movers push themselves out of the static world in the order a query reports its boxes, so that
// order is part of the results: by the cell that reports each box (its overlap's low corner),
// x before z, then by box; boxes too wide to grid come last, by box.
TEST(SpatialGridTest, QueriesReportBoxesInCellThenBoxOrder) {
    constexpr float kCell = 4.f;
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<Aabb> boxes = RandomBoxes(layout.count, layout.side, layout.maxSize, 5);
        SpatialGrid grid;
        grid.SetCellSize(kCell);
        grid.Build(boxes);
        const std::vector<Aabb> probes = RandomBoxes(200, layout.side, 3.f, 9);
        for (const Aabb& probe : probes) {
            std::vector<std::tuple<bool, std::int32_t, std::int32_t, std::uint32_t>> expected;
            for (std::uint32_t j = 0; j < boxes.size(); ++j) {
                const Aabb& b = boxes[j];
                if (!b.Overlaps(probe)) continue;
                const std::int64_t cells =
                    std::int64_t{CellCoordinate(b.max.x, kCell) - CellCoordinate(b.min.x, kCell) + 1} *
                    (CellCoordinate(b.max.z, kCell) - CellCoordinate(b.min.z, kCell) + 1);
                const bool wide = cells > 256;
                const Vector3 low = Vector3::Max(b.min, probe.min);
                expected.emplace_back(wide, wide ? 0 : CellCoordinate(low.x, kCell),
                                      wide ? 0 : CellCoordinate(low.z, kCell), j);
            }
            std::sort(expected.begin(), expected.end());
            std::vector<std::uint32_t> want, got;
            for (const auto& e : expected) want.push_back(std::get<3>(e));
            grid.Query(probe, [&](std::uint32_t j) { got.push_back(j); });
            ASSERT_EQ(want, got);
        }
    }
}

// Moving boxes and filing only those again answers every query as a grid built over the moved
// boxes would, box for box and in order; a move the grid cannot take in place (out of its dense
// extent, into or out of being kept aside) is refused and leaves the grid as it was.
TEST(SpatialGridTest, UpdatedGridAnswersAsOneBuiltAgain) {
    struct Move {
        const char* name;
        float step;         // how far a moved box goes, in cells
        std::size_t every;  // every how many boxes moves
    };
    const Move kMoves[] = {
        {"nudges within their cells", 0.01f, 1},
        {"a few boxes over a cell edge", 0.6f, 7},
        {"every box several cells", 3.f, 1},
    };
    constexpr float kCell = 4.f;
    for (const Layout& layout : kLayouts) {
        for (const Move& move : kMoves) {
            SCOPED_TRACE(std::string(layout.name) + ", " + move.name);
            std::vector<Aabb> boxes = RandomBoxes(layout.count, layout.side, layout.maxSize, 3);
            SpatialGrid grid;
            grid.SetCellSize(kCell);
            grid.Build(boxes);
            std::mt19937 rng(17);
            std::uniform_real_distribution<float> dir(-1.f, 1.f);
            bool refused = false;
            for (int round = 0; round < 3; ++round) {
                std::vector<std::uint32_t> changed;
                const std::vector<Aabb> before = boxes;
                for (std::uint32_t i = round % move.every; i < boxes.size(); i += static_cast<std::uint32_t>(move.every)) {
                    const Vector3 d{dir(rng) * move.step * kCell, 0.f, dir(rng) * move.step * kCell};
                    boxes[i] = {boxes[i].min + d, boxes[i].max + d};
                    changed.push_back(i);
                }
                if (!grid.Update(boxes, changed)) {
                    refused = true;
                    // Refused: still the grid of the boxes before the move.
                    std::vector<Aabb> moved = boxes;
                    boxes = before;
                    for (const Aabb& probe : RandomBoxes(50, layout.side, 3.f, 21)) {
                        std::vector<std::uint32_t> got, want;
                        grid.Query(probe, [&](std::uint32_t j) { got.push_back(j); });
                        for (std::uint32_t j = 0; j < boxes.size(); ++j)
                            if (boxes[j].Overlaps(probe)) want.push_back(j);
                        std::sort(got.begin(), got.end());
                        ASSERT_EQ(want, got);
                    }
                    boxes = moved;
                    grid.Build(boxes);
                }
                SpatialGrid fresh;
                fresh.SetCellSize(kCell);
                fresh.Build(boxes);
                for (const Aabb& probe : RandomBoxes(200, layout.side, 3.f, 9 + round)) {
                    std::vector<std::uint32_t> got, want;
                    grid.Query(probe, [&](std::uint32_t j) { got.push_back(j); });
                    fresh.Query(probe, [&](std::uint32_t j) { want.push_back(j); });
                    ASSERT_EQ(want, got);
                }
                std::vector<std::pair<std::uint32_t, std::uint32_t>> got, want;
                grid.ForEachPair([&](std::uint32_t i, std::uint32_t j) { got.push_back({i, j}); });
                fresh.ForEachPair([&](std::uint32_t i, std::uint32_t j) { want.push_back({i, j}); });
                std::sort(got.begin(), got.end());
                std::sort(want.begin(), want.end());
                ASSERT_EQ(want, got);
            }
            // The small moves always fit; the big ones leave a dense grid's extent.
            if (move.step < 0.1f) {
                EXPECT_FALSE(refused);
            }
        }
    }
}

}  // namespace
