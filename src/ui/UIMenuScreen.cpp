/*
 * Turns a tap on the start button into the level-start event and closes the menu in the same call.
 */
#include "ui/UIMenuScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/di/Container.h"
#include "engine/ui/Button.h"
#include "game/LevelEvents.h"

namespace Game::UI {

void UIMenuScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("startBtn", startBtn);
}

void UIMenuScreen::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
}

void UIMenuScreen::Start() {
    if (Engine::Button* start = startBtn.Get()) start->onClick.AddListener(*this, [this] { OnStartBtnClick(); });
}

void UIMenuScreen::OnStartBtnClick() {
    // Closing comes first, so listeners get the close-start signal of this screen before the
    // level-start event. Without level events the menu still closes.
    CloseScreen();
    // At once, not after the fade: the level starts while the menu fades away.
    if (_levelEvents) _levelEvents->OnLevelStart().OnNext();
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIMenuScreen, UIMenuScreen)
