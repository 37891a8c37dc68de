/*
 * Draws a frame by running the scene renderer and then the UI renderer into the bound framebuffer,
 * both using one texture atlas. Init connects them with two callbacks: one feeds the world's
 * sprites to the atlas, the other renders a camera view into its own texture for the UI. Both read
 * the world set by RenderFrame, and a frame counter decides which view targets are kept.
 */
#include "render/Renderer.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/SpriteAtlas.h"
#include "render/Framebuffer.h"
#include "render/SceneRenderer.h"
#include "render/UiRenderer.h"

namespace Render {

std::string DefaultFontFile() {
#ifdef BLOCKSTEAD_FONT_FILE
    if (std::filesystem::exists(BLOCKSTEAD_FONT_FILE)) return BLOCKSTEAD_FONT_FILE;
#endif
#ifdef BLOCKSTEAD_SYSTEM_FONT_FILE
    if (std::filesystem::exists(BLOCKSTEAD_SYSTEM_FONT_FILE)) return BLOCKSTEAD_SYSTEM_FONT_FILE;
#endif
    // The last resort is returned without checking that it exists; a missing file shows up when
    // the font is loaded.
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Renderer::Renderer() : scene_(std::make_unique<SceneRenderer>()), ui_(std::make_unique<UiRenderer>()) {}

// Defined here because the header only declares the renderers and Framebuffer, and unique_ptr
// needs the full types to delete them.
Renderer::~Renderer() = default;

// The atlas comes first since the other two are given it. The callbacks capture `this`, so the
// Renderer must stay at the same address, which the deleted copies ensure.
bool Renderer::Init(std::string& error, const std::string& fontFile) {
    if (!atlas_.Init(error)) return false;
    // Authored pixel art comes from the sprite files of the world being drawn.
    atlas_.SetSpriteSource([this](const std::string& name, PixelImage& out) {
        if (!world_) return false;
        const Engine::Sprite* sprite = world_->Module<Engine::SpriteAtlas>().Find(name);
        if (!sprite || sprite->width <= 0 || sprite->height <= 0) return false;
        out = PixelImage(sprite->width, sprite->height);
        // The pixel count must match the stated size exactly, or later reads by width and height
        // would run past the buffer.
        if (sprite->pixels.size() != out.rgba.size()) return false;
        out.rgba = sprite->pixels;
        return true;
    });
    if (!scene_->Init(atlas_, error)) return false;
    // Returns the texture showing this camera's picture, or 0 when there is none to show.
    ui_->SetViewSource([this](const Engine::CameraView& view, int width, int height) -> GLuint {
        const Engine::Camera* camera = view.camera.Get();
        if (!world_ || !camera || !camera->isActiveAndEnabled()) return 0;
        // Making a target binds it: the frame's own target is read first.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        // Targets are keyed by the view's address, so each view keeps its own picture from frame
        // to frame.
        ViewTarget& slot = views_[&view];
        slot.lastFrame = frame_;
        if (!slot.target || slot.target->width() != width || slot.target->height() != height) {
            slot.target = std::make_unique<Framebuffer>();
            // A new target holds no picture yet, so it is drawn even when the request count has
            // not changed.
            slot.drawn = false;
            std::string failure;
            if (!slot.target->Create(width, height, failure, true)) {
                Engine::Log::Warning("camera view not drawn: " + failure);
                // Without a target the next call tries again instead of returning an unusable
                // texture.
                slot.target.reset();
                glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
                return 0;
            }
        }
        // A camera drawn on request keeps its last picture until it is asked again.
        if (camera->renderOnRequest && slot.drawn && slot.drawnRequest == camera->renderRequests())
            return slot.target->colorTexture();
        slot.drawn = true;
        slot.drawnRequest = camera->renderRequests();
        slot.target->Bind();
        scene_->Render(*world_, width, height, stats_, camera);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return slot.target->colorTexture();
    });
    return ui_->Init(atlas_, fontFile.empty() ? DefaultFontFile() : fontFile, error);
}

// Goes to the same atlas setter that Init uses, so the order of this call and Init matters.
void Renderer::SetSpriteSource(TextureAtlas::Source source) {
    atlas_.SetSpriteSource(std::move(source));
}

void Renderer::RenderFrame(Engine::World& world, int width, int height) {
    // Set before any drawing because both callbacks read it. The pointer is kept after the frame,
    // so the world has to outlive any later use of the atlas source.
    world_ = &world;
    // Views used from here on are stamped with this number: in frame 7, a view last stamped 6
    // loses its target at the end.
    ++frame_;
    stats_.Reset();
    scene_->Render(world, width, height, stats_);
    ui_->Render(world, width, height, joystick_, stats_);
    // Views not drawn this frame (closed, destroyed) give their targets back.
    std::erase_if(views_, [this](const auto& entry) { return entry.second.lastFrame != frame_; });
}

}  // namespace Render
