/*
 * Runs the tutorial as a chain of steps whose progress is one integer in the prefs.
 * ChooseTutorPart reads it and starts the matching step; the step puts up its guidance and then
 * waits for game events. OnNextTutorialPart wipes the guidance within a step, so it is raised
 * before new guidance goes up. OnTutorialPartEnd makes NextPart add one to the stored number, wipe
 * the screen and start the following step. Inject has to run before Start, because the steps read
 * the pointers it fills.
 */
#include "tutorial/TutorialController.h"

#include "crafting/UIArmorCraftScreen.h"
#include "crafting/UIToolCraftScreen.h"
#include "crafting/WorkbenchCell.h"
#include "crafting/DraggableCell.h"
#include "data/CraftResource.h"
#include "data/IInventoryController.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialState.h"
#include "ui/Arrow.h"
#include "ui/UIHUD.h"
#include "world/BuildingView.h"
#include "world/BuildingZone.h"
#include "world/ResourcePropsElement.h"

namespace Game::Scripts {

using InteractiveObjects::CraftResource;
using InteractiveObjects::ResourcePropsElement;

namespace {

constexpr float kFadeSeconds = 1;
constexpr float kHandGlideSeconds = 2;
// Longer than the glide, so the hand rests on its destination for 2.5 - 2 = 0.5 seconds before it
// jumps back and starts again.
constexpr float kHandCycleSeconds = 2.5f;
// Steps 4 and 5 want more than this many units.
constexpr int kEnoughUnits = 4;

// Null passes through, so callers can hand over the result of Ref::Get() unchecked; the result is
// also null when the object has no RectTransform.
Engine::RectTransform* RectOf(const Engine::Component* c) {
    return c ? c->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
}

// The hand points at the middle of a cell or button, wherever the element keeps its pivot.
Engine::Vector3 CentreOf(const Engine::RectTransform& rect) {
    // A rect at x 100, y 200 that is 40 wide and 20 high gives (120, 210); z is kept from the
    // element's own position.
    const Engine::Rect r = rect.screenRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f, rect.position().z};
}

}  // namespace

TutorialController::~TutorialController() = default;

// Only the scene references go to the visitor; the injected pointers and the running state are
// left out.
void TutorialController::VisitFields(Engine::FieldVisitor& v) {
    v("arrow", arrow)("pulseHand", pulseHand)("text", text)("firstBuilding", firstBuilding);
    v("openZoneBuilding", openZoneBuilding)("shopBuilding", shopBuilding)("secondBuilding", secondBuilding);
}

// The pointers are borrowed, not owned, and the methods below check them for null before use.
void TutorialController::Inject(Engine::Container& container) {
    _craftScreen = container.Resolve<::Game::UI::UIToolCraftScreen>();
    _craftArmorScreen = container.Resolve<::Game::UI::UIArmorCraftScreen>();
    _hud = container.Resolve<::Game::UI::UIHUD>();
    _inventory = container.Resolve<IInventoryController>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    data = container.Resolve<Infrastructure::IPlayerDataController>();
    prefs_ = container.Resolve<Engine::Prefs>();
    // Emptied first so that a repeated injection does not list each prop twice.
    resources.clear();
    for (ResourcePropsElement* prop : container.ResolveAll<ResourcePropsElement>()) resources.emplace_back(prop);
}

// The two subscriptions must come before ChooseTutorPart: a step can finish while it is being
// started, as the house step does when the house is already built, and its end signal would then
// find no listener. A missing config does not count as admin mode.
void TutorialController::Start() {
    if (_config && _config->isAdminBuilding) return;
    OnNextTutorialPart.Subscribe([this] { ClearTutorialElements(); }).AddTo(*this);
    OnTutorialPartEnd.Subscribe([this] { NextPart(); }).AddTo(*this);
    ChooseTutorPart();
}

void TutorialController::ChooseTutorPart() {
    if (!prefs_) return;
    switch (static_cast<TutorialState>(prefs_->GetInt(kStateKey, 1))) {
        case TutorialState::CraftAxe: return CraftAxeTutorial();
        case TutorialState::BuildHouse: return BuildHouseTutorial();
        case TutorialState::OpenNewLocation: return OpenNewLocationTutorial();
        case TutorialState::CraftPick: return CraftPickTutorial();
        case TutorialState::MineCobblestone: return MineCobblestoneTutorial();
        case TutorialState::CraftSword: return CraftSwordTutorial();
        case TutorialState::KillZombie: return KillZombieTutorial();
        case TutorialState::BuildShop: return BuildShopTutorial();
        case TutorialState::UpgradeHouse: return UpgradeHouseTutorial();
    }
    // Any other value: the tutorial is over (or was never meant to run).
}

