/*
 * Swaps the model shown under the hand and copies the tool's numbers to the components that use
 * them. SetTool marks the old children for destruction, instantiates the prefab under the same
 * transform, fills in the model's view and the detector, then places the model. A tool that yields
 * no model is logged but still arms the detector.
 */
#include "characters/ToolController.h"

#include <cstdint>

#include "characters/DamageDetector.h"
#include "characters/ToolView.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/di/Container.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Game::Scripts::Craft {

void ToolController::VisitFields(Engine::FieldVisitor& v) {
    // The mask is visited as a signed int through a local, then written back, so a value the
    // visitor changes reaches the field.
    int mask = static_cast<int>(currentLayer.value);
    v("handPlace", handPlace)("currentLayer", mask)("ToolType", ToolType);
    currentLayer.value = static_cast<std::uint32_t>(mask);
}

void ToolController::Inject(Engine::Container& container) {
    _damageDetector = container.Resolve<DamageDetector>();
}

void ToolController::Clear() {
    // Since destruction is deferred, childCount holds steady while the loop counts up; immediate
    // removal would shift the children and skip every second one.
    Engine::Transform* hand = handPlace.Get();
    if (!hand) return;
    // Removed at the end of the frame, which also takes a model made earlier in this frame.
    for (int i = 0; i < hand->childCount(); ++i) world().Destroy(hand->GetChild(i).gameObject());
}

void ToolController::SetTool(const Tool* tool, float scale) {
    Clear();
    if (!tool) return;
    ToolType = tool->toolType;

    Engine::GameObject* model = nullptr;
    if (handPlace && tool->prefab) model = Engine::Instantiate(world(), tool->prefab, handPlace.Get());
    if (!model) {
        Engine::Log::Warning("Tool \"" + tool->name + "\" has no model to show in the hand");
    } else {
        currentTool = model->GetComponent<InteractiveObjects::ToolView>();
        if (InteractiveObjects::ToolView* view = currentTool.Get()) {
            view->damage = tool->damage;
            view->currentLayerRoot = currentLayer;
        }
    }
    if (DamageDetector* detector = _damageDetector.Get()) {
        detector->damage = tool->damage;
        detector->ToolType = tool->toolType;
    }
    if (model) {
        Engine::Transform& t = model->transform();
        t.SetLocalPosition(tool->transformOffset);
        t.SetLocalEulerAngles(tool->eulerOffset);
        // One factor for all three axes replaces the prefab's own root scale: 0.5 gives {0.5, 0.5,
        // 0.5}.
        t.SetLocalScale({scale, scale, scale});
    }
}

}  // namespace Game::Scripts::Craft

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Craft::ToolController, ToolController)
