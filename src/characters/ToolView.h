#pragma once

#include <vector>

#include "characters/IDamageable.h"
#include "data/Enums.h"
#include "engine/Component.h"
#include "engine/Layers.h"
#include "engine/Ref.h"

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
