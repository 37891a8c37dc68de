/*
 * Collects UI as textured quads on the CPU and sends them to GL in batches. Render walks the UI
 * module's draw list, and DrawImage, DrawText and the public primitives all end in Quad, which
 * appends to vertices_ and indices_; Flush uploads both, draws and empties them. Depth testing is
 * off, so the order of queueing is the order of painting. A camera view splits the batch, because
 * its picture replaces the atlas through texture_ for one Flush. Init must succeed before anything
 * is drawn.
 */
#include "render/UiRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "render/Shaders.h"
#include "render/TextureAtlas.h"
#include "engine/math/Math.h"

namespace Render {
namespace {

// Frames a label's layout is kept while it is not drawn (a screen faded out, a closed panel).
constexpr std::uint64_t kKeepUndrawnFrames = 600;

// Compares without any tolerance, so a small change in a label's size or width is enough for
// LayoutOf to lay it out again.
bool Same(float a, float b) {
    return Engine::Mathf::Bits(a) == Engine::Mathf::Bits(b);
}

}  // namespace

// The buffer names need no check, as glDeleteBuffers ignores zeros.
UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    GLuint buffers[] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
}

// Keeps a pointer to the atlas, which must therefore outlive this renderer. A shader that does not
// build fails Init, while a font that does not load only costs the text: Text and DrawText return
// early when the font is not loaded.
bool UiRenderer::Init(TextureAtlas& atlas, const std::string& fontFile, std::string& error) {
    atlas_ = &atlas;
    if (!shader_.Build(Shaders::UiVs, Shaders::UiFs, error)) return false;
    std::string fontError;
    // Kept layouts hold glyph positions and texture coordinates from the font, so they cannot
    // outlast a new load.
    textLayouts_.clear();
    if (!font_.Load(fontFile, fontError)) Engine::Log::Warning("UI text is off: " + fontError);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Each glVertexAttribPointer call below records the buffer bound at that moment, so vbo_ has
    // to be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A Vertex is 13 floats, 52 bytes. The attributes start at bytes 0 (position), 8 (texture
    // coordinates), 16 (colour), 32 (mode) and 36 (the four parameters), so a change to the struct
    // has to be matched here and in Quad.
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, s0)));
    glGenBuffers(1, &ibo_);
    // The vertex array object remembers its index buffer, so this bind happens while vao_ is still
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    // Room for 1024 quads, at four vertices and six indices each, before the vectors have to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    return true;
}

// Appends four corners and two triangles that share the diagonal from (x0, y0) to (x1, y1). With 8
// vertices queued, base is 8 and the indices are 8, 9, 10 and 8, 10, 11. Callers pass mode 0 for
// pictures, 1 for glyphs and 2 for shapes. Flush counts quads as indices divided by six, so
// nothing else may append to indices_.
void UiRenderer::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      Engine::Color c, float mode, float s0, float s1, float s2, float s3) {
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({x0, y0, u0, v0, c.r, c.g, c.b, c.a, mode, s0, s1, s2, s3});
    vertices_.push_back({x1, y0, u1, v0, c.r, c.g, c.b, c.a, mode, s0, s1, s2, s3});
    vertices_.push_back({x1, y1, u1, v1, c.r, c.g, c.b, c.a, mode, s0, s1, s2, s3});
    vertices_.push_back({x0, y1, u0, v1, c.r, c.g, c.b, c.a, mode, s0, s1, s2, s3});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The texture coordinates carry the offset from the centre instead of an atlas position, and the
// parameters carry the half size, radius and border. The radius is capped at the shorter half
// side: a 100 by 40 rectangle allows at most 20, and a square with a radius of half its side is a
// circle.
void UiRenderer::Rect(float x, float y, float w, float h, Engine::Color color, float radius, float border) {
    if (w <= 0 || h <= 0 || color.a <= 0) return;
    float hw = w * 0.5f, hh = h * 0.5f;
    radius = std::min(radius, std::min(hw, hh));
    Quad(x, y, x + w, y + h, -hw, -hh, hw, hh, color, 2, hw, hh, radius, border);
}

void UiRenderer::Sprite(float x, float y, float w, float h, const std::string& sprite, Engine::Color color) {
    if (w <= 0 || h <= 0 || color.a <= 0) return;
    const AtlasRect& r = atlas_->Get(sprite);
    // Images are stored top row first: the quad's top edge takes v0.
    Quad(x, y, x + w, y + h, r.u0, r.v0 + r.dv, r.u0 + r.du, r.v0, color, 0);
}

void UiRenderer::Text(std::string_view text, float x, float y, float size, Engine::Color color, Align align,
                      float outline, float maxWidth) {
    if (!font_.loaded() || text.empty() || color.a <= 0 || size <= 0) return;
    font_.Layout(text, size, maxWidth, glyphs_, &lineWidths_, &glyphLines_);
    float block = 0;
    for (float w : lineWidths_) block = std::max(block, w);
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        const auto& g = glyphs_[i];
        float lineWidth = lineWidths_[static_cast<std::size_t>(glyphLines_[i])];
        float dx = align == Align::Left ? 0 : align == Align::Center ? -lineWidth * 0.5f : -lineWidth;
        Quad(x + dx + g.x0, y + g.y0, x + dx + g.x1, y + g.y1, g.u0, g.v0, g.u1, g.v1, color, 1, outline);
    }
    (void)block;
}

