#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "render/Gl.h"

namespace Render {

// A TrueType font drawn from signed-distance glyphs (stb_truetype): one small bitmap per glyph,
// made the first time it is needed, stays sharp at every size on any screen.
class Font {
public:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the glyph texture
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box at the base size, y down from the baseline
        float advance = 0;
        bool present = false;
    };
    // A glyph placed by Layout: a box in pixels (y up, origin at the text's top-left) and its uv.
    struct Placed {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
    };

    static constexpr int kTextureSize = 1024;
    static constexpr float kBaseSize = 40;  // pixel height the glyphs are made at
    static constexpr int kPadding = 6;

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False with a message when the file is missing or not a font; the UI then draws no text.
    bool Load(const std::string& file, std::string& error);
    bool loaded() const { return loaded_; }
    GLuint texture() const { return texture_; }
    // Distance-field units per pixel at the base size, for the shader's edge width.
    static float EdgeScale() { return 128.f / kPadding; }

    // Lays `text` (UTF-8, '\n' breaks lines) out at `pixelSize`; wraps at `maxWidth` when > 0.
    // Returns the size of the block.
    Engine::Vector2 Layout(std::string_view text, float pixelSize, float maxWidth, std::vector<Placed>& out,
                           std::vector<float>* lineWidths = nullptr, std::vector<int>* glyphLine = nullptr);
    Engine::Vector2 Measure(std::string_view text, float pixelSize, float maxWidth = 0);

private:
    const Glyph& GlyphOf(std::uint32_t codepoint);
    bool Pack(int w, int h, int& x, int& y);

    std::vector<unsigned char> data_;
    std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
    std::vector<std::uint32_t> codepoints_;
    std::vector<std::pair<std::size_t, std::size_t>> lines_;
    std::vector<Placed> measureScratch_;
    GLuint texture_ = 0;
    float scale_ = 1;
    float ascent_ = 0, lineGap_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool loaded_ = false;
};

// The next code point of UTF-8 text; malformed bytes read as U+FFFD one at a time.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& i);

}  // namespace Render
