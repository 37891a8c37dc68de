#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/World.h"

namespace Engine {

class MeshRenderer;
class SkinnedMeshStandIn;
class RigRenderer;
class Camera;
class Light;
class ParticleBurst;
class TrailRenderer;
class StateDrivenCamera;

// The visible things of a world, as lists the renderer walks without searching the tree.
// Components join while they are active and enabled. At the end of every tick it brings the
// visual state up to date in a fixed order (rigs posed, trails sampled, particles moved, camera
// rigs placed), after all logic and physics of that tick, so nothing depends on tree order.
class GraphicsRegistry final : public WorldModule {
public:
    explicit GraphicsRegistry(World& world) : world_(&world) {
        // Trails and bursts come and go with swings and hits: room for a crowd's worth up front, so
        // the first swings of a fight do not grow the lists mid-frame.
        trails_.reserve(64);
        particles_.reserve(64);
        simulating_.reserve(64);
    }

    static GraphicsRegistry& Of(World& world) { return world.Module<GraphicsRegistry>(); }

    const std::vector<MeshRenderer*>& meshes() const {
        if (!leavingMeshes_.empty()) FlushLeavingMeshes();
        return meshes_;
    }
    const std::vector<SkinnedMeshStandIn*>& skinnedMeshes() const { return skinned_; }
    const std::vector<RigRenderer*>& rigs() const { return rigs_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<ParticleBurst*>& particles() const { return particles_; }
    const std::vector<TrailRenderer*>& trails() const { return trails_; }
    const std::vector<StateDrivenCamera*>& cameraRigs() const { return cameraRigs_; }

    // Meshes come and go by the dozen a frame (pickups, effects) in a list of thousands: they leave
    // together, in one walk back from the end, the next time the list is read or grows.
    void Add(MeshRenderer* item) {
        if (!leavingMeshes_.empty()) FlushLeavingMeshes();
        meshes_.push_back(item);
    }
    void Remove(MeshRenderer* item) { leavingMeshes_.push_back(item); }

    // The bursts with particles in the air, the only ones a tick moves: most of a level's bursts
    // (one on every tree and rock) are still between hits. A burst joins when it throws particles
    // while listed, and leaves once they have all gone, or with it.
    void StartSimulating(ParticleBurst* burst);
    void StopSimulating(ParticleBurst* burst);

    template <class T>
    void Add(T* item) {
        auto& list = ListFor(item);
        list.push_back(item);
    }
    template <class T>
    void Remove(T* item) {
        auto& list = ListFor(item);
        // Searched from the end: what goes is mostly what came last (pickups, effects), behind the
        // level's standing meshes, so neither the search nor the erase walks the whole list.
        auto it = std::find(list.rbegin(), list.rend(), item);
        if (it != list.rend()) list.erase(std::next(it).base());  // keeps order: draw order stays stable
    }

    // A seed for the next burst that wakes, from the count woken in this world so far: the same
    // play throws the same particles in every run, wherever the bursts lie in memory.
    std::uint32_t NextBurstSeed() { return ++burstsWoken_; }

    // Off for worlds nobody looks at (servers, benchmarks): ticks then leave the visual state alone.
    bool visualsEnabled() const { return visualsEnabled_; }
    void SetVisualsEnabled(bool on) { visualsEnabled_ = on; }

    // Brings poses, trails, particles and camera rigs up to the end of the tick.
    void EndOfTick() override;
    // The same, with an explicit step (tests, and frames rendered without a tick).
    void UpdateVisuals(float deltaSeconds);

private:
    std::vector<MeshRenderer*>& ListFor(MeshRenderer*) { return meshes_; }
    std::vector<SkinnedMeshStandIn*>& ListFor(SkinnedMeshStandIn*) { return skinned_; }
    std::vector<RigRenderer*>& ListFor(RigRenderer*) { return rigs_; }
    std::vector<Camera*>& ListFor(Camera*) { return cameras_; }
    std::vector<Light*>& ListFor(Light*) { return lights_; }
    std::vector<ParticleBurst*>& ListFor(ParticleBurst*) { return particles_; }
    std::vector<TrailRenderer*>& ListFor(TrailRenderer*) { return trails_; }
    std::vector<StateDrivenCamera*>& ListFor(StateDrivenCamera*) { return cameraRigs_; }

    void FlushLeavingMeshes() const;

    World* world_;
    bool visualsEnabled_ = true;
    std::uint32_t burstsWoken_ = 0;
    mutable std::vector<MeshRenderer*> meshes_;
    mutable std::vector<MeshRenderer*> leavingMeshes_;
    std::vector<SkinnedMeshStandIn*> skinned_;
    std::vector<RigRenderer*> rigs_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleBurst*> particles_;
    std::vector<ParticleBurst*> simulating_;
    std::vector<TrailRenderer*> trails_;
    std::vector<StateDrivenCamera*> cameraRigs_;
};

}  // namespace Engine
