#include "ui/UIScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Game::UI {

void UIScreen::OpenScreen() {
    onScreenOpen_.OnNext();
    Fade(1.f, openDuration, openDelay, true);
}

void UIScreen::CloseScreen() {
    onScreenCloseStart_.OnNext();
    Fade(0.f, closeDuration, closeDelay, false);
}

void UIScreen::Fade(float to, float duration, float delay, bool opening) {
    // The tween belongs to the screen, so it dies with the screen and may hold `this`; the group may
    // go first, so it is reached through the checked handle each step. Holding only `this` keeps
    // every callback inside std::function's own storage: a fade allocates nothing.
    if (!cg && !warnedNoGroup_) {
        // A scene set-up fault: the screen still runs its steps and announces, it just shows nothing.
        warnedNoGroup_ = true;
        Engine::Log::Warning("screen " + gameObject().Path() + " has no canvas group to fade");
    }
    const auto* owner = static_cast<const Engine::Component*>(this);
    world()
        .Tweens()
        .To<float>(
            owner, [this] { return cg ? cg->alpha() : 0.f; },
            [this](float a) {
                if (Engine::CanvasGroup* g = cg.Get()) g->SetAlpha(a);
            },
            to, duration)
        .SetDelay(delay)
        .OnComplete([this, opening] {
            if (Engine::CanvasGroup* g = cg.Get()) {
                g->SetInteractable(opening);
                g->SetBlocksRaycasts(opening);
            }
            if (!opening) onScreenClose_.OnNext();
        });
}

void UIScreen::VisitFields(Engine::FieldVisitor& v) {
    v("openDuration", openDuration)("openDelay", openDelay)("closeDuration", closeDuration);
    v("closeDelay", closeDelay)("cg", cg);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIScreen, UIScreen)
