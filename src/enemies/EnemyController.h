#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "data/Tool.h"
#include "enemies/EnemyCustomization.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/math/Math.h"

namespace Engine {
class SkinnedMeshStandIn;
}
namespace Game::Scripts::Craft {
class ToolController;
}

namespace Game::Scripts::Character {

class CharacterController;
class TargetDetector;

// A zombie's mind: it wanders in smoothly turning random directions and, while the player is inside its
// detector, walks straight at the player at half strength. Its swing comes from the shared mining
// components; its look follows the skin index of its character data.
// Laid out by the line: a frame reads the header's line, where `character` ends it, and the fields from
// `currentDirection` to `seen_`, which fill the next.
class alignas(Engine::ObjectMemory::kLine) EnemyController : public Engine::Component {
public:
    Engine::Ref<CharacterController> character;
    // The movement input sent every frame.
    Engine::Vector2 currentDirection{};
    // The current wandering goal.
    Engine::Vector2 targetDirection{};
    // Length of the current wandering leg and the time spent in it, seconds.
    float dt = 0;
    float timer = 0;

private:
    // The player as `playerDetector` sees it, kept here by that detector while `watched_` names it,
    // so that a frame reads only this component's own memory for it.
    Engine::LifeHandle watched_;

public:
    Engine::Ref<TargetDetector> playerDetector;

private:
    Engine::Ref<Engine::Transform> seen_;
    TargetDetector* watchedDetector_ = nullptr;

public:
    Engine::Ref<Craft::ToolController> toolController;
    // Default weapon.
    const Craft::Tool* tool = nullptr;
    // The body renderer that receives the skin.
    Engine::Ref<Engine::SkinnedMeshStandIn> mesh;
    // Skins, indexed by the skin index of the character data.
    std::vector<EnemyCustomization> customs;

    // Puts on a skin template: its mesh, its bones found by name below this enemy, its material.
    // `mat` is not used.
    void UpdateMeshRenderer(Engine::SkinnedMeshStandIn* newMeshRenderer, const Engine::Material& mat);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;

    // Laid out by the line, so its memory comes by the line from the object memory, beside the
    // rest of its character's objects.
    static void* operator new(std::size_t size, std::align_val_t) { return Engine::ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        Engine::ObjectMemory::FreeLines(block, size);
    }

private:
    void SetSkin(int index);
    void ChangeDirection();
    // The detector's player, read from a detector this controller does not watch yet (and then
    // watching it).
    const Engine::Transform* WatchDetector();
};

}  // namespace Game::Scripts::Character
