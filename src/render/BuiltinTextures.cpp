/*
 * Draws small block, skin and armour images from arithmetic alone, without reading files. Make
 * looks a name up in the Makers() table and runs the matching function, which usually fills a
 * background and then paints details over it, so the order of writes decides what shows. The
 * variation comes from Hash and Noise, which depend only on their coordinates and seed, so
 * changing a seed redraws that texture. The drawings treat row 0 as the top.
 */
#include "render/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace Render {
namespace {

using RGB = std::uint32_t;

// Works in unsigned arithmetic, where overflow wraps by definition, then folds high bits into low
// ones, so that callers taking % 16 or the low 16 bits still see x, y and seed mixed.
std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
float Noise(int x, int y, std::uint32_t seed) {
    return static_cast<float>(Hash(x, y, seed) & 0xFFFF) / 65535.f;
}

// Scales the three channels separately and clamps them, so a bright one cannot spill into its
// neighbour: 0x80 at 1.5 becomes 0xC0, while 0xE0 at 1.2 gives 268.8 and stops at 0xFF.
RGB Shade(RGB c, float f) {
    auto ch = [&](int shift) {
        float v = static_cast<float>((c >> shift) & 0xFF) * f;
        return static_cast<RGB>(std::clamp(v, 0.f, 255.f));
    };
    return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}
RGB Mix(RGB a, RGB b, float t) {
    auto ch = [&](int shift) {
        float x = static_cast<float>((a >> shift) & 0xFF), y = static_cast<float>((b >> shift) & 0xFF);
        return static_cast<RGB>(std::clamp(x + (y - x) * t, 0.f, 255.f));
    };
    return (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

// A speckled fill: each pixel picks a tone near the base.
void Speckle(PixelImage& img, RGB base, float spread, std::uint32_t seed) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // The factor runs from 1 - spread to 1 + spread: a spread of 0.05 spans 0.95 to 1.05,
            // and n = 0.5 keeps the base.
            float n = Noise(x, y, seed);
            img.Set(x, y, Shade(base, 1 - spread + 2 * spread * n));
        }
}

PixelImage Grass() {
    PixelImage img(16, 16);
    Speckle(img, 0x72c24e, 0.05f, 11);
    for (int i = 0; i < 18; ++i) {
        // The y values 1 and 2 separate the two coordinates. Flecks may share a pixel, where the
        // later one wins.
        int x = static_cast<int>(Hash(i, 1, 12) % 16), y = static_cast<int>(Hash(i, 2, 12) % 16);
        img.Set(x, y, i % 3 ? 0x80cf5a : 0x62b343);
    }
    return img;
}

// The seed drives both the speckle and the clods, so GrassSide gets a different dirt from the
// plain block by passing 22.
PixelImage Dirt(std::uint32_t seed = 21) {
    PixelImage img(16, 16);
    Speckle(img, 0x9a6b43, 0.1f, seed);
    for (int i = 0; i < 14; ++i) {
        int x = static_cast<int>(Hash(i, 1, seed) % 16), y = static_cast<int>(Hash(i, 2, seed) % 16);
        img.Set(x, y, i % 2 ? 0x7d5434 : 0xb08460);
    }
    return img;
}

PixelImage GrassSide() {
    PixelImage img = Dirt(22);
    for (int x = 0; x < 16; ++x) {
        // Each column hangs 3 to 5 rows of grass, which makes the lower edge ragged.
        int depth = 3 + static_cast<int>(Hash(x, 0, 23) % 3);
        for (int y = 0; y < depth; ++y) img.Set(x, y, Shade(0x6cc644, 0.92f + 0.16f * Noise(x, y, 24)));
    }
    return img;
}

PixelImage Stone(std::uint32_t seed = 31) {
    PixelImage img(16, 16);
    Speckle(img, 0xa3a3a8, 0.06f, seed);
    // Soft blotches and a few cracks.
    for (int i = 0; i < 5; ++i) {
        int cx = static_cast<int>(Hash(i, 3, seed) % 16), cy = static_cast<int>(Hash(i, 4, seed) % 16);
        // Four-pixel diagonals, going down for odd i and up for even. Adding 16 keeps the
        // remainder from being negative: cy = 1 and k = 3 going up gives row 14, so a stroke
        // leaving one edge re-enters at the opposite one.
        for (int k = 0; k < 4; ++k) img.Set((cx + k) % 16, (cy + (k * (i % 2 ? 1 : -1) + 16)) % 16, 0x86868c);
    }
    return img;
}

PixelImage Cobble() {
    PixelImage img(16, 16);
    Speckle(img, 0x9c9ca2, 0.07f, 41);
    // Mortar lines between irregular stones.
    const int rows[] = {0, 5, 10};
    for (int r = 0; r < 3; ++r) {
        int y = rows[r];
        for (int x = 0; x < 16; ++x) img.Set(x, y, 0x6a6a70);
        int offset = r * 5;
        for (int k = 0; k < 3; ++k) {
            // Joints are shifted per row so that neighbouring rows do not line up: columns 0, 6,
            // 12, then 5, 11, 1, then 10, 0, 6.
            int x = (offset + k * 6) % 16;
            for (int j = y; j < y + 5 && j < 16; ++j) img.Set(x, j, 0x6a6a70);
        }
    }
    // Lights the top pixel of each stone, found by exact mortar colour, so this must follow the
    // mortar and use the same value. Row 0 is all mortar, so the first test fails there and row -1
    // is never asked for.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (img.Get(x, y) != 0x6a6a70 && img.Get(x, y - 1) == 0x6a6a70)
                img.Set(x, y, Shade(img.Get(x, y), 1.12f));
    return img;
}

PixelImage StoneBrick() {
    PixelImage img(16, 16);
    Speckle(img, 0xa8a8ae, 0.05f, 43);
    for (int y = 0; y < 16; ++y) {
        bool mortarRow = y % 8 == 7;
        for (int x = 0; x < 16; ++x) {
            // The second course moves its joint by half a brick: column 15 in rows 0 to 6, column
            // 7 in rows 8 to 14.
            int shift = (y / 8) % 2 ? 8 : 0;
            if (mortarRow || (x + shift) % 16 == 15)
                img.Set(x, y, 0x74747a);
            else if (y % 8 == 0)
                img.Set(x, y, Shade(img.Get(x, y), 1.1f));
        }
    }
    return img;
}

PixelImage Brick() {
    PixelImage img(16, 16);
    Speckle(img, 0xb55a45, 0.07f, 44);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int shift = (y / 4) % 2 ? 4 : 0;
            if (y % 4 == 3 || (x + shift) % 8 == 7) img.Set(x, y, 0xd8cfc0);
        }
    return img;
}

