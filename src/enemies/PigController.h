#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Game::Scripts::Character {

class MovingCharacter;

// A pig only wanders, in smoothly turning random directions, as a zombie does when it sees nobody.
class PigController : public Engine::Component {
public:
    Engine::Ref<MovingCharacter> _characterController;
    float dt = 0;
    float timer = 0;
    Engine::Vector2 currentDirection{};
    Engine::Vector2 targetDirection{};

    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    void ChangeDirection();
};

}  // namespace Game::Scripts::Character
