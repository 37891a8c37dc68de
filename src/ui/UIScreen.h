#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "engine/ui/CanvasGroup.h"

namespace Game::UI {

// Base of every screen. A screen is shown and hidden by fading one canvas group; its object stays
// active throughout. Whether it is open is only what the group says: there is no flag of its own.
// Opening announces itself before anything shows and takes touches only once the fade-in is done;
// closing keeps taking touches until its fade-out is done, then clears the flags and announces the
// end. Neither stops a fade that is still running: both run to their ends and each does its own
// completion step, the later one setting the alpha while both run.
class UIScreen : public Engine::Component {
public:
    UIScreen() = default;

    // Published at the start of every OpenScreen.
    Engine::Observable<Engine::Unit>& OnScreenOpen() { return onScreenOpen_; }
    // Published at the start of every CloseScreen.
    Engine::Observable<Engine::Unit>& OnScreenCloseStart() { return onScreenCloseStart_; }
    // Published when a closing fade has completed, after the input flags are cleared.
    Engine::Observable<Engine::Unit>& OnScreenClose() { return onScreenClose_; }

    void OpenScreen();
    void CloseScreen();

    float openDuration = 1.f;
    float openDelay = 0.f;
    float closeDuration = 1.f;
    float closeDelay = 0.f;
    Engine::Ref<Engine::CanvasGroup> cg;

    void VisitFields(Engine::FieldVisitor& v) override;

private:
    void Fade(float to, float duration, float delay, bool opening);

    Engine::Subject<Engine::Unit> onScreenOpen_;
    Engine::Subject<Engine::Unit> onScreenCloseStart_;
    Engine::Subject<Engine::Unit> onScreenClose_;
    bool warnedNoGroup_ = false;
};

}  // namespace Game::UI
