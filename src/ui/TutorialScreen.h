#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "ui/UIScreen.h"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Game::UI {

// An overlay with one line of text and a pointing hand; it closes itself four seconds after each
// opening.
class TutorialScreen : public UIScreen {
public:
    static constexpr float kShowSeconds = 4;

    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::RectTransform> hand;

    void DoText(std::string_view line);
    void DoFinger(Engine::RectTransform* targetPos);

    void VisitFields(Engine::FieldVisitor& v) override;
    void Start() override;
};

}  // namespace Game::UI