// The new number is stored before the next step starts, so a game that is quit resumes at that
// step. Finishing step 2 stores 3 and starts OpenNewLocation; finishing step 9 stores 10, which
// matches no case, and the screen stays cleared.
void TutorialController::NextPart() {
    if (!prefs_) return;
    // The default must match the one in ChooseTutorPart: with no stored key the first step runs as
    // 1, and its end stores 1 + 1 = 2.
    prefs_->SetInt(kStateKey, prefs_->GetInt(kStateKey, 1) + 1);
    // Needed here too, because several steps, such as KillZombieTutorial, raise only
    // OnTutorialPartEnd and leave their text up.
    ClearTutorialElements();
    ChooseTutorPart();
}

// ---- the steps ----

void TutorialController::CraftAxeTutorial() {
    ClearTutorialElements();
    CraftTool("Craft an axe", 0);
}

void TutorialController::BuildHouseTutorial() {
    Text("get wood to build");
    if (!resources.empty()) PointArrowAt(resources.front().Get());
    const CraftResource* wood = ResourceNamed("Wood");
    InteractiveObjects::BuildingView* house = firstBuilding.Get();
    if (!_inventory || !house) return;
    // The step ends with the house, however the wood got there. A game started again may find the
    // house finished already (left in the frame it was), or bring the wood back from the save, which
    // is no change to wait for: the house could then be paid and built with nobody listening.
    if (house->isDone) {
        // The end signal starts the next step from inside this call, so nothing below may run
        // afterwards for a step that is already over.
        OnNextTutorialPart.OnNext();
        OnTutorialPartEnd.OnNext();
        return;
    }
    // The listener stays with the building and is not tied to this component by AddTo, so it holds
    // a Ref and checks it instead of capturing a raw pointer. The other building steps do the
    // same.
    Engine::Ref<TutorialController> self(this);
    house->onComplete.AddListener([self] {
        if (TutorialController* t = self.Get()) {
            t->OnNextTutorialPart.OnNext();
            t->OnTutorialPartEnd.OnNext();
        }
    });
    // Both a test and an action: with a price of 10, 9 wood returns false and leaves the prompts
    // alone, while 10 wipes them, sends the player to the house and returns true.
    auto enough = [this, wood, house](const ItemCounts& items) {
        if (items.CountOf(wood) < house->price.number) return false;
        OnNextTutorialPart.OnNext();
        Text("Build your house");
        PointArrowAt(house);
        return true;
    };
    if (enough(_inventory->Items())) return;
    _inventory->OnItemsChange()
        .Subscribe([this, enough](const ItemCounts& items) {
            // Ends the subscription at the first success; otherwise each later inventory change
            // would put the build prompt up again.
            if (enough(items)) _disposable.Dispose();
        })
        .AddTo(_disposable);
}

void TutorialController::OpenNewLocationTutorial() {
    Text("open new location");
    InteractiveObjects::BuildingZone* zone = openZoneBuilding.Get();
    if (!zone) return;
    PointArrowAt(zone);
    zone->isSpawnAfterStart = false;
    Engine::Ref<TutorialController> self(this);
    zone->onComplete.AddListener([self] {
        if (TutorialController* t = self.Get()) {
            if (UI::Arrow* a = t->arrow.Get()) a->DisableTarget();
            t->OnTutorialPartEnd.OnNext();
        }
    });
}

void TutorialController::CraftPickTutorial() {
    StopSpawnAtZone();
    ClearTutorialElements();
    Text("Mine wood to craft pick");
    // The bound is strict: 5 wood goes straight to crafting, 4 sends the player gathering.
    // SearchWood tests the same bound on each change, so the two must stay in step. Without an
    // inventory, Units gives 0.
    if (Units(ResourceNamed("Wood")) > kEnoughUnits)
        CraftTool("Craft the pick to mine cobblestone", 1);
    else
        SearchWood();
}

