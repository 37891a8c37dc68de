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
    // The tween belongs to the screen, so it dies with the screen; the group may go first, so it is
    // reached through a checked handle.
    Engine::Ref<Engine::CanvasGroup> group = cg;
    if (!group && !warnedNoGroup_) {
        // A scene set-up fault: the screen still runs its steps and announces, it just shows nothing.
        warnedNoGroup_ = true;
        Engine::Log::Warning("screen " + gameObject().Path() + " has no canvas group to fade");
    }
    const auto* owner = static_cast<const Engine::Component*>(this);
    world()
        .Tweens()
        .To<float>(
            owner, [group] { return group ? group->alpha() : 0.f; },
            [group](float a) {
                if (group) group->SetAlpha(a);
            },
            to, duration)
        .SetDelay(delay)
        .OnComplete([this, group, opening] {
            if (Engine::CanvasGroup* g = group.Get()) {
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
