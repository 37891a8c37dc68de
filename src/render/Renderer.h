#pragma once

#include <map>
#include <memory>
#include <string>

#include "render/RenderStats.h"
#include "render/TextureAtlas.h"

namespace Engine {
class World;
class ScreenJoystick;
}  // namespace Engine

namespace Render {

class SceneRenderer;
class UiRenderer;
class Framebuffer;

// Draws a whole frame of a world: the 3D scene, then the UI model and the joystick on top.
// Needs a current OpenGL ES 3.0 context for its whole life.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // `fontFile` empty: the build's copy of DejaVu Sans, else the system's.
    bool Init(std::string& error, const std::string& fontFile = {});
    // Authored pixel art, asked for by name before the built-in textures.
    void SetSpriteSource(TextureAtlas::Source source);
    // The stick to draw while a finger holds it (nullptr: none).
    void SetJoystick(const Engine::ScreenJoystick* joystick) { joystick_ = joystick; }

    // Draws into the bound framebuffer, which is width x height pixels.
    void RenderFrame(Engine::World& world, int width, int height);
    const RenderStats& stats() const { return stats_; }
    TextureAtlas& atlas() { return atlas_; }
    UiRenderer& ui() { return *ui_; }

private:
    TextureAtlas atlas_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    const Engine::ScreenJoystick* joystick_ = nullptr;
    Engine::World* world_ = nullptr;  // the world last drawn, whose sprites the atlas reads
    RenderStats stats_;
    // One picture target per camera view drawn, kept while the view is drawn frame after frame.
    struct ViewTarget {
        std::unique_ptr<Framebuffer> target;
        std::int64_t lastFrame = 0;
        unsigned drawnRequest = 0;  // the camera's request count at the last picture
        bool drawn = false;
    };
    std::map<const void*, ViewTarget> views_;
    std::int64_t frame_ = 0;
};

// The font file the renderer uses when none is given: the build's copy, else the system's.
std::string DefaultFontFile();

}  // namespace Render
