/*
 * Loads a TrueType file with stb_truetype, turns glyphs into distance fields packed in one OpenGL
 * texture, and lays out text as quads that point into it. Load must succeed first; until then
 * Layout places nothing. Layout decodes UTF-8, breaks lines and places quads, while GlyphOf draws
 * a character into the texture on first use and caches it. Metrics are kept at kBaseSize and
 * scaled on request, so one glyph image serves all sizes. Loading and drawing glyphs need a
 * current OpenGL context.
 */
#include "render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Render {

// i must be inside s, and it moves on by at least one byte, so decoding loops end. A sequence cut
// short by the end of the text, or a wrong follow-up byte, yields 0xFFFD and skips one byte. C3 A9
// gives 3, then 3 << 6 | 0x29 = 0xE9.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    if (extra == 0) {
        ++i;
        return c;
    }
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = byte(i + static_cast<std::size_t>(k));
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

Font::~Font() {
    if (texture_) glDeleteTextures(1, &texture_);
}

bool Font::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "no font at " + file + " (install fonts-dejavu-core: scripts/install-deps)";
        return false;
    }
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // stbtt_fontinfo lives in this byte buffer and keeps a pointer into data_, so data_ must stay
    // unchanged while the font is in use.
    info_.resize(sizeof(stbtt_fontinfo));
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    if (data_.empty() || !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
        error = file + " is not a TrueType font";
        data_.clear();
        return false;
    }
    scale_ = stbtt_ScaleForPixelHeight(info, kBaseSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * scale_;
    lineGap_ = static_cast<float>(ascent - descent + gap) * scale_;

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, kTextureSize, kTextureSize);
    // New texture storage has undefined contents; zeroing it stops linear filtering from picking
    // up stray values in the gaps between glyphs.
    std::vector<unsigned char> zero(static_cast<std::size_t>(kTextureSize * kTextureSize), 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, kTextureSize, GL_RED, GL_UNSIGNED_BYTE,
                    zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    loaded_ = true;
    return true;
}

// Fills the texture in rows from left to right with a one-pixel gap, and starts each new row below
// the tallest glyph of the last. Space is never given back.
bool Font::Pack(int w, int h, int& x, int& y) {
    if (shelfX_ + w + 1 > kTextureSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kTextureSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Font::Glyph& Font::GlyphOf(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    int index = stbtt_FindGlyphIndex(info, static_cast<int>(cp));
    // Exempting '?' stops the recursion: a font without it would otherwise ask for '?' for ever.
    if (index == 0 && cp != 0xFFFD && cp != '?') {
        // Not in the font: show a question mark rather than nothing.
        return glyphs_[cp] = GlyphOf('?');
    }
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(info, index, &advance, &lsb);
    g.advance = static_cast<float>(advance) * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf =
        stbtt_GetGlyphSDF(info, scale_, index, kPadding, 128, EdgeScale(), &w, &h, &xoff, &yoff);
    int x = 0, y = 0;
    // A glyph with no image, such as a space, or with no room left is still cached with its
    // advance, so the pen moves on but nothing is drawn.
    if (sdf && Pack(w, h, x, y)) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, sdf);
        const float s = 1.f / kTextureSize;
        g.u0 = x * s;
        g.v0 = y * s;
        g.u1 = (x + w) * s;
        g.v1 = (y + h) * s;
        g.x0 = static_cast<float>(xoff);
        g.y0 = static_cast<float>(yoff);
        g.x1 = static_cast<float>(xoff + w);
        g.y1 = static_cast<float>(yoff + h);
        g.present = true;
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return glyphs_[cp] = g;
}

Engine::Vector2 Font::Layout(std::string_view text, float size, float maxWidth, std::vector<Placed>& out,
                             std::vector<float>* lineWidths, std::vector<int>* glyphLine) {
    out.clear();
    if (lineWidths) lineWidths->clear();
    if (glyphLine) glyphLine->clear();
    if (!loaded_) return {};
    const float k = size / kBaseSize;
    const float lineHeight = lineGap_ * k;
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());

    // Scratch kept between calls: laying out the same labels every frame allocates nothing.
    std::vector<std::uint32_t>& cps = codepoints_;
    cps.clear();
    for (std::size_t i = 0; i < text.size();) cps.push_back(NextCodepoint(text, i));
    auto advance = [&](std::size_t i) {
        float a = GlyphOf(cps[i]).advance * k;
        if (i + 1 < cps.size() && cps[i + 1] != '\n')
            a += static_cast<float>(stbtt_GetCodepointKernAdvance(info, static_cast<int>(cps[i]),
                                                                  static_cast<int>(cps[i + 1]))) *
                 scale_ * k;
        return a;
    };

    // Line breaks: at '\n', and at the last space before a word that would pass maxWidth.
    auto& lines = lines_;  // [begin, end) into cps
    lines.clear();
    std::size_t begin = 0;
    // The <= gives empty text one empty line, and text ending in '\n' a last empty one.
    while (begin <= cps.size()) {
        float x = 0;
        std::size_t end = begin, lastSpace = SIZE_MAX;
        bool broke = false;
        for (; end < cps.size() && cps[end] != '\n'; ++end) {
            if (cps[end] == ' ') lastSpace = end;
            float a = advance(end);
            // With advances of 10 and maxWidth 40, "ab cd" reaches 50 at d and breaks at index 2:
            // lines [0, 2) and [3, 5), with the space in neither. A word with no earlier space on
            // its line runs past maxWidth; 0 or less turns wrapping off.
            if (maxWidth > 0 && cps[end] != ' ' && x + a > maxWidth && lastSpace != SIZE_MAX) {
                lines.push_back({begin, lastSpace});
                begin = lastSpace + 1;
                broke = true;
                break;
            }
            x += a;
        }
        if (broke) continue;
        lines.push_back({begin, end});
        begin = end + 1;
    }

    float widest = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        float penX = 0;
        float baseline = -(ascent_ * k) - static_cast<float>(line) * lineHeight;
        for (std::size_t i = lines[line].first; i < lines[line].second; ++i) {
            const Glyph& g = GlyphOf(cps[i]);
            if (g.present && cps[i] != ' ') {
                // Glyph boxes measure y downwards and the output upwards, so y0 and y1 swap, and v
                // with them: y0 = -20 and y1 = 4 put the bottom 4k below the baseline and the top
                // 20k above it.
                out.push_back({penX + g.x0 * k, baseline - g.y1 * k, penX + g.x1 * k, baseline - g.y0 * k,
                               g.u0, g.v1, g.u1, g.v0});
                if (glyphLine) glyphLine->push_back(static_cast<int>(line));
            }
            penX += advance(i);
        }
        widest = std::max(widest, penX);
        if (lineWidths) lineWidths->push_back(penX);
    }
    return {widest, static_cast<float>(lines.size()) * lineHeight};
}

// Runs the full layout into a scratch buffer, so measuring also adds new glyphs to the texture.
Engine::Vector2 Font::Measure(std::string_view text, float size, float maxWidth) {
    return Layout(text, size, maxWidth, measureScratch_);
}

}  // namespace Render
