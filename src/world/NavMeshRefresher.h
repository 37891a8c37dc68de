#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class NavMeshSurface;
}
namespace Harrowmede::Infrastructure {
class LevelEvents;
}

namespace Game::Scripts::InteractiveObjects {

// Keeps the level's walkable ground in step with its buildings: a finished site can take a hedge
// away or put a house down, so each completion (restored ones at load included) asks for one fresh
// mesh at the end of the frame, however many completed in it.
class NavMeshRefresher : public Engine::Component {
public:
    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    // Authored; the surface on the same object when left empty.
    Engine::Ref<Engine::NavMeshSurface> surface;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    bool stale_ = false;
};

}  // namespace Game::Scripts::InteractiveObjects
