#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

using namespace Engine;

namespace {

struct Small : Object {
    int value = 1;
};
struct SameSize : Object {  // a different type of Small's size
    float a = 2;
};
struct Big : Object {
    char payload[600] = {};
};
struct Huge : Object {
    char payload[4096] = {};
};
struct alignas(64) Aligned : Object {
    float lane[16] = {};
};

TEST(ObjectMemoryTest, AFreedBlockGoesToTheNextObjectOfItsSizeAndOldRefsStayEmpty) {
    if (!ObjectMemory::Recycling()) GTEST_SKIP() << "recycling is off in sanitizer builds";
    auto first = std::make_unique<Small>();
    const void* where = first.get();
    Ref<Object> stale(first.get());
    first.reset();

    // A bigger object must not be handed the small block.
    auto big = std::make_unique<Big>();
    EXPECT_NE(static_cast<const void*>(big.get()), where);

    auto second = std::make_unique<SameSize>();
    EXPECT_EQ(static_cast<const void*>(second.get()), where);
    // Same address, new life: the old Ref still reads empty.
    EXPECT_FALSE(stale);
    EXPECT_TRUE(Ref<Object>(second.get()));
    EXPECT_EQ(second->a, 2.0f);
}

TEST(ObjectMemoryTest, HugeAndOverAlignedObjectsUseTheHeapAndKeepTheirAlignment) {
    const std::size_t spares = ObjectMemory::SpareBlocks();
    std::make_unique<Huge>().reset();
    EXPECT_EQ(ObjectMemory::SpareBlocks(), spares);
    for (int i = 0; i < 3; ++i) {
        auto aligned = std::make_unique<Aligned>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.get()) % 64, 0u);
    }
    EXPECT_EQ(ObjectMemory::SpareBlocks(), spares);
}

TEST(ObjectMemoryTest, RawBlocksOfAnySizeComeBackByTheirSize) {
    // Down to a single byte (the block still has to hold its free-list link) and past the
    // largest kept size.
    for (std::size_t size : {std::size_t{1}, std::size_t{8}, std::size_t{100}, std::size_t{5000}}) {
        void* a = ObjectMemory::Allocate(size);
        std::memset(a, 0xAB, size);
        ObjectMemory::Free(a, size);
        void* b = ObjectMemory::Allocate(size);
        if (ObjectMemory::Recycling() && size <= 2048) {
            EXPECT_EQ(a, b) << size;
        }
        std::memset(b, 0xCD, size);
        ObjectMemory::Free(b, size);
    }
}

TEST(ObjectMemoryTest, FreshBlocksOfOneSizeAreApartAndKeepTheHeapsAlignment) {
    // New blocks of a size come out of one run: none may overlap the next, and each keeps the
    // alignment a plain new promises, whatever the size.
    for (std::size_t size : {std::size_t{24}, std::size_t{40}, std::size_t{200}, std::size_t{1500}}) {
        std::vector<void*> blocks;
        for (int i = 0; i < 40; ++i) {
            void* b = ObjectMemory::Allocate(size);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u) << size;
            std::memset(b, i, size);
            blocks.push_back(b);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
            EXPECT_EQ(bytes[0], i) << size;
            EXPECT_EQ(bytes[size - 1], i) << size;
        }
        for (void* b : blocks) ObjectMemory::Free(b, size);
    }
}

// Sizes no other test (nor the engine) asks for, so nothing spare of them can be waiting.
template <std::size_t Bytes>
struct Odd : Object {
    char payload[Bytes] = {};
};

TEST(ObjectMemoryTest, FreshBlocksArePackedInCreationOrder) {
    if (!ObjectMemory::Recycling()) GTEST_SKIP() << "recycling is off in sanitizer builds";
    // A copy of a template makes objects of mixed sizes one after another: they must end up side
    // by side, in that order, with nothing but alignment between them and no overlap.
    std::vector<std::unique_ptr<Object>> made;
    made.push_back(std::make_unique<Odd<1001>>());
    made.push_back(std::make_unique<Odd<1123>>());
    made.push_back(std::make_unique<Odd<1003>>());
    made.push_back(std::make_unique<Odd<1211>>());
    const std::size_t sizes[] = {sizeof(Odd<1001>), sizeof(Odd<1123>), sizeof(Odd<1003>)};
    int followed = 0;
    for (std::size_t i = 1; i < made.size(); ++i) {
        const auto at = reinterpret_cast<std::uintptr_t>(made[i].get());
        const auto before = reinterpret_cast<std::uintptr_t>(made[i - 1].get());
        // The one step a new chunk may break.
        if (at < before || at - before > 4096) continue;
        ++followed;
        EXPECT_GE(at - before, sizes[i - 1]) << i;
        EXPECT_LT(at - before, sizes[i - 1] + 16) << i;
    }
    EXPECT_GE(followed, 2);
}

TEST(ObjectMemoryTest, BlocksByTheLineStartALineAndComeBackByTheirSize) {
    const std::size_t spares = ObjectMemory::SpareBlocks();
    for (std::size_t size : {std::size_t{8}, std::size_t{200}, std::size_t{256}, std::size_t{3000}}) {
        void* a = ObjectMemory::AllocateLines(size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % ObjectMemory::kLine, 0u) << size;
        std::memset(a, 0xAB, size);
        // A plain block of the same size must not take the freed line block: it need not be aligned.
        ObjectMemory::FreeLines(a, size);
        void* plain = ObjectMemory::Allocate(size);
        void* b = ObjectMemory::AllocateLines(size);
        if (ObjectMemory::Recycling() && size <= 2048) {
            EXPECT_NE(plain, a) << size;
            EXPECT_EQ(b, a) << size;
        }
        ObjectMemory::Free(plain, size);
        ObjectMemory::FreeLines(b, size);
    }
    // Transforms are laid out by the line, so their blocks must start one.
    for (int i = 0; i < 3; ++i) {
        auto t = std::make_unique<Transform>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t.get()) % ObjectMemory::kLine, 0u);
    }
    if (!ObjectMemory::Recycling()) {
        EXPECT_EQ(ObjectMemory::SpareBlocks(), spares);
    }
}

TEST(ObjectMemoryTest, SanitizerBuildsKeepNoSpares) {
    if (ObjectMemory::Recycling()) GTEST_SKIP() << "only sanitizer builds turn recycling off";
    std::make_unique<Small>().reset();
    EXPECT_EQ(ObjectMemory::SpareBlocks(), 0u);
}

}  // namespace