void TutorialController::SearchWood() {
    const CraftResource* wood = ResourceNamed("Wood");
    PointArrowAt(FirstPropOf(wood));
    if (!_inventory) return;
    _inventory->OnItemsChange()
        .Subscribe([this, wood](const ItemCounts& items) {
            if (items.CountOf(wood) <= kEnoughUnits) return;
            // Must end before the walk-through begins: crafting changes the inventory as well, and
            // a listener still active could start a second walk-through over the first.
            _disposable2.Dispose();
            CraftTool("Craft the pick to mine cobblestone", 1);
        })
        .AddTo(_disposable2);
}

void TutorialController::MineCobblestoneTutorial() {
    StopSpawnAtZone();
    ClearTutorialElements();
    Text("Mine cobblestone");
    const CraftResource* rock = ResourceNamed("Rock");
    PointArrowAt(FirstPropOf(rock));
    if (!_inventory) return;
    _inventory->OnItemsChange()
        .Subscribe([this, rock](const ItemCounts& items) {
            if (items.CountOf(rock) <= kEnoughUnits) return;
            // Dropped before the signals go out, since rock collected later would otherwise raise
            // OnTutorialPartEnd again and skip a step.
            _disposable3.Dispose();
            OnNextTutorialPart.OnNext();
            OnTutorialPartEnd.OnNext();
        })
        .AddTo(_disposable3);
}

void TutorialController::CraftSwordTutorial() {
    StopSpawnAtZone();
    CraftTool("Craft sword", 2);
}

void TutorialController::KillZombieTutorial() {
    Text("Kill the enemy");
    // The step brings its own wave; a zone restored at a restart must not add a second one.
    StopSpawnAtZone();
    if (InteractiveObjects::BuildingZone* zone = openZoneBuilding.Get()) zone->SpawnEnemies();
    // The first money update stands for the kill, whatever caused it; First keeps later ones from
    // advancing the tutorial again.
    if (data) data->OnMoneyUpdate().First().Subscribe([this] { OnTutorialPartEnd.OnNext(); }).AddTo(*this);
}

void TutorialController::BuildShopTutorial() {
    Text("Build the shop");
    InteractiveObjects::BuildingView* shop = shopBuilding.Get();
    if (!shop) return;
    PointArrowAt(shop);
    Engine::Ref<TutorialController> self(this);
    shop->onComplete.AddListener([self] {
        if (TutorialController* t = self.Get()) {
            if (UI::Arrow* a = t->arrow.Get()) a->DisableTarget();
            t->OnTutorialPartEnd.OnNext();
        }
    });
}

// Two buildings take part: the arrow marks firstBuilding, while the step ends when secondBuilding
// completes.
void TutorialController::UpgradeHouseTutorial() {
    PointArrowAt(firstBuilding.Get());
    // The game's own line, spelling and all.
    Text("Upgrage your house");
    InteractiveObjects::BuildingView* upgrade = secondBuilding.Get();
    if (!upgrade) return;
    Engine::Ref<TutorialController> self(this);
    upgrade->onComplete.AddListener([self] {
        if (TutorialController* t = self.Get()) {
            if (UI::Arrow* a = t->arrow.Get()) a->DisableTarget();
            t->OnTutorialPartEnd.OnNext();
        }
    });
}

