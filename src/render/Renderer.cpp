#include "render/Renderer.h"

#include <filesystem>

#include "engine/core/World.h"
#include "engine/ui/SpriteAtlas.h"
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
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Renderer::Renderer() : scene_(std::make_unique<SceneRenderer>()), ui_(std::make_unique<UiRenderer>()) {}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error, const std::string& fontFile) {
    if (!atlas_.Init(error)) return false;
    // Authored pixel art comes from the sprite files of the world being drawn.
    atlas_.SetSpriteSource([this](const std::string& name, PixelImage& out) {
        if (!world_) return false;
        const Engine::Sprite* sprite = world_->Module<Engine::SpriteAtlas>().Find(name);
        if (!sprite || sprite->width <= 0 || sprite->height <= 0) return false;
        out = PixelImage(sprite->width, sprite->height);
        if (sprite->pixels.size() != out.rgba.size()) return false;
        out.rgba = sprite->pixels;
        return true;
    });
    if (!scene_->Init(atlas_, error)) return false;
    return ui_->Init(atlas_, fontFile.empty() ? DefaultFontFile() : fontFile, error);
}

void Renderer::SetSpriteSource(TextureAtlas::Source source) {
    atlas_.SetSpriteSource(std::move(source));
}

void Renderer::RenderFrame(Engine::World& world, int width, int height) {
    world_ = &world;
    stats_.Reset();
    scene_->Render(world, width, height, stats_);
    ui_->Render(world, width, height, joystick_, stats_);
}

}  // namespace Render
