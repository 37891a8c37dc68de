#include "engine/graphics/TrailRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/graphics/TransformPrefetch.h"

namespace Engine {

void TrailRenderer::VisitFields(FieldVisitor& v) {
    v("time", time)("width", width)("minVertexDistance", minVertexDistance)("color", color)("endColor",
                                                                                            endColor);
    v("emitting", emitting);
}

// A trail is switched on at every swing, and first long after its tool was made: its room is
// taken with the tool, so a swing allocates nothing.
void TrailRenderer::Awake() {
    points_.reserve(64);
}

void TrailRenderer::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void TrailRenderer::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
    points_.clear();
}

void TrailRenderer::Sample(float dt) {
    for (auto& p : points_) p.age += dt;
    auto dead = std::find_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age < time; });
    points_.erase(points_.begin(), dead);
    if (!emitting) return;
    Vector3 here = transform().position();
    if (!points_.empty() && Vector3::Distance(points_.back().position, here) < minVertexDistance) {
        // Too close to add a point: the head just follows the object.
        if (points_.size() >= 2) points_.back() = {here, 0};
        return;
    }
    // A long swing at a low frame rate must not grow without bound.
    if (points_.size() >= 256) points_.erase(points_.begin());
    points_.push_back({here, 0});
}

void TrailRenderer::SampleAll(const std::vector<TrailRenderer*>& trails, float dt) {
    // Trail i + kAhead has its transform asked for as trail i samples; then its chain one link
    // further up with each trail sampled after, so links up to kAhead deep are in by its turn.
    // Hints only: what is computed is the same.
    constexpr std::size_t kAhead = 12;
    const Transform* links[kAhead] = {};
    const std::size_t count = trails.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (const Transform*& link : links)
            if (link && (link = link->parent())) PrefetchTransformLocals(link);
        if (i + 2 * kAhead < count) PrefetchBlock(trails[i + 2 * kAhead], sizeof(TrailRenderer));
        if (i + kAhead < count) {
            const TrailRenderer* ahead = trails[i + kAhead];
            // Its points all move each frame: at most the first few lines, the rest stream in.
            if (!ahead->points_.empty())
                PrefetchBlock(ahead->points_.data(),
                              std::min<std::size_t>(ahead->points_.size() * sizeof(Point), 4 * ObjectMemory::kLine));
            const Transform* t = &ahead->transform();
            PrefetchTransformFields(t);
            links[i % kAhead] = t;
        }
        trails[i]->Sample(dt);
    }
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::TrailRenderer, TrailRenderer)