PixelImage Planks() {
    PixelImage img(16, 16);
    const RGB wood = 0xc08a4e;
    for (int y = 0; y < 16; ++y) {
        int board = y / 4;
        for (int x = 0; x < 16; ++x) {
            float grain = Noise(x / 3, y, 51 + static_cast<std::uint32_t>(board));
            RGB c = Shade(wood, 0.92f + 0.14f * grain - 0.04f * static_cast<float>(board % 2));
            if (y % 4 == 3) c = 0x7a5230;  // seam
            // Places one joint per board, at columns 3, 10, 1 and 8 from top to bottom.
            int joint = (board * 7 + 3) % 16;
            if (x == joint && y % 4 != 3) c = 0x8c6038;
            img.Set(x, y, c);
        }
    }
    return img;
}

PixelImage Log() {
    PixelImage img(16, 16);
    for (int x = 0; x < 16; ++x) {
        // Taken from x alone, so a whole column shares one tone and the bark runs vertically; y /
        // 3 below makes the cracks come in runs of three rows.
        float stripe = Noise(x, 0, 61);
        for (int y = 0; y < 16; ++y) {
            RGB c = Shade(0x7a5534, 0.85f + 0.25f * stripe + 0.08f * Noise(x, y, 62));
            if (x % 4 == 1 && Noise(x, y / 3, 63) > 0.5f) c = 0x5c3e24;
            img.Set(x, y, c);
        }
    }
    return img;
}

