#include "engine/graphics/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsRegistry.h"

namespace Engine {

void ParticleBurst::VisitFields(FieldVisitor& v) {
    v("count", count)("speed", speed)("speedVariation", speedVariation)("lifetime", lifetime)("size", size);
    v("gravity", gravity)("upward", upward)("color", color)("endColor", endColor)("floorHeight", floorHeight);
    v("playOnStart", playOnStart)("loopInterval", loopInterval)("startDelay", startDelay);
}

void ParticleBurst::Awake() {
    rng_ ^= GraphicsRegistry::Of(world()).NextBurstSeed() * 0x9E3779B1u;
    if (rng_ == 0) rng_ = 1;
    // Room for a few overlapping bursts, so a steady rhythm of hits allocates nothing.
    particles_.reserve(static_cast<std::size_t>(std::max(0, count)) * 4);
    // Only a looping burst has anything to do in Update, and a level has one burst on every tree
    // and rock: the others ask for no Update at all (woken before it is first switched on, so the
    // world lists it by this). The loop settings are taken as they stand now.
    if (loopInterval <= 0) DeclareHooks(static_cast<std::uint8_t>(hooks() & ~kUpdateHook));
}

void ParticleBurst::Start() {
    if (playOnStart) Play();
    loopTimer_ = -startDelay;
}

void ParticleBurst::Update() {
    if (loopInterval <= 0) return;
    loopTimer_ += world().deltaTime();
    if (loopTimer_ >= loopInterval || (loopTimer_ >= 0 && loopTimer_ - world().deltaTime() < 0)) {
        Play();
        if (loopTimer_ >= loopInterval) loopTimer_ -= loopInterval;
    }
}

void ParticleBurst::OnEnable() {
    GraphicsRegistry& registry = GraphicsRegistry::Of(world());
    registry.Add(this);
    registered_ = true;
    // Thrown while switched off: they move from now on.
    if (!particles_.empty()) registry.StartSimulating(this);
}

void ParticleBurst::OnDisable() {
    if (registered_) {
        GraphicsRegistry& registry = GraphicsRegistry::Of(world());
        registry.Remove(this);
        registry.StopSimulating(this);
    }
    registered_ = false;
    particles_.clear();
}

float ParticleBurst::NextUnit() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

void ParticleBurst::Emit(int n) {
    Vector3 origin = transform().position();
    for (int i = 0; i < n; ++i) {
        // A direction in the unit sphere, leaned upward.
        Vector3 d;
        do {
            d = {NextUnit() * 2 - 1, NextUnit() * 2 - 1, NextUnit() * 2 - 1};
        } while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-4f);
        d = d.normalized();
        d.y = Mathf::LerpUnclamped(d.y, std::fabs(d.y), Mathf::Clamp01(upward)) + upward * 0.5f;
        d = d.normalized();
        float v = speed * (1 + speedVariation * (NextUnit() * 2 - 1));
        Particle p;
        p.position = origin;
        p.velocity = d * v;
        p.lifetime = std::max(0.05f, lifetime * (0.7f + 0.6f * NextUnit()));
        p.size = size * (0.7f + 0.6f * NextUnit());
        p.spin = (NextUnit() * 2 - 1) * 540;
        particles_.push_back(p);
    }
    if (registered_ && !particles_.empty()) GraphicsRegistry::Of(world()).StartSimulating(this);
}

void ParticleBurst::Simulate(float dt) {
    if (particles_.empty() || dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        if (p.position.y < floorHeight + p.size * 0.5f && p.velocity.y < 0) {
            // Land and skid instead of sinking into the ground.
            p.position.y = floorHeight + p.size * 0.5f;
            p.velocity = {p.velocity.x * 0.4f, -p.velocity.y * 0.25f, p.velocity.z * 0.4f};
            p.spin *= 0.5f;
        }
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::ParticleBurst, ParticleBurst)