// The workbench walk-through: open it, drop the recipe, drop the material, craft, close.
void TutorialController::CraftTool(std::string_view line, int toolIndex) {
    ::Game::UI::UIToolCraftScreen* screen = _craftScreen;
    Text(line);
    SetHandActive(_hud ? RectOf(_hud->inventoryBtn.Get()) : nullptr);
    FadeHandIn();
    if (!screen) return;
    // Hidden until the craft is done, so the player cannot use it to leave halfway through a chain
    // whose stages each fire once.
    if (Engine::Button* close = screen->closeBtn.Get()) close->gameObject().SetActive(false);

    // Each stage subscribes to the next event only inside the handler of the one before, so events
    // that come out of turn are ignored. Every handler raises OnNextTutorialPart first:
    // MoveHandPeriodic ends its loop on that signal, so raising it afterwards would stop the new
    // loop at once. AddTo ties the subscriptions to this component, which is why the handlers can
    // capture this directly.
    screen->OnScreenOpen()
        .First()
        .Subscribe([this, screen, toolIndex] {
            OnNextTutorialPart.OnNext();
            Engine::Ref<Engine::RectTransform> recipe;
            // An index past the end, such as 2 on a screen with two tool cells, leaves the
            // reference empty; the hand loop then runs without moving the hand.
            if (toolIndex >= 0 && toolIndex < static_cast<int>(screen->toolCells.size()))
                recipe = RectOf(screen->toolCells[static_cast<std::size_t>(toolIndex)].cell.Get());
            MoveHandPeriodic(recipe, RectOf(screen->toolCell.Get()));
            ::Game::UI::WorkbenchCell* toolSlot = screen->toolCell.Get();
            if (!toolSlot) return;
            toolSlot->OnToolAdded()
                .First()
                .Subscribe([this, screen] {
                    OnNextTutorialPart.OnNext();
                    Engine::Ref<Engine::RectTransform> material;
                    if (!screen->resourceCells.empty()) material = RectOf(screen->resourceCells.front().Get());
                    MoveHandPeriodic(material, RectOf(screen->resourceCell.Get()));
                    ::Game::UI::WorkbenchCell* resourceSlot = screen->resourceCell.Get();
                    if (!resourceSlot) return;
                    resourceSlot->OnResourcesAdded()
                        .First()
                        .Subscribe([this, screen] {
                            OnNextTutorialPart.OnNext();
                            SetHandActive(RectOf(screen->craftBtn.Get()));
                            FadeHandIn();
                            if (!_inventory) return;
                            // The craft is recognised by the first inventory change after the
                            // material was added, not by the button press itself.
                            _inventory->OnItemsChange()
                                .First()
                                .Subscribe([this, screen] {
                                    OnNextTutorialPart.OnNext();
                                    Engine::Button* close = screen->closeBtn.Get();
                                    if (close) close->gameObject().SetActive(true);
                                    SetHandActive(RectOf(close));
                                    FadeHandIn();
                                    screen->OnScreenCloseStart()
                                        .First()
                                        .Subscribe([this] {
                                            OnNextTutorialPart.OnNext();
                                            OnTutorialPartEnd.OnNext();
                                        })
                                        .AddTo(*this);
                                })
                                .AddTo(*this);
                        })
                        .AddTo(*this);
                })
                .AddTo(*this);
        })
        .AddTo(*this);
}

// ---- presentation ----

void TutorialController::Text(std::string_view txt) {
    Engine::Text* label = text.Get();
    if (!label) return;
    label->gameObject().SetActive(true);
    label->SetText(txt);
    Engine::Ref<Engine::Text> ref(label);
    // The fade starts from the label's current alpha, which is 0 after a clear. The tween is
    // registered on the label so that ClearTutorialElements can kill it by the same pointer, and
    // the Ref covers a label destroyed during the fade.
    world().Tweens().To<float>(
        label, [ref] { return ref ? ref->color().a : 0.f; },
        [ref](float a) {
            if (Engine::Text* t = ref.Get()) {
                Engine::Color c = t->color();
                c.a = a;
                t->SetColor(c);
            }
        },
        1.f, kFadeSeconds);
}

// Switches the hand to follow mode. A null target leaves it visible where it was. The periodic
// loop must have been stopped before, or both would set the hand's position.
void TutorialController::SetHandActive(Engine::RectTransform* pos) {
    Engine::CanvasGroup* hand = pulseHand.Get();
    if (!hand) return;
    hand->gameObject().SetActive(true);
    hand->SetAlpha(1);
    // Set before the call below, which reads it.
    handTarget_ = pos;
    PlaceHandOnTarget();
}

// The hand stays on what it points at: screens lay themselves out and slide in after the step has
// placed it.
void TutorialController::LateUpdate() {
    if (handTarget_) PlaceHandOnTarget();
}

void TutorialController::PlaceHandOnTarget() {
    Engine::RectTransform* hand = RectOf(pulseHand.Get());
    Engine::RectTransform* target = handTarget_.Get();
    if (hand && target) hand->SetPosition(CentreOf(*target));
}

void TutorialController::FadeHandIn() {
    Engine::Ref<Engine::CanvasGroup> hand = pulseHand;
    if (!hand) return;
    // Changes alpha only. The hand's object must already be active, which CraftTool ensures by
    // calling SetHandActive before any glide starts.
    world().Tweens().To<float>(
        hand.Get(), [hand] { return hand ? hand->alpha() : 0.f; },
        [hand](float a) {
            if (hand) hand->SetAlpha(a);
        },
        1.f, kFadeSeconds);
}