// Queues a faint backdrop disc, then the ring, then the knob, so each lies over the one before.
// Nothing is drawn unless the stick is held.
void UiRenderer::DrawJoystick(const Engine::ScreenJoystick& joystick, Engine::World& world) {
    if (!joystick.held()) return;
    Engine::Vector2 o = joystick.origin(), k = joystick.knob();
    float r = joystick.radius();
    Rect(o.x - r, o.y - r, 2 * r, 2 * r, {0.1f, 0.12f, 0.2f, 0.28f}, r);
    // The UI's own pixel-art stick when the sprite files have one; drawn circles otherwise.
    auto& sprites = world.Module<Engine::SpriteAtlas>();
    // Both sprites are required, since a name the atlas cannot find would be drawn as a plain
    // white square.
    if (sprites.Find("joystick_ring") && sprites.Find("joystick_knob")) {
        Sprite(o.x - r, o.y - r, 2 * r, 2 * r, "joystick_ring", {1, 1, 1, 0.75f});
        float kr = r * 0.5f;
        Sprite(k.x - kr, k.y - kr, 2 * kr, 2 * kr, "joystick_knob", {1, 1, 1, 0.9f});
        return;
    }
    // The border is a twentieth of the radius but at least 2 pixels: a radius of 60 gives 3, and
    // 30 gives 2 rather than 1.5.
    Rect(o.x - r, o.y - r, 2 * r, 2 * r, {1, 1, 1, 0.7f}, r, std::max(2.f, r * 0.05f));
    float kr = r * 0.45f;
    Rect(k.x - kr, k.y - kr, 2 * kr, 2 * kr, {1, 1, 1, 0.85f}, kr);
}

