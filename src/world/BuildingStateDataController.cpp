/*
 * Prices one building site, stores its progress in the prefs and restores it on a later load.
 * Inject fetches the services and the view. Start then either shows a finished site or sets the
 * price, hooks the view's callbacks and restores earlier payments, in that order. The view's price
 * fields hold what is still owed, while units_ and coins_ keep the full price; the difference
 * between them is what gets saved. A scene check registered at static initialisation reports sites
 * that have no price.
 */
#include "world/BuildingStateDataController.h"

#include <algorithm>

#include "data/BalanceConfig.h"
#include "data/IPlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/prefs/Prefs.h"
#include "game/LevelEvents.h"
#include "world/BuildingView.h"

namespace Game::Scripts::InteractiveObjects {
namespace {

// Every site a level places must have its price: a site the balance table forgot would sit at
// whatever its scene says, so the level is refused at load, naming the site.
bool EverySiteHasAPrice(Engine::Scene& scene, std::string& error) {
    const auto* game = scene.world().ProjectContainer().Resolve<const Configs::BalanceConfig>();
    for (BuildingStateDataController* site : scene.FindObjectsOfType<BuildingStateDataController>(true)) {
        // A site that names no table of its own is priced by the game's.
        const Configs::BalanceConfig* balance = site->balanceConfig ? site->balanceConfig : game;
        if (!balance) continue;  // a world without the game's configuration (engine tests)
        if (!balance->HousePriceFor(site->typeOfBuilding)) {
            error = "site \"" + site->gameObject().Path() + "\" (" +
                    std::string(BuildingName(site->typeOfBuilding)) + ") has no price in the additiveHouses of " +
                    (site->balanceConfig ? "the balance table \"" +
                                               Engine::RecordRegistry::NameOf(typeid(Configs::BalanceConfig),
                                                                              site->balanceConfig) +
                                               "\""
                                         : std::string("the game's balance table"));
            // The first site without a price ends the check, so the error names one site even if
            // several lack a price.
            return false;
        }
    }
    return true;
}

// The comma expression calls AddSceneCheck and then yields true, which lets the registration run
// as the initialiser of a constant.
[[maybe_unused]] const bool kSiteCheckAdded = (Engine::Assets::AddSceneCheck(EverySiteHasAPrice), true);

}  // namespace

void BuildingStateDataController::VisitFields(Engine::FieldVisitor& v) {
    v("typeOfBuilding", typeOfBuilding)("balanceConfig", balanceConfig);
}

void BuildingStateDataController::Inject(Engine::Container& container) {
    _dataController = container.Resolve<Game::Infrastructure::IPlayerDataController>();
    // A level with prices of its own names its table on each site; the others take the game's.
    if (!balanceConfig) balanceConfig = container.Resolve<const Configs::BalanceConfig>();
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    prefs_ = container.Resolve<Engine::Prefs>();
    SetView();
}

void BuildingStateDataController::SetView() {
    _buildingView = Engine::Ref<BuildingView>(GetComponent<BuildingView>());
}

// Joins the level number and the building's name, so level 3 and a name "X" give "3X". Sites are
// told apart by level and type alone, so two of the same type in one level share a record.
// Changing a name cuts existing saves off from their site. Without player data the level counts as
// 0.
std::string BuildingStateDataController::BuildingKey() {
    const int level = _dataController ? _dataController->Level() : 0;
    return std::to_string(level) + std::string(BuildingName(typeOfBuilding));
}

bool BuildingStateDataController::IsReady() {
    return prefs_ && prefs_->GetInt(BuildingKey(), 0) != 0;
}

void BuildingStateDataController::Save() {
    if (!prefs_) return;
    const std::string key = BuildingKey();
    prefs_->SetInt(key, 1);
    // The partial payments mean nothing once the site is done, since Start does not read them for
    // a finished site.
    prefs_->DeleteKey(key + ".paid");
    prefs_->DeleteKey(key + ".paidCoins");
}

void BuildingStateDataController::Start() {
    BuildingView* view = _buildingView.Get();
    if (!view) {
        Engine::Log::Warning("Building state \"" + gameObject().Path() + "\" has no building view beside it");
        return;
    }
    const Building type = typeOfBuilding;
    if (IsReady()) {
        view->CompleteBuilding(true);
        // A site finished earlier is announced on load as well, so listeners hear of it just as
        // they do when it is completed in play. No listener is attached on this path, so nothing
        // is saved again.
        if (_levelEvents) _levelEvents->OnBuildingComplete().OnNext(type);
        return;
    }
    // Has to come first: it sets priced_ and the full amounts, and without them payments are
    // neither saved nor restored.
    UpdateBuildingPrice();
    // Attached before the payments are restored, because a site that turns out to be fully paid
    // completes during that step and would otherwise be neither announced nor saved.
    view->onComplete.AddListener([this, type] {
        if (_levelEvents) _levelEvents->OnBuildingComplete().OnNext(type);
        Save();
    });
    view->onPayment = [this] { SavePayments(); };
    RestorePayments();
}

void BuildingStateDataController::SavePayments() {
    BuildingView* view = _buildingView.Get();
    // Without a row in the table units_ and coins_ stay at 0, and the paid amounts could not be
    // worked out from them.
    if (!prefs_ || !view || !priced_) return;
    const std::string key = BuildingKey();
    // Stores what was paid, not what is owed, so the payment still counts if the price changes
    // later. With a full price of 10 and 4 still owed, 6 is stored. The lower bound of 0 covers a
    // view that asks for more than the full price.
    prefs_->SetInt(key + ".paid", std::max(0, units_ - view->price.number));
    prefs_->SetInt(key + ".paidCoins", std::max(0, coins_ - view->goldPrice));
}

void BuildingStateDataController::RestorePayments() {
    BuildingView* view = _buildingView.Get();
    if (!prefs_ || !view || !priced_) return;
    const std::string key = BuildingKey();
    // Limited to the current price: 8 units stored against a price that is now 5 count as 5, which
    // leaves 0 owed and not -3.
    const int units = std::clamp(prefs_->GetInt(key + ".paid", 0), 0, units_);
    const int coins = std::clamp(prefs_->GetInt(key + ".paidCoins", 0), 0, coins_);
    // With nothing paid, the view already shows the full price from UpdateBuildingPrice and needs
    // no second update.
    if (units == 0 && coins == 0) return;
    view->price.number = units_ - units;
    view->goldPrice = coins_ - coins;
    // Everything paid (a price lowered since): the site completes now, and is saved as done.
    view->UpdateView();
}

void BuildingStateDataController::UpdateBuildingPrice() {
    BuildingView* view = _buildingView.Get();
    const Configs::HousePrice* row = balanceConfig ? balanceConfig->HousePriceFor(typeOfBuilding) : nullptr;
    if (!row) {
        // The load check refuses such a level; this covers sites made in code.
        Engine::Log::Warning("Site \"" + gameObject().Path() + "\" (" +
                             std::string(BuildingName(typeOfBuilding)) + ") has no price in additiveHouses");
    } else {
        view->price = row->resourcePrice;
        view->goldPrice = row->coinPrice;
        priced_ = true;
        // Kept apart from the view, whose own numbers go down as payments come in.
        units_ = row->resourcePrice.number;
        coins_ = row->coinPrice;
    }
    // Runs with or without a row; without one the view keeps the price it already had.
    view->UpdateView();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingStateDataController,
                           BuildingStateDataController)
