#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
}  // namespace Engine

namespace Game::Scripts::InteractiveObjects {

// Keeps a screen label over a point of the world (a site's price board over its sign post), and
// out of sight while that point is behind the camera.
class PriceBoardFollower : public Engine::Component {
public:
    Engine::Ref<Engine::Transform> target;
    // World-space lift above the target.
    Engine::Vector3 offset{};
    // A line the label drops when it is hidden (a coin price of zero), and the label's height
    // then, so no empty row is left on the board. Without the line the height stays as authored.
    Engine::Ref<Engine::GameObject> optionalLine;
    float heightWithoutLine = 0;

    void VisitFields(Engine::FieldVisitor& v) override;
    void LateUpdate() override;

private:
    Engine::Ref<Engine::Camera> cam_;
    float fullHeight_ = -1;
};

}  // namespace Game::Scripts::InteractiveObjects
