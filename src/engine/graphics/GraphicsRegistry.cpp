#include "engine/graphics/GraphicsRegistry.h"

#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/RigRenderer.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/TrailRenderer.h"

namespace Engine {

void GraphicsRegistry::EndOfTick() {
    if (visualsEnabled_) UpdateVisuals(world_->deltaTime());
}

void GraphicsRegistry::UpdateVisuals(float dt) {
    // Poses first: trails hang on the bones, and the cameras follow the posed characters.
    for (RigRenderer* r : rigs_) r->UpdatePose(dt);
    for (TrailRenderer* t : trails_) t->Sample(dt);
    for (ParticleBurst* p : particles_) p->Simulate(dt);
    for (StateDrivenCamera* c : cameraRigs_) c->UpdateRig(dt);
}

}  // namespace Engine
