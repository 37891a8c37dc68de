#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

// Authored on a level scene: builds the world's navigation mesh from this level's ground and
// static colliders when the level starts (before the other start-ups, so agents starting
// with it find a mesh), and clears it when the level goes.
class NavMeshSurface : public Component {
public:
    Vector2 groundMin{-50.f, -50.f};
    Vector2 groundMax{50.f, 50.f};
    float groundHeight = 0.f;
    float cellSize = 0.25f;
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentMaxClimb = 0.4f;
    int obstacleLayerMask = -1;  // all layers
    float clampDistance = 50.f;
    bool buildOnStart = true;

    // Builds (or rebuilds) now with these settings.
    bool Build();

    void VisitFields(FieldVisitor& v) override;
    void Start() override;
    void OnDestroy() override;
    int ExecutionOrder() const override { return -10000; }

private:
    std::uint64_t builtVersion_ = 0;
};

}  // namespace Engine
