#pragma once

#include <vector>

#include "game/IDamageable.h"
#include "game/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

class DamageDetector;

namespace Game::Scripts::InteractiveObjects {

// Sits on each tool's model: holds the tool's values while it is in a hand.
class ToolView : public Engine::Component {
public:
    // Written by the hand when the tool is put in it.
    float damage = 0;
    Craft::ToolType _type = Craft::ToolType::None;
    Engine::Ref<DamageDetector> detector;
    // The one holding the tool, found at start-up.
    DamageableRef rootDamageble;
    std::vector<DamageableRef> targets;
    Engine::LayerMask currentLayerRoot{0};

    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace Game::Scripts::InteractiveObjects