// Draws everything queued in one call and empties the queue. It sets the viewport, blending,
// program and textures afresh each time, so it does not depend on what other drawing, such as a
// view source, left behind.
void UiRenderer::Flush(int width, int height, RenderStats& stats) {
    if (indices_.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // UI quads wind either way
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque target keeps it opaque: a source
    // alpha of 0.5 over 1 gives 0.5 + 0.5 * 1 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.Use();
    glUniform2f(shader_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_ : atlas_->texture());
    glUniform1i(shader_.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_.texture());
    glUniform1i(shader_.Uniform("uFont"), 1);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.uiQuads += static_cast<int>(indices_.size() / 6);
    glBindVertexArray(0);
    // Unit 0 is made active again so that later binds, such as the atlas's when it adds an image,
    // do not replace the font on unit 1.
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    // Clearing keeps the vectors' capacity, so later frames can queue without allocating.
    vertices_.clear();
    indices_.clear();
}

// An image without a sprite name is a plain rectangle in the item's colour. Otherwise the atlas
// supplies the texels, and the SpriteAtlas entry supplies the borders and scale for slicing.
void UiRenderer::DrawImage(const Engine::Image& image, const Engine::UIDrawItem& item, Engine::World& world) {
    const Engine::Rect& r = item.rect;
    if (image.sprite().empty()) {
        Rect(r.x, r.y, r.width, r.height, item.color);
        return;
    }
    const Engine::Sprite* sprite = world.Module<Engine::SpriteAtlas>().Find(image.sprite());
    const AtlasRect& tex = atlas_->Get(image.sprite());
    float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    if (image.preserveAspect() && tex.width > 0 && tex.height > 0 && r.width > 0 && r.height > 0) {
        // Fits to the full width first and falls back to the full height. A 32 by 16 image has
        // aspect 2: in a 100 by 100 rectangle it becomes 100 by 50 with 25 pixels free above and
        // below, and in 100 by 20 it becomes 40 by 20.
        float aspect = static_cast<float>(tex.width) / static_cast<float>(tex.height);
        float w = r.width, h = r.width / aspect;
        if (h > r.height) {
            h = r.height;
            w = h * aspect;
        }
        x0 = r.x + (r.width - w) * 0.5f;
        y0 = r.y + (r.height - h) * 0.5f;
        x1 = x0 + w;
        y1 = y0 + h;
    }
    // Atlas rows run from the top: the quad's top edge takes the smaller v.
    const float u0 = tex.u0, u1 = tex.u0 + tex.du, vTop = tex.v0, vBottom = tex.v0 + tex.dv;
    // Slicing needs a SpriteAtlas entry with at least one border; without them the image is
    // stretched as a single quad.
    const bool sliced =
        image.imageType() == Engine::ImageType::Sliced && sprite &&
        (sprite->border.left || sprite->border.right || sprite->border.top || sprite->border.bottom);
    if (!sliced) {
        Quad(x0, y0, x1, y1, u0, vBottom, u1, vTop, item.color, 0);
        return;
    }
    // Nine-slice: corners keep their size (in layout units, scaled to the screen), edges stretch one way.
    const auto& b = sprite->border;
    // A border of 4 with a sprite scale of 2 and an item scale of 3 covers 24 screen pixels.
    const float px = sprite->scale * item.scale.x, py = sprite->scale * item.scale.y;
    float l = b.left * px, rr = b.right * px, bt = b.bottom * py, tp = b.top * py;
    // A rectangle smaller than its borders squeezes them evenly.
    if (l + rr > r.width && l + rr > 0) {
        // With a width of 30 and both borders at 20, k is 0.75: each border shrinks to 15 and no
        // middle column is left.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (bt + tp > r.height && bt + tp > 0) {
        float k = r.height / (bt + tp);
        bt *= k;
        tp *= k;
    }
    const float xs[4] = {x0, x0 + l, x1 - rr, x1};
    const float ys[4] = {y0, y0 + bt, y1 - tp, y1};
    const float w = static_cast<float>(sprite->width), h = static_cast<float>(sprite->height);
    // Texture cuts come from the unsqueezed borders as fractions of the sprite, so a squeezed
    // corner still shows its whole artwork, only smaller. The v values fall from vBottom to vTop
    // while ys rises.
    const float us[4] = {u0, u0 + tex.du * b.left / w, u1 - tex.du * b.right / w, u1};
    const float vs[4] = {vBottom, vBottom - tex.dv * b.bottom / h, vTop + tex.dv * b.top / h, vTop};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns and rows without any extent, from a zero border or a squeezed middle, add no
            // quad.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], item.color, 0);
        }
}

// Places a label's kept layout inside its rectangle: the row of the anchor sets the top of the
// whole block, and the column shifts each line by its own width.
void UiRenderer::DrawText(const Engine::Text& text, const Engine::UIDrawItem& item) {
    if (text.text().empty() || !font_.loaded()) return;
    const Engine::Rect& r = item.rect;
    const float size = static_cast<float>(text.fontSize()) * item.scale.y;
    const TextLayout& layout = LayoutOf(text, size, r.width);
    const Engine::Vector2 block = layout.block;
    const std::vector<Font::Placed>& glyphs = layout.glyphs;
    using A = Engine::TextAnchor;
    const A a = text.alignment();
    const int column = (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft)         ? 0
                       : (a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter) ? 1
                                                                                              : 2;
    const int row = (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight)      ? 0
                    : (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) ? 1
                                                                                          : 2;
    // Block top in screen pixels (y up).
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block.y) * 0.5f : r.y + block.y;
    auto glyphsAt = [&](float dx, float dy, Engine::Color color) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const auto& g = glyphs[i];
            float lineWidth = layout.lineWidths[static_cast<std::size_t>(layout.glyphLines[i])];
            float left = dx + (column == 0   ? r.x
                               : column == 1 ? r.x + (r.width - lineWidth) * 0.5f
                                             : r.x + r.width - lineWidth);
            Quad(left + g.x0, top + dy + g.y0, left + g.x1, top + dy + g.y1, g.u0, g.v0, g.u1, g.v1, color, 1);
        }
    };
    // The shadow is queued before the glyphs so that it lies beneath them. Its alpha is multiplied
    // by the label's, so both fade together: 0.5 on a label at 0.4 gives 0.2.
    Engine::Color shadow = text.shadowColor();
    shadow.a *= item.color.a;
    if (shadow.a > 0.f)
        glyphsAt(text.shadowOffset().x * item.scale.x, text.shadowOffset().y * item.scale.y, shadow);
    glyphsAt(0, 0, item.color);
}

