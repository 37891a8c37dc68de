/*
 * Polls the store on every update and makes the notice's active state follow whether saving is
 * failing.
 */
#include "ui/SaveNotice.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/di/Container.h"
#include "engine/prefs/Prefs.h"

namespace Game::UI {

void SaveNotice::VisitFields(Engine::FieldVisitor& v) {
    v("notice", notice);
}

void SaveNotice::Inject(Engine::Container& container) {
    prefs_ = container.Resolve<Engine::Prefs>();
}

void SaveNotice::Update() {
    Engine::GameObject* shown = notice.Get();
    if (!shown) return;
    const bool failing = prefs_ && !prefs_->CanSave();
    // Only a difference triggers SetActive; with no store resolved `failing` is false, so the
    // notice is hidden.
    if (shown->activeSelf() != failing) shown->SetActive(failing);
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::SaveNotice, SaveNotice)