PixelImage LogTop() {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre 7.5 lies between pixels, which keeps the rings symmetric. Distances that
            // truncate to 0, 3 or 6 are dark; the bark test comes last and replaces whatever lies
            // beyond 6.8.
            float d = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f));
            RGB c = (static_cast<int>(d) % 3 == 0) ? 0xa37a4b : 0xc99d64;
            if (d > 6.8f) c = 0x6b4a2d;
            img.Set(x, y, c);
        }
    return img;
}

PixelImage Leaves() {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float n = Noise(x, y, 71);
            RGB c = n < 0.25f ? 0x2f7d2c : (n < 0.75f ? 0x3f9a38 : 0x56b548);
            img.Set(x, y, c);
        }
    return img;
}

PixelImage Sand() {
    PixelImage img(16, 16);
    Speckle(img, 0xe6d49a, 0.06f, 81);
    return img;
}

PixelImage Path() {
    PixelImage img(16, 16);
    Speckle(img, 0xc7a574, 0.08f, 82);
    for (int i = 0; i < 10; ++i)
        img.Set(static_cast<int>(Hash(i, 1, 83) % 16), static_cast<int>(Hash(i, 2, 83) % 16), 0xa3a3a8);
    return img;
}

PixelImage Water() {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The wave repeats about every 7.9 pixels across and 15.7 down, close to a whole
            // number of times in 16, so tile edges nearly meet. The weights 0.7 and 0.3 below keep
            // the mix within 0 to 1.
            float w = std::sin((x + y * 0.5f) * 0.8f) * 0.5f + 0.5f;
            img.Set(x, y, Mix(0x3a8fd9, 0x5fb2ef, w * 0.7f + 0.3f * Noise(x, y, 91)));
        }
    return img;
}

PixelImage Ore(RGB fleck, RGB shadow, std::uint32_t seed) {
    PixelImage img = Stone(seed);
    // Clusters of two or three pixels with a darker edge read as ore from afar.
    const int spots[][2] = {{2, 3}, {9, 2}, {12, 8}, {4, 10}, {8, 13}, {13, 13}};
    for (auto s : spots) {
        img.Set(s[0], s[1], fleck);
        img.Set(s[0] + 1, s[1], fleck);
        img.Set(s[0], s[1] + 1, Mix(fleck, 0xffffff, 0.25f));
        img.Set(s[0] + 1, s[1] + 1, shadow);
    }
    return img;
}

PixelImage Roof() {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int shift = (y / 4) % 2 ? 2 : 0;
            RGB c = Shade(0xc0533c, 0.92f + 0.12f * Noise(x, y, 101));
            if (y % 4 == 3)
                c = 0x8e3a2a;
            else if ((x + shift) % 4 == 0)
                c = Shade(c, 0.88f);
            img.Set(x, y, c);
        }
    return img;
}

PixelImage Portal() {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float a = std::atan2(y - 7.5f, x - 7.5f),
                  r = std::sqrt((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f));
            // Doubling the angle makes two arms and hides the seam where atan2 jumps by a full
            // turn, since that becomes two whole periods of the sine.
            float swirl = std::sin(a * 2 + r * 0.9f) * 0.5f + 0.5f;
            img.Set(x, y, Mix(0x6a2fd6, 0xd18cff, swirl * 0.8f + 0.2f * Noise(x, y, 111)));
        }
    return img;
}

PixelImage Metal(RGB base, std::uint32_t seed) {
    PixelImage img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Two neighbouring diagonals out of 11 are brightened: those with x + y of 0, 1, 11,
            // 12, 22 and 23.
            float sheen = (x + y) % 11 < 2 ? 1.15f : 1.f;
            img.Set(x, y, Shade(base, (0.94f + 0.08f * Noise(x, y, seed)) * sheen));
        }
    return img;
}

PixelImage White() {
    PixelImage img(4, 4);
    img.Fill(0, 0, 4, 4, 0xffffff);
    return img;
}

// ---- humanoid skins (32x32, the layout of the blocky humanoid mesh) ----

struct SkinColors {
    // Makers() fills these by position, so a change of order here must be matched in the skin
    // lists there.
    RGB skin, hair, eyes, shirt, pants, shoes;
    bool torn = false;  // short ragged sleeves and a darker mouth (zombies)
    bool beard = false;
};

