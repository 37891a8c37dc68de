#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {
class Camera;
class RectTransform;
class Slider;
class Transform;
struct UIFrame;
}  // namespace Engine

namespace Game::Scripts::UI {

// A floating health and armour bar that follows a character on screen, easing toward a point a
// little above its head. Enemies show a lone, centred health bar.
class CharacterInfoBar : public Engine::Component {
public:
    // Margin, in screen pixels, of the visibility test: bars stay shown up to this far past an edge.
    static constexpr float offset = -200.f;

    Engine::Ref<Engine::Slider> hp;
    Engine::Ref<Engine::Slider> armor;
    // Fraction of the remaining distance covered per second of frame time (clamped to one frame).
    float damping = 0.1f;
    // Height above the character's origin, in world units, that the bar follows.
    float dy = 5.f;
    // Bars hide while their point is behind the camera or well off screen, so they never hang at a
    // screen edge for a character nobody can see.
    bool hideOffScreen = true;

    Engine::Ref<Engine::Transform> target;
    Engine::Ref<Engine::Camera> cam;
    Engine::Ref<Engine::RectTransform> rt;
    Engine::Vector2 screenSize{};

    // Hides the armour bar and centres the health bar horizontally.
    void SetEnemyView();
    bool IsEnemyView() const { return enemyView_; }

    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

private:
    // Given the frame of the bar's parent, laid out once per Update.
    void HideIfNotVisible(const Engine::UIFrame& parent);
    void SetState(bool state);

    bool enemyView_ = false;
    bool placed_ = false;
};

}  // namespace Game::Scripts::UI
