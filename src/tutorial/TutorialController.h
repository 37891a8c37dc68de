#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Tween.h"
#include "engine/events/Disposable.h"
#include "engine/events/Subject.h"

namespace Engine {
class CanvasGroup;
class Prefs;
class RectTransform;
class Text;
class Transform;
}  // namespace Engine
namespace Game::Configs {
struct InventoryConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::UI {
class UIArmorCraftScreen;
class UIHUD;
class UIToolCraftScreen;
}  // namespace Game::UI
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::InteractiveObjects {
struct CraftResource;
class BuildingView;
class BuildingZone;
class ResourcePropsElement;
}  // namespace Game::Scripts::InteractiveObjects
namespace Game::Scripts::UI {
class Arrow;
}

namespace Game::Scripts {

// Leads a first-time player through nine steps, one line of text at a time, pointing with a hand on
// the screen and an arrow in the world, and moves on when the game shows the step was done. The
// step reached is saved under "TutorialState"; admin build mode runs no tutorial at all.
class TutorialController : public Engine::Component {
public:
    static constexpr const char* kStateKey = "TutorialState";

    ~TutorialController() override;

    Engine::Subject<Engine::Unit> OnTutorialPartEnd;
    Engine::Subject<Engine::Unit> OnNextTutorialPart;

    ::Game::UI::UIToolCraftScreen* _craftScreen = nullptr;
    ::Game::UI::UIArmorCraftScreen* _craftArmorScreen = nullptr;
    ::Game::UI::UIHUD* _hud = nullptr;
    IInventoryController* _inventory = nullptr;
    const Configs::InventoryConfig* _config = nullptr;
    std::vector<Engine::Ref<InteractiveObjects::ResourcePropsElement>> resources;
    Infrastructure::IPlayerDataController* data = nullptr;
    Engine::Prefs* prefs_ = nullptr;

    // Authored on the tutorial object.
    Engine::Ref<UI::Arrow> arrow;
    Engine::Ref<Engine::CanvasGroup> pulseHand;
    Engine::Ref<Engine::Text> text;
    Engine::Ref<InteractiveObjects::BuildingView> firstBuilding;
    Engine::Ref<InteractiveObjects::BuildingZone> openZoneBuilding;
    Engine::Ref<InteractiveObjects::BuildingView> shopBuilding;
    Engine::Ref<InteractiveObjects::BuildingView> secondBuilding;

    Engine::CompositeDisposable _disposable;
    Engine::CompositeDisposable _disposable2;
    Engine::CompositeDisposable _disposable3;
    Engine::TweenHandle handMoveTween;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;
    void LateUpdate() override;

private:
    void ChooseTutorPart();
    void NextPart();

    void CraftAxeTutorial();
    void BuildHouseTutorial();
    void OpenNewLocationTutorial();
    void CraftPickTutorial();
    void SearchWood();
    void MineCobblestoneTutorial();
    void CraftSwordTutorial();
    void KillZombieTutorial();
    void BuildShopTutorial();
    void UpgradeHouseTutorial();
    void CraftTool(std::string_view line, int toolIndex);

    void Text(std::string_view txt);
    void SetHandActive(Engine::RectTransform* pos);
    void FadeHandIn();
    void PlaceHandOnTarget();
    void ClearTutorialElements();
    void MoveHandPeriodic(Engine::Ref<Engine::RectTransform> from, Engine::Ref<Engine::RectTransform> to);
    Engine::Routine MovePeriodic(Engine::Ref<Engine::RectTransform> from, Engine::Ref<Engine::RectTransform> to);
    void PointArrowAt(Engine::Component* target);

    const InteractiveObjects::CraftResource* ResourceNamed(std::string_view name) const;
    InteractiveObjects::ResourcePropsElement* FirstPropOf(const InteractiveObjects::CraftResource* res) const;
    int Units(const InteractiveObjects::CraftResource* res) const;
    void StopSpawnAtZone();

    Engine::RoutineId handMovement = 0;
    bool hasHandMovement_ = false;
    // Where SetHandActive put the hand; followed until the hand moves on.
    Engine::Ref<Engine::RectTransform> handTarget_;
};

}  // namespace Game::Scripts
