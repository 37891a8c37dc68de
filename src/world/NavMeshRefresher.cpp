#include "world/NavMeshRefresher.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/di/Container.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/LevelEvents.h"

namespace Game::Scripts::InteractiveObjects {

void NavMeshRefresher::VisitFields(Engine::FieldVisitor& v) {
    v("surface", surface);
}

void NavMeshRefresher::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
}

void NavMeshRefresher::Awake() {
    // Listening from Awake, before any Start: a site restored complete from the save says so in its
    // own Start, which may come before ours, and the surface built its mesh with that site closed.
    if (_levelEvents) _levelEvents->OnBuildingComplete().Subscribe([this](Building) { stale_ = true; }).AddTo(*this);
}

void NavMeshRefresher::Start() {
    if (!surface) surface = GetComponent<Engine::NavMeshSurface>();
}

void NavMeshRefresher::LateUpdate() {
    if (!stale_) return;
    stale_ = false;
    if (Engine::NavMeshSurface* s = surface.Get()) s->Build();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::NavMeshRefresher, NavMeshRefresher)
