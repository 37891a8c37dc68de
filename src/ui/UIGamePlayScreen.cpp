/*
 * Connects level, inventory and character events to what the player sees during a level. Inject
 * resolves the services and Start subscribes to them, so Inject must run first. From then on a
 * level start opens the screen, a weapon change refreshes the tool panel, and Update counts the
 * timer down on its own. Bars are made on demand by AddBar, which ties each one to its character's
 * events and to the next level load; a missing service or reference leaves out just the part that
 * depends on it.
 */
#include "ui/UIGamePlayScreen.h"

#include <algorithm>

#include "characters/CharacterController.h"
#include "data/IInventoryController.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/LevelEvents.h"
#include "ui/CharacterInfoBar.h"
#include "ui/ToolPanel.h"

namespace Game::UI {

using Scripts::Character::CharacterController;
using Scripts::Character::CharacterData;
using Scripts::UI::CharacterInfoBar;

void UIGamePlayScreen::VisitFields(Engine::FieldVisitor& v) {
    UIScreen::VisitFields(v);
    v("barPrefab", barPrefab)("barRoot", barRoot)("timer", timer)("timeLimit", timeLimit);
}

void UIGamePlayScreen::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _toolPanel = container.Resolve<ToolPanel>();
    _inventoryController = container.Resolve<Scripts::IInventoryController>();
}

void UIGamePlayScreen::Start() {
    // A scene that binds no panel still has the one on this screen.
    if (!_toolPanel) _toolPanel = GetComponentInChildren<ToolPanel>(true);
    if (_levelEvents) _levelEvents->OnLevelStart().Subscribe([this] { StartGameplayView(); }).AddTo(*this);
    if (_inventoryController)
        _inventoryController->OnWeaponChange()
            .Subscribe([this] {
                if (ToolPanel* panel = _toolPanel.Get()) panel->UpdateToolButtons();
            })
            .AddTo(*this);
}

void UIGamePlayScreen::Update() {
    Engine::Slider* countdown = timer.Get();
    if (!countdown) return;
    // Shown or not, open or not: the countdown always runs, and stays at zero once it gets there.
    countdown->SetValue(countdown->value() - world().deltaTime());
    // With 0.01 seconds left and a frame of 0.016 the subtraction gives -0.006; this raises it to
    // 0, and the end is published in that same frame.
    countdown->SetValue(std::max(countdown->value(), 0.f));
    if (countdown->value() <= 0.f) onTimerEnd_.OnNext();
}

void UIGamePlayScreen::StartGameplayView() {
    OpenScreen();
    // The panel does not build its row by itself, so this fills it even when no weapon change has
    // been published yet.
    if (ToolPanel* panel = _toolPanel.Get()) panel->UpdateToolButtons();
}

void UIGamePlayScreen::ResetBar() {
    Engine::Slider* countdown = timer.Get();
    if (!countdown) return;
    countdown->gameObject().SetActive(true);
    // The maximum goes first, so that the full value is set against the new limit and not the one
    // left from before.
    countdown->SetMaxValue(timeLimit);
    countdown->SetValue(timeLimit);
}

void UIGamePlayScreen::HideBar() {
    // Only the object is hidden. The value stays as it is, so Update goes on counting and can
    // publish the end while the bar is out of sight; ResetBar is what refills it.
    if (Engine::Slider* countdown = timer.Get()) countdown->gameObject().SetActive(false);
}

CharacterInfoBar* UIGamePlayScreen::AddBar(CharacterController& characterController, bool isEnemy) {
    Engine::RectTransform* root = barRoot.Get();
    // Without a `barRoot` the copy is placed under this screen itself.
    Engine::GameObject* copy =
        Engine::Instantiate(world(), barPrefab, root ? &root->transform() : &transform());
    CharacterInfoBar* bar = copy ? copy->GetComponent<CharacterInfoBar>() : nullptr;
    if (!bar) {
        Engine::Log::Warning("gameplay screen " + gameObject().Path() + " could not make a character bar");
        // A template without a CharacterInfoBar still yields a copy, which is removed here so that
        // no unusable object stays on the screen.
        if (copy) world().Destroy(*copy);
        return nullptr;
    }
    // The handlers below can outlive the bar, for example after a level load removes it while the
    // character lives on, so they hold references and look the object up on each call.
    Engine::Ref<CharacterInfoBar> barRef(bar);
    Engine::Ref<Engine::GameObject> barObject(copy);
    // An enemy's end and a level load can both call this; the null and IsDestroying checks make a
    // second call do nothing.
    auto destroyBar = [this, barObject] {
        if (Engine::GameObject* o = barObject.Get(); o && !o->IsDestroying()) world().Destroy(*o);
    };

    // Every subscription ends with the character, so a bar whose character is gone stays put.
    characterController.OnDamage()
        .Subscribe([barRef](const CharacterData& data) {
            if (CharacterInfoBar* b = barRef.Get()) UpdateBar(data, *b);
        })
        .AddTo(characterController);
    if (isEnemy) characterController.OnCharacterDestroy().Subscribe(destroyBar).AddTo(characterController);
    // The bar starts with the character's standing rather than the template's, which would read as
    // no armour for a player who put armour on before the bar existed.
    UpdateBar(characterController.characterData, *bar);
    bar->target = &characterController.transform();
    if (isEnemy) bar->SetEnemyView();
    // First() limits this to the next load. For a character that is not an enemy it is the only
    // removal arranged here.
    if (_levelEvents) _levelEvents->OnLevelLoaded().First().Subscribe(destroyBar).AddTo(characterController);
    return bar;
}

// Serves both the first fill and each damage event. StartHp 100 with CurrentHp 35 puts the slider
// at 35 of 100; a bar lacking one of the sliders still gets the other.
void UIGamePlayScreen::UpdateBar(const CharacterData& data, CharacterInfoBar& bar) {
    if (Engine::Slider* hp = bar.hp.Get()) {
        hp->SetMaxValue(data.StartHp);
        hp->SetValue(data.CurrentHp);
    }
    if (Engine::Slider* armor = bar.armor.Get()) {
        armor->SetMaxValue(data.StartArmor);
        armor->SetValue(data.CurrentArmor);
    }
}

}  // namespace Game::UI

BLOCKSTEAD_COMPONENT_NAMED(Game::UI::UIGamePlayScreen, UIGamePlayScreen)
