/*
 * Copies a level's authored settings into a build of the world's shared navigation mesh, at start
 * or on request. It remembers the version that its build produced, so that on destruction it can
 * tell its own mesh from a later one.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshWorld.h"

namespace Engine {

bool NavMeshSurface::Build() {
    NavMeshBuildSettings s;
    s.groundMin = groundMin;
    s.groundMax = groundMax;
    s.groundHeight = groundHeight;
    s.cellSize = cellSize;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    // The default mask of -1 converts to all 32 bits set, which selects every layer.
    s.obstacleLayers.value = static_cast<std::uint32_t>(obstacleLayerMask);
    s.clampDistance = clampDistance;
    NavMeshWorld& nav = world().Module<NavMeshWorld>();
    if (!nav.Build(s)) return false;
    // Recorded after a successful build only; 0 therefore means this surface has built nothing to
    // clear.
    builtVersion_ = nav.version();
    return true;
}

void NavMeshSurface::VisitFields(FieldVisitor& v) {
    v("groundMin", groundMin)("groundMax", groundMax)("groundHeight", groundHeight)("cellSize", cellSize)(
        "agentRadius", agentRadius)("agentHeight", agentHeight)("agentMaxClimb", agentMaxClimb)(
        "obstacleLayerMask", obstacleLayerMask)("clampDistance", clampDistance)("buildOnStart", buildOnStart);
}

void NavMeshSurface::Start() {
    if (buildOnStart) Build();
}

void NavMeshSurface::OnDestroy() {
    // Only our own mesh: a level loaded since may have built its own.
    auto* nav = world().FindModule<NavMeshWorld>();
    if (nav && builtVersion_ != 0 && nav->version() == builtVersion_) nav->Clear();
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::NavMeshSurface, NavMeshSurface)
