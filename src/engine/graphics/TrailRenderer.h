#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/graphics/EffectAllocator.h"
#include "engine/math/Math.h"

namespace Engine {

// A fading ribbon left behind by its object (a weapon's swing). Points are taken once a frame
// while emitting and fade out over `time` seconds; Clear drops them so a new swing does not
// join the last one.
class TrailRenderer : public Component {
public:
    struct Point {
        Vector3 position;
        float age = 0;
    };

    float time = 0.25f;   // seconds a point lives
    float width = 0.22f;  // at the head; narrows to nothing at the tail
    float minVertexDistance = 0.04f;
    Color color{1, 1, 1, 0.85f};
    Color endColor{1, 1, 1, 0};
    bool emitting = true;

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Clear() { points_.clear(); }
    // Head first: points_[0] is the oldest.
    const std::vector<Point, EffectAllocator<Point>>& points() const { return points_; }
    // Ages the points and takes a new one at the object's position; called once a frame by the
    // GraphicsRegistry.
    void Sample(float deltaSeconds);
    // Sample on each in turn. A crowd's trails hang at the end of bone chains spread over the heap,
    // so while one samples, the chains of those a few places ahead are asked for a link at a time.
    static void SampleAll(const std::vector<TrailRenderer*>& trails, float deltaSeconds);

private:
    std::vector<Point, EffectAllocator<Point>> points_;
    bool registered_ = false;
};

}  // namespace Engine