// Can be repeated freely, as happens when a step raises both signals. The hand and text are hidden
// through alpha, and their objects stay active.
void TutorialController::ClearTutorialElements() {
    handTarget_ = nullptr;
    // The flag covers calls made before any loop was started. It is not reset, so the id may
    // belong to a loop that has already been stopped.
    if (hasHandMovement_) StopRoutine(handMovement);
    if (UI::Arrow* a = arrow.Get()) a->DisableTarget();
    if (Engine::CanvasGroup* hand = pulseHand.Get()) {
        // Fades are killed before alpha is set to 0, or a running one would bring the element back
        // on its next tick. The label below needs the same order.
        world().Tweens().KillAll(hand, false);
        hand->SetAlpha(0);
    }
    if (Engine::Text* label = text.Get()) {
        world().Tweens().KillAll(label, false);
        Engine::Color c = label->color();
        c.a = 0;
        label->SetColor(c);
    }
    // The glide was started on the hand's RectTransform, not on the CanvasGroup given to KillAll
    // above, so it is stopped through its own handle.
    handMoveTween.Kill(false);
}

void TutorialController::MoveHandPeriodic(Engine::Ref<Engine::RectTransform> from,
                                          Engine::Ref<Engine::RectTransform> to) {
    // Follow mode off: LateUpdate would otherwise pull the hand back to the old target during the
    // glide.
    handTarget_ = nullptr;
    handMovement = StartRoutine(MovePeriodic(std::move(from), std::move(to)));
    hasHandMovement_ = true;
    // A copy of the id, so this subscription stops its own loop even if handMovement has since
    // been given to a newer one.
    const Engine::RoutineId id = handMovement;
    OnNextTutorialPart.First().Subscribe([this, id] { StopRoutine(id); }).AddTo(*this);
}

// The references are taken by value because the coroutine lives on after the caller returns. They
// are checked and measured anew in each round, so a cell that has moved is picked up on the next
// glide.
Engine::Routine TutorialController::MovePeriodic(Engine::Ref<Engine::RectTransform> from,
                                                 Engine::Ref<Engine::RectTransform> to) {
    FadeHandIn();
    while (true) {
        Engine::RectTransform* hand = RectOf(pulseHand.Get());
        if (hand && from && to) {
            const Engine::Vector3 start = CentreOf(*from);
            const Engine::Vector3 end = CentreOf(*to);
            hand->SetPosition(start);
            Engine::Ref<Engine::RectTransform> handRef(hand);
            handMoveTween = world().Tweens().To<Engine::Vector3>(
                hand, [handRef] { return handRef ? handRef->position() : Engine::Vector3{}; },
                [handRef](Engine::Vector3 p) {
                    if (handRef) handRef->SetPosition(p);
                },
                end, kHandGlideSeconds);
        }
        // Outside the if on purpose: with a missing hand or cell, a loop that did not wait here
        // would spin without ever yielding.
        co_await Engine::WaitForSeconds{kHandCycleSeconds};
    }
}

// A null target leaves the arrow as it is and does not hide it; hiding goes through DisableTarget.
void TutorialController::PointArrowAt(Engine::Component* target) {
    if (UI::Arrow* a = arrow.Get(); a && target) a->SetTarget(&target->transform());
}

// ---- lookups ----

const CraftResource* TutorialController::ResourceNamed(std::string_view name) const {
    return _config ? _config->ResourceByName(name) : nullptr;
}

ResourcePropsElement* TutorialController::FirstPropOf(const CraftResource* res) const {
    // Returns the first match in list order, not the nearest, and passes over props that no longer
    // exist.
    for (const auto& ref : resources)
        if (ResourcePropsElement* prop = ref.Get(); prop && prop->_resource == res) return prop;
    return nullptr;
}

int TutorialController::Units(const CraftResource* res) const {
    return _inventory ? _inventory->Items().CountOf(res) : 0;
}

// Repeated by steps 4 to 7, because a game resumed at one of them never passes through
// OpenNewLocationTutorial, where the flag is first cleared.
void TutorialController::StopSpawnAtZone() {
    if (InteractiveObjects::BuildingZone* zone = openZoneBuilding.Get()) zone->isSpawnAfterStart = false;
}

}  // namespace Game::Scripts

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::TutorialController, TutorialController)