// Paints each body part into its own rectangle, wide fills first and details over them; moving a
// fill below its details would erase them.
PixelImage Skin(const SkinColors& c) {
    PixelImage img(32, 32);
    auto tone = [&](RGB base, int x, int y, std::uint32_t seed) {
        return Shade(base, 0.95f + 0.1f * Noise(x, y, seed));
    };
    auto fill = [&](int x0, int y0, int w, int h, RGB base, std::uint32_t seed) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) img.Set(x, y, tone(base, x, y, seed));
    };
    // Head front: hair fringe, eyes, mouth.
    fill(0, 0, 8, 8, c.skin, 1);
    fill(0, 0, 8, 2, c.hair, 2);
    img.Set(0, 2, c.hair);
    img.Set(7, 2, c.hair);
    img.Set(1, 4, 0xffffff);
    img.Set(2, 4, c.eyes);
    img.Set(5, 4, c.eyes);
    img.Set(6, 4, 0xffffff);
    img.Set(3, 5, Shade(c.skin, 0.85f));
    img.Set(4, 5, Shade(c.skin, 0.85f));
    RGB mouth = c.torn ? 0x2b3a22 : Shade(c.skin, 0.7f);
    img.Set(3, 6, mouth);
    img.Set(4, 6, mouth);
    if (c.torn) img.Set(2, 6, mouth);
    // The beard covers rows 6 and 7 from column 1 to 6, so it also hides the mouth drawn just
    // before.
    if (c.beard) fill(1, 6, 6, 2, c.hair, 3);
    // Head sides and back: hair over the top half.
    fill(8, 0, 8, 8, c.skin, 4);
    fill(8, 0, 8, 3, c.hair, 5);
    fill(8, 3, 2, 2, c.hair, 5);
    fill(14, 3, 2, 3, c.hair, 5);
    // Head top.
    fill(16, 0, 8, 8, c.hair, 6);
    // Body front: shirt with a collar and a belt.
    fill(0, 8, 8, 12, c.shirt, 7);
    img.Set(3, 8, c.skin);
    img.Set(4, 8, c.skin);
    img.Set(3, 9, Shade(c.shirt, 0.8f));
    img.Set(4, 9, Shade(c.shirt, 0.8f));
    fill(0, 18, 8, 2, Shade(c.pants, 0.7f), 8);
    img.Set(3, 18, 0xd8b84a);
    if (c.torn) {
        img.Set(1, 16, c.skin);
        img.Set(6, 13, c.skin);
        img.Set(5, 17, c.skin);
    }
    // Body sides and shoulders.
    fill(8, 8, 4, 12, Shade(c.shirt, 0.95f), 9);
    fill(8, 18, 4, 2, Shade(c.pants, 0.7f), 8);
    fill(12, 8, 8, 4, c.shirt, 10);
    // Arms: sleeve then bare arm and hand.
    int sleeve = c.torn ? 3 : 5;
    fill(20, 8, 4, 12, c.skin, 11);
    fill(20, 8, 4, sleeve, c.shirt, 12);
    if (c.torn) img.Set(21, 8 + sleeve, c.shirt);
    fill(20, 18, 4, 2, Shade(c.skin, 0.9f), 13);
    fill(24, 8, 4, 4, c.shirt, 12);
    // Legs: trousers and shoes.
    fill(0, 20, 4, 12, c.pants, 14);
    fill(0, 29, 4, 3, c.shoes, 15);
    fill(4, 20, 4, 4, c.pants, 14);
    return img;
}

