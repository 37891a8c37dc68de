#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class TrailRenderer;
}

namespace Game::Scripts::Character {

// The weapon trail of a swing: the swing animation starts it, leaving the swing hides it.
class WeaponPathController : public Engine::Component {
public:
    Engine::Ref<Engine::TrailRenderer> line;

    // A fresh trail for a new swing; takes the tool's trail when the old one went with its tool.
    void StartLine();
    void EndLine();

    void VisitFields(Engine::FieldVisitor& v) override;
};

}  // namespace Game::Scripts::Character