// The label's address only finds the entry; the stored text, size and width decide whether it
// still holds. The reference points into textLayouts_ and is good until that entry is erased,
// which happens in Render's sweep or in Init.
const UiRenderer::TextLayout& UiRenderer::LayoutOf(const Engine::Text& text, float size, float width) {
    TextLayout& layout = textLayouts_[&text];
    if (!layout.valid || !Same(layout.size, size) || !Same(layout.width, width) || layout.text != text.text()) {
        layout.text = text.text();
        layout.size = size;
        layout.width = width;
        layout.block = font_.Layout(layout.text, size, width, layout.glyphs, &layout.lineWidths, &layout.glyphLines);
        layout.valid = true;
    }
    // Stamped on reuse as well as on a new layout, because the sweep in Render goes by this frame
    // number.
    layout.drawnAt = frame_;
    return layout;
}

void UiRenderer::DrawView(const Engine::CameraView& view, const Engine::UIDrawItem& item, int width, int height,
                          RenderStats& stats) {
    if (!viewSource_) return;
    const Engine::Rect& r = item.rect;
    // Rounds to the nearest pixel, so 99.6 asks for 100, and limits the request to 2048 a side. A
    // larger rectangle still gets filled, with the picture stretched over it.
    const int w = std::clamp(static_cast<int>(r.width + 0.5f), 0, 2048);
    const int h = std::clamp(static_cast<int>(r.height + 0.5f), 0, 2048);
    if (w <= 0 || h <= 0) return;
    // What is queued goes out first: it lies under the view, and the view's picture needs the GPU.
    Flush(width, height, stats);
    const GLuint picture = viewSource_(view, w, h);
    if (!picture) return;
    // The picture's rows start at the bottom, like the screen's.
    Quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, item.color, 0);
    // Only the view's quad is in the queue now, so this Flush samples the picture for it alone;
    // resetting texture_ returns later quads to the atlas.
    texture_ = picture;
    Flush(width, height, stats);
    texture_ = 0;
}

// Draws one frame of UI. Primitives queued beforehand are already in the batch and so lie under
// the world's UI, while the joystick is queued last and lies on top. Without a UI module, those
// two are still drawn.
void UiRenderer::Render(Engine::World& world, int width, int height, const Engine::ScreenJoystick* joystick,
                        RenderStats& stats) {
    ++frame_;
    // The sweep runs once every 600 frames, so a layout can stay longer than that: one last drawn
    // at frame 10 is 590 frames old at frame 600 and stays, then goes at frame 1200. Labels are
    // not dereferenced here, so ones already destroyed do no harm.
    if (frame_ % kKeepUndrawnFrames == 0)
        std::erase_if(textLayouts_, [&](const auto& entry) { return frame_ - entry.second.drawnAt >= kKeepUndrawnFrames; });
    if (auto* ui = world.FindModule<Engine::UIModule>()) {
        for (const Engine::UIDrawItem& item : ui->BuildDrawList()) {
            // Items that are almost fully transparent are skipped before any layout or camera
            // picture is made for them.
            if (item.color.a <= 0.001f || !item.graphic) continue;
            if (const auto* image = Engine::ComponentCast<const Engine::Image>(item.graphic))
                DrawImage(*image, item, world);
            else if (const auto* text = Engine::ComponentCast<const Engine::Text>(item.graphic))
                DrawText(*text, item);
            else if (const auto* view = Engine::ComponentCast<const Engine::CameraView>(item.graphic))
                DrawView(*view, item, width, height, stats);
        }
    }
    if (joystick) DrawJoystick(*joystick, world);
    Flush(width, height, stats);
}

}  // namespace Render
