#pragma once

#include "game/Enums.h"
#include "data/Tool.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

class DamageDetector;

namespace Game::Scripts::InteractiveObjects {
class ToolView;
}

namespace Game::Scripts::Craft {

// The hand: shows a tool's model at the hand and hands its damage and kind to the damage detector.
class ToolController : public Engine::Component {
public:
    // None for a hand that only shows tools (the workbench preview).
    Engine::Ref<DamageDetector> _damageDetector;
    // The attachment point; every child of it is a tool model.
    Engine::Ref<Engine::Transform> handPlace;
    Engine::Ref<InteractiveObjects::ToolView> currentTool;
    // Copied into each new tool model.
    Engine::LayerMask currentLayer{0};
    Craft::ToolType ToolType = Craft::ToolType::None;

    // Empties the hand, then (for a tool) shows its model at `scale` and arms the detector with it.
    // No tool only empties the hand: the kind and the detector keep the previous tool's values.
    void SetTool(const Tool* tool, float scale);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;

private:
    void Clear();
};

}  // namespace Game::Scripts::Craft
