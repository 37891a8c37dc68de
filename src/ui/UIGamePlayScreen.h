#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/events/Subject.h"
#include "game/CharacterData.h"
#include "ui/UIScreen.h"

class ToolPanel;

namespace Engine {
class RectTransform;
class Slider;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::Character {
class CharacterController;
}
namespace Game::Scripts::UI {
class CharacterInfoBar;
}

namespace Game::UI {

// The overlay shown while a level is played: it opens at level start, hosts the tool panel, runs
// the potion timer and makes the floating bars of the player and the zombies.
class UIGamePlayScreen : public UIScreen {
public:
    // Published in every frame in which the timer stands at zero; take the first if one is enough.
    Engine::Observable<Engine::Unit>& OnTimerEnd() { return onTimerEnd_; }

    Harrowmede::Infrastructure::LevelEvents* _levelEvents = nullptr;
    Engine::Ref<ToolPanel> _toolPanel;
    Scripts::IInventoryController* _inventoryController = nullptr;

    Engine::PrefabRef barPrefab;
    Engine::Ref<Engine::RectTransform> barRoot;
    // The countdown; its value is the seconds left.
    Engine::Ref<Engine::Slider> timer;
    float timeLimit = 40.f;

    // A floating bar following the character until the next level load (and, for an enemy, until
    // the enemy goes). Returns the bar, or nullptr when the template could not be copied.
    Scripts::UI::CharacterInfoBar* AddBar(Scripts::Character::CharacterController& characterController,
                                          bool isEnemy);
    // Shows the timer, full.
    void ResetBar();
    void HideBar();

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void Update() override;

private:
    void StartGameplayView();
    static void UpdateBar(const Scripts::Character::CharacterData& data, Scripts::UI::CharacterInfoBar& bar);

    Engine::Subject<Engine::Unit> onTimerEnd_;
};

}  // namespace Game::UI
