/*
 * Shows a line of text and a hand on request and hides both when the screen closes. Neither DoText
 * nor DoFinger opens the screen; that is left to the caller.
 */
#include "ui/TutorialScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game::UI {

void TutorialScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("text", text)("hand", hand);
}

void TutorialScreen::Start() {
    // Every opening schedules its own closing.
    OnScreenOpen().Subscribe([this] { Invoke(kShowSeconds, [this] { CloseScreen(); }); }).AddTo(*this);
    // Both are hidden at closing, so a later opening that sets only one of them does not bring
    // back the other from last time.
    OnScreenClose()
        .Subscribe([this] {
            if (Engine::RectTransform* h = hand.Get()) h->gameObject().SetActive(false);
            if (Engine::Text* t = text.Get()) t->gameObject().SetActive(false);
        })
        .AddTo(*this);
}

void TutorialScreen::DoText(std::string_view line) {
    if (Engine::Text* t = text.Get()) {
        t->SetText(line);
        t->gameObject().SetActive(true);
    }
}

void TutorialScreen::DoFinger(Engine::RectTransform* targetPos) {
    Engine::RectTransform* h = hand.Get();
    if (!h) return;
    // Without a target the hand is still shown, at the position it already had.
    if (targetPos) h->SetPosition(targetPos->position());
    h->gameObject().SetActive(true);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::TutorialScreen, TutorialScreen)
