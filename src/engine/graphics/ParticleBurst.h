#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/EffectAllocator.h"
#include "engine/math/Math.h"

namespace Engine {

// A burst of little cubes thrown out from the object (chips off a rock, leaves off a tree, a
// puff where a zombie falls). Simulated once a frame after logic; has no effect on the game.
class ParticleBurst : public Component {
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.1f;
        float spin = 0;
    };

    int count = 12;
    float speed = 4;
    float speedVariation = 0.5f;  // fraction of speed
    float lifetime = 0.7f;
    float size = 0.14f;
    float gravity = 12;   // downward acceleration
    float upward = 0.6f;  // how much the throw leans up (0 sphere, 1 hemisphere above)
    Color color{0.55f, 0.5f, 0.45f, 1};
    Color endColor{0.55f, 0.5f, 0.45f, 0};
    float floorHeight = 0;  // world height the chips land on
    bool playOnStart = false;
    // Read when the burst wakes (from its template, or set on a dormant object before it wakes).
    float loopInterval = 0;  // > 0: a burst every so many seconds (sparkles, smoke)
    float startDelay = 0;    // before the first looping burst

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Throws out `count` particles from the object's position.
    void Play() { Emit(count); }
    void Emit(int n);
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle, EffectAllocator<Particle>>& live() const { return particles_; }
    // Moves the particles on; called once a frame by the GraphicsRegistry.
    void Simulate(float deltaSeconds);

private:
    friend class GraphicsRegistry;
    float NextUnit();  // own sequence: visuals never disturb the world's random numbers

    std::vector<Particle, EffectAllocator<Particle>> particles_;
    std::uint32_t rng_ = 0x9E3779B9u;
    float loopTimer_ = 0;
    bool registered_ = false;
    bool simulating_ = false;  // in the registry's list of bursts to move
};

}  // namespace Engine