PixelImage ArmorPlate() {
    // White-grey plate, tinted by the piece's material colour.
    PixelImage img(32, 32);
    auto plate = [&](int x0, int y0, int w, int h, std::uint32_t seed) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                // The top and left edges are tested first, so the two corners they share with the
                // dark edges come out light.
                float edge =
                    (x == x0 || y == y0) ? 1.12f : ((x == x0 + w - 1 || y == y0 + h - 1) ? 0.82f : 1.f);
                img.Set(x, y, Shade(0xe4e4ea, (0.93f + 0.07f * Noise(x, y, seed)) * edge));
            }
    };
    // Helmet front: a rim around an open face.
    plate(0, 0, 8, 8, 1);
    // Clears columns 1 to 6, leaving one-pixel cheeks and three rows of brow. The nose guard must
    // be painted after this or it would be cleared too.
    for (int y = 3; y < 8; ++y)
        for (int x = 1; x < 7; ++x) img.Set(x, y, 0, 0);
    img.Fill(3, 3, 2, 3, 0xb8b8c0);  // nose guard
    plate(8, 0, 8, 8, 2);
    img.Fill(8, 6, 3, 2, 0, 0);
    plate(16, 0, 8, 8, 3);
    // Chest plate, sides and shoulders.
    plate(0, 8, 8, 12, 4);
    img.Fill(3, 10, 2, 6, 0xc4c4cc);
    plate(8, 8, 4, 12, 5);
    plate(12, 8, 8, 4, 6);
    // Arm pads (upper arm) and gloves (lower arm).
    plate(20, 8, 4, 8, 7);
    plate(20, 16, 4, 4, 8);
    plate(24, 8, 4, 4, 9);
    // Greaves and boots.
    plate(0, 20, 4, 8, 10);
    plate(0, 28, 4, 4, 11);
    img.Fill(0, 31, 4, 1, 0x9090a0);
    plate(4, 20, 4, 4, 12);
    return img;
}

using Maker = std::function<PixelImage()>;

// Built once, on the first call. Dirt and Stone are wrapped in lambdas because a default argument
// is lost when a function is stored in std::function.
const std::map<std::string, Maker>& Makers() {
    static const std::map<std::string, Maker> makers = {
        {"White", White},
        {"Grass", Grass},
        {"GrassSide", GrassSide},
        {"Dirt", [] { return Dirt(); }},
        {"Stone", [] { return Stone(); }},
        {"Cobblestone", Cobble},
        {"StoneBrick", StoneBrick},
        {"Brick", Brick},
        {"Planks", Planks},
        {"Log", Log},
        {"LogTop", LogTop},
        {"Leaves", Leaves},
        {"Sand", Sand},
        {"Path", Path},
        {"Water", Water},
        {"Roof", Roof},
        {"Portal", Portal},
        {"OreIron", [] { return Ore(0xe0b48a, 0x9a6e4e, 121); }},
        {"OreGold", [] { return Ore(0xfbd94a, 0xb88a1c, 122); }},
        {"OreCoal", [] { return Ore(0x2e2e32, 0x18181a, 123); }},
        {"OreCrystal", [] { return Ore(0x6ff0f0, 0x2aa6b8, 124); }},
        {"Iron", [] { return Metal(0xd9dce2, 131); }},
        {"Gold", [] { return Metal(0xf6cc3a, 132); }},
        {"SkinPlayer",
         [] {
             return Skin({0xf0c09a, 0x5a3a22, 0x3050a0, 0x3f7fd6, 0x3a3f5a, 0x4a3a2c});
         }},
        {"SkinHelper",
         [] {
             return Skin({0xd9a07a, 0x2e2018, 0x3a2a1a, 0xe98a2e, 0x6a4a2e, 0x3a2a1e, false, true});
         }},
        {"SkinZombie",
         [] {
             return Skin({0x7fbf5a, 0x3a5a2a, 0x101010, 0x2fa7a8, 0x4a46a8, 0x3a3a44, true});
         }},
        {"SkinZombieDark",
         [] {
             return Skin({0x6aa04e, 0x2a3a20, 0x601010, 0x7a4a9a, 0x3a3a3a, 0x2a2a2e, true});
         }},
        {"SkinZombieHusk",
         [] {
             return Skin({0xc9b173, 0x6a5430, 0xe0d040, 0x9a7a4a, 0x5a4a32, 0x3a3020, true});
         }},
        {"ArmorPlate", ArmorPlate},
    };
    return makers;
}

}  // namespace

// Redraws the image on each call, with no cache here. out is left untouched when the name is
// unknown.
bool BuiltinTextures::Make(const std::string& name, PixelImage& out) {
    const auto& makers = Makers();
    auto it = makers.find(name);
    if (it == makers.end()) return false;
    out = it->second();
    return true;
}

// Names come out in the map's sorted order, not the order written above, and the vector is built
// once.
const std::vector<std::string>& BuiltinTextures::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [k, v] : Makers()) n.push_back(k);
        return n;
    }();
    return names;
}

}  // namespace Render
