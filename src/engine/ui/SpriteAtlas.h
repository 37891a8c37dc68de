#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/core/World.h"

namespace Engine {

// Nine-slice margins of a sprite, in its own pixels.
struct SpriteBorder {
    int left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SpriteBorder&) const = default;
};

// A pixel-art picture from the atlas.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    // Layout units per sprite pixel at native size.
    float scale = 1.f;
    SpriteBorder border;
    // RGBA, 8 bits a channel, row by row from the top row down.
    std::vector<std::uint8_t> pixels;
    // Where it was defined, for messages.
    std::string file;
    int line = 0;

    Vector2 NativeSize() const {
        return {static_cast<float>(width) * scale, static_cast<float>(height) * scale};
    }
    Color PixelColor(int x, int y) const;
};

// Sprites by name, written as text in `sprites/*.sprite` below the assets folder so that icons and
// UI pieces need no image files. The format:
//
//     # A line starting with '#' is a comment.
//     palette                 colours shared by every sprite below (before the first sprite only)
//     . clear                 a key is one character; a colour is clear, #rrggbb or #rrggbbaa
//     k #1b1b1b
//     sprite coin             starts a sprite; the name is the rest of the line
//     scale 4                 layout units per pixel at native size (default 1)
//     border 3 3 3 3          nine-slice margins in pixels: left bottom right top (default none)
//     palette                 colours of this sprite only (may not redefine a shared key)
//     y #f4c430
//     |..yyyy..|              one row of pixels between bars, top row first; rows are equally wide
//
// Sprites are at most 256 pixels on a side. A malformed file is rejected whole, with a message
// naming the file and line; the other files still load.
class SpriteAtlas final : public WorldModule {
public:
    static constexpr int kMaxSide = 256;

    explicit SpriteAtlas(World& world) : world_(&world) {}

    // Parses one file's text; `file` names it in messages ("sprites/ui.sprite:12: ...").
    static bool Parse(std::string_view text, std::string_view file, std::vector<Sprite>& out,
                      std::string& error);

    // Adds the sprites of one file's text. Nothing is added when the text is malformed or names a
    // sprite that is already known.
    bool LoadText(std::string_view text, std::string_view file, std::string& error);
    // Adds every `.sprite` file of a folder, in file-name order. False with every problem listed
    // (one a line) when a file is malformed or the folder is missing; the good files stay loaded.
    bool LoadDirectory(const std::filesystem::path& folder, std::string& error);
    // Loads `sprites/` below the Assets root once; later calls report the first result again.
    bool EnsureLoaded(std::string& error);

    // A sprite by name (loading the assets folder's sprites the first time); nullptr if unknown.
    const Sprite* Find(std::string_view name);
    const std::map<std::string, Sprite, std::less<>>& Sprites() const { return sprites_; }

private:
    World* world_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    bool loadAttempted_ = false;
    bool loadOk_ = true;
    std::string loadError_;
};

}  // namespace Engine
