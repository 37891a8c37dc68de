#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"
#include "render/Font.h"
#include "render/Gl.h"
#include "render/RenderStats.h"
#include "render/Shader.h"

namespace Engine {
class World;
class ScreenJoystick;
class Image;
class Text;
class CameraView;
struct UIDrawItem;
}  // namespace Engine

namespace Render {

class TextureAtlas;

// Draws screen-space UI: the world's UI model, the floating joystick and anything queued with
// the primitives below. Coordinates are screen pixels, origin at the bottom-left. Sprites come
// from the texture atlas and text from the font; all of it goes out in one batched draw.
class UiRenderer {
public:
    enum class Align { Left, Center, Right };

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(TextureAtlas& atlas, const std::string& fontFile, std::string& error);
    void Render(Engine::World& world, int width, int height, const Engine::ScreenJoystick* joystick,
                RenderStats& stats);

    // Primitives, drawn (in the order queued) at the next Render or Flush.
    void Rect(float x, float y, float w, float h, Engine::Color color, float radius = 0, float border = 0);
    void Sprite(float x, float y, float w, float h, const std::string& sprite, Engine::Color color);
    // Text whose top-left (Align::Left) / top-centre / top-right corner is at (x, y).
    void Text(std::string_view text, float x, float y, float size, Engine::Color color,
              Align align = Align::Left, float outline = 0, float maxWidth = 0);
    void Flush(int width, int height, RenderStats& stats);
    // Draws a camera view's picture at the given pixel size and returns its texture (0: nothing to
    // show). It may draw into a framebuffer of its own but must leave the current one bound.
    using ViewSource = std::function<GLuint(const Engine::CameraView& view, int width, int height)>;
    void SetViewSource(ViewSource source) { viewSource_ = std::move(source); }

    Font& font() { return font_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float mode;
        float s0, s1, s2, s3;
    };
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Engine::Color c,
              float mode, float s0 = 0, float s1 = 0, float s2 = 0, float s3 = 0);
    void DrawJoystick(const Engine::ScreenJoystick& joystick, Engine::World& world);
    void DrawImage(const Engine::Image& image, const Engine::UIDrawItem& item, Engine::World& world);
    void DrawText(const Engine::Text& text, const Engine::UIDrawItem& item);
    // A label's glyphs as the font placed them, relative to the block's top-left: laid out again
    // only when the label's text, its pixel size or the width it wraps at changed, not every frame.
    struct TextLayout {
        std::string text;
        float size = 0, width = 0;
        Engine::Vector2 block;
        std::vector<Font::Placed> glyphs;
        std::vector<float> lineWidths;
        std::vector<int> glyphLines;
        std::uint64_t drawnAt = 0;
        bool valid = false;
    };
    const TextLayout& LayoutOf(const Engine::Text& text, float size, float width);
    void DrawView(const Engine::CameraView& view, const Engine::UIDrawItem& item, int width, int height,
                  RenderStats& stats);
    ViewSource viewSource_;
    GLuint texture_ = 0;  // drawn from instead of the atlas by the next Flush

    TextureAtlas* atlas_ = nullptr;
    Font font_;
    Shader shader_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Font::Placed> glyphs_;
    // By label. A label gone (or one whose address came back as another) is simply laid out again
    // by what it shows; layouts not drawn for a while are dropped.
    std::unordered_map<const Engine::Text*, TextLayout> textLayouts_;
    std::uint64_t frame_ = 0;
    std::vector<float> lineWidths_;
    std::vector<int> glyphLines_;
};

}  // namespace Render
