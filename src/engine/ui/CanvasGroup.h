#pragma once

#include "engine/core/Component.h"

namespace Engine {

// Applies to every UI element at and below its object: the alpha multiplies, and interactable and
// blocksRaycasts must hold for every enclosing group (up to one that ignores its parents). A group
// at alpha 0 that still blocks raycasts still takes touches.
class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    // Kept within [0, 1]; a value that is not a number is ignored.
    void SetAlpha(float value);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) {
        ignoreParentGroups_ = value;
        Count();
    }
    // False while no group in the process ignores its parents: then nothing under a group at alpha 0
    // can show, and the UI's draw walk leaves such a subtree (a closed screen) unvisited.
    static bool AnyIgnoresParents();

    ~CanvasGroup() override;

    // The combined values of the enabled groups on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);

    void VisitFields(FieldVisitor& v) override;

private:
    // Keeps the process-wide count of groups that ignore their parents in step with this one.
    void Count();

    float alpha_ = 1.f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
    bool counted_ = false;
};

}  // namespace Engine
