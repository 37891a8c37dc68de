#include "engine/graphics/GraphicsRegistry.h"

#include <algorithm>

#include "engine/graphics/ParticleBurst.h"
#include "engine/graphics/RigRenderer.h"
#include "engine/graphics/StateDrivenCamera.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/graphics/TransformPrefetch.h"

namespace Engine {

void GraphicsRegistry::FlushLeavingMeshes() const {
    // What removing each in turn (the last place it stands, order kept) gives, as a mesh stands in
    // the list once at most: found from the end, then the tail closed up once.
    std::vector<MeshRenderer*>& leaving = leavingMeshes_;
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    auto isLeaving = [&](MeshRenderer* m) { return std::binary_search(leaving.begin(), leaving.end(), m); };
    std::size_t found = 0;
    std::size_t from = meshes_.size();
    for (std::size_t i = meshes_.size(); i > 0 && found < leaving.size(); --i)
        if (isLeaving(meshes_[i - 1])) {
            ++found;
            from = i - 1;
        }
    std::size_t kept = from;
    for (std::size_t i = from; i < meshes_.size(); ++i)
        if (!isLeaving(meshes_[i])) meshes_[kept++] = meshes_[i];
    meshes_.resize(kept);
    leaving.clear();
}

void GraphicsRegistry::StartSimulating(ParticleBurst* burst) {
    if (burst->simulating_) return;
    burst->simulating_ = true;
    simulating_.push_back(burst);
}

void GraphicsRegistry::StopSimulating(ParticleBurst* burst) {
    if (!burst->simulating_) return;
    burst->simulating_ = false;
    auto it = std::find(simulating_.begin(), simulating_.end(), burst);
    if (it != simulating_.end()) {
        *it = simulating_.back();
        simulating_.pop_back();
    }
}

void GraphicsRegistry::EndOfTick() {
    if (visualsEnabled_) UpdateVisuals(world_->deltaTime());
}

void GraphicsRegistry::UpdateVisuals(float dt) {
    // Poses first: trails hang on the bones, and the cameras follow the posed characters.
    RigRenderer::UpdateAll(rigs_, dt);
    TrailRenderer::SampleAll(trails_, dt);
    // Each burst moves only its own particles, so the order they are moved in changes nothing.
    // A crowd's bursts and their particles lie apart: the bursts a few places on, then their
    // particles, are asked for while this one moves (hints only).
    constexpr std::size_t kBurstAhead = 8, kParticlesAhead = 4;
    for (std::size_t i = 0; i < simulating_.size();) {
        // Moving reads none of the component's first lines: from its settings on to its end.
        if (i + kBurstAhead < simulating_.size()) {
            const ParticleBurst* ahead = simulating_[i + kBurstAhead];
            const char* from = reinterpret_cast<const char*>(&ahead->gravity);
            PrefetchBlock(from, static_cast<std::size_t>(reinterpret_cast<const char*>(ahead + 1) - from));
        }
        if (i + kParticlesAhead < simulating_.size()) {
            const auto& live = simulating_[i + kParticlesAhead]->particles_;
            if (!live.empty())
                PrefetchBlock(live.data(), std::min<std::size_t>(live.size() * sizeof(ParticleBurst::Particle),
                                                                 4 * ObjectMemory::kLine));
        }
        ParticleBurst* p = simulating_[i];
        p->Simulate(dt);
        if (p->isPlaying()) {
            ++i;
        } else {
            p->simulating_ = false;
            simulating_[i] = simulating_.back();
            simulating_.pop_back();
        }
    }
    for (StateDrivenCamera* c : cameraRigs_) c->UpdateRig(dt);
}

}  // namespace Engine
