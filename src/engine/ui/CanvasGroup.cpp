/*
 * Combines the settings of nested canvas groups into one value for an object. The three Effective
 * functions share one upward walk and differ only in how they fold each group in; nothing is
 * cached, so a changed setting shows at the next query. Separately, a process-wide counter tracks
 * the groups that ignore their parents, which lets AnyIgnoresParents answer without a walk.
 */
#include "engine/ui/CanvasGroup.h"

#include <atomic>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace Engine {

namespace {

std::atomic<int> groupsIgnoringParents{0};

// Walks the enabled groups from `object` upward, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        // Acted on only after all components of this object are seen, so a second group beside the
        // one that ignores its parents still counts.
        bool stop = false;
        for (const auto& c : o->components()) {
            auto* group = ComponentCast<const CanvasGroup>(c.get());
            if (!group || !group->enabled() || group->IsDestroying()) continue;
            f(*group);
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}

}  // namespace

CanvasGroup::~CanvasGroup() {
    if (counted_) groupsIgnoringParents.fetch_sub(1, std::memory_order_relaxed);
}

void CanvasGroup::Count() {
    // counted_ tells whether this group is in the total, so repeated calls with the same setting
    // change nothing.
    if (ignoreParentGroups_ == counted_) return;
    counted_ = ignoreParentGroups_;
    groupsIgnoringParents.fetch_add(counted_ ? 1 : -1, std::memory_order_relaxed);
}

bool CanvasGroup::AnyIgnoresParents() {
    return groupsIgnoringParents.load(std::memory_order_relaxed) != 0;
}

void CanvasGroup::SetAlpha(float value) {
    if (std::isnan(value)) return;
    alpha_ = Mathf::Clamp01(value);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.f;
    // Groups at 0.5 and 0.5 give 0.25; with no group the result stays 1.
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& object) {
    bool value = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { value = value && g.interactable(); });
    return value;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& object) {
    bool value = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { value = value && g.blocksRaycasts(); });
    return value;
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
    v("alpha", alpha_)("interactable", interactable_)("blocksRaycasts", blocksRaycasts_);
    v("ignoreParentGroups", ignoreParentGroups_);
    // The visitor may have written the field directly, past SetAlpha, so its range is restored
    // here.
    alpha_ = std::isnan(alpha_) ? 1.f : Mathf::Clamp01(alpha_);
    Count();
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::CanvasGroup, CanvasGroup)
