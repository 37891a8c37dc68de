/*
 * Keeps the helpers hired in a level in the preferences and brings them back when the level
 * starts. Start hooks the shop screen's purchase event to AddHelper, then Load spawns a helper for
 * each saved name it can resolve and sends the list to the screen, which prices its offers from
 * it. A purchase goes the same way: spawn, save, send the new list.
 */
#include "helpers/BuildingHelpersController.h"

#include "data/BalanceConfig.h"
#include "data/CraftResource.h"
#include "data/IPlayerDataController.h"
#include "data/InventoryConfig.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/di/Container.h"
#include "engine/prefs/Prefs.h"
#include "helpers/IHelpersSpawner.h"
#include "helpers/UIHelpersShopScreen.h"

namespace Game::Scripts::InteractiveObjects {

void BuildingHelpersController::VisitFields(Engine::FieldVisitor& v) {
    v("spawnPoint", spawnPoint)("balanceConfig", balanceConfig);
}

void BuildingHelpersController::Inject(Engine::Container& container) {
    _screen = container.Resolve<::Game::UI::UIHelpersShopScreen>();
    _spawner = container.Resolve<IHelpersSpawner>();
    _config = container.Resolve<const Configs::InventoryConfig>();
    if (!balanceConfig) balanceConfig = container.Resolve<const Configs::BalanceConfig>();
    _dataController = container.Resolve<Infrastructure::IPlayerDataController>();
    prefs_ = container.Resolve<Engine::Prefs>();
}

// The level number is appended to the prefix, so level 3 uses "HelpersData3"; without a data
// controller the number is 0.
std::string BuildingHelpersController::SaveDataKey() const {
    return std::string(HelpersDataKey) + std::to_string(_dataController ? _dataController->Level() : 0);
}

// Refills _data and sets unreadable_ afresh, so the returned reference shows new contents after
// the next call. Without prefs_ the text is empty, which counts as a readable, empty record.
const HelpersData& BuildingHelpersController::Data() {
    const std::string text = prefs_ ? prefs_->GetString(SaveDataKey()) : std::string();
    int skipped = 0;
    unreadable_ = !HelpersData::FromJson(text, _data, skipped);
    if (unreadable_)
        Engine::Log::Warning("Helpers: the saved record under \"" + SaveDataKey() +
                             "\" is not a helpers list; starting without helpers and keeping it aside");
    else if (skipped > 0)
        Engine::Log::Warning("Helpers: " + std::to_string(skipped) + " saved entries under \"" +
                             SaveDataKey() + "\" are not names and were skipped");
    return _data;
}

void BuildingHelpersController::Start() {
    // Before Load refills the offers.
    if (_screen && balanceConfig) _screen->balanceConfig = balanceConfig;
    // The screen outlives this building, so the subscription is tied to the building's lifetime;
    // otherwise a later purchase would call into a destroyed object.
    if (_screen)
        _screen->OnHelperBuy().Subscribe([this](const CraftResource* res) { AddHelper(res); }).AddTo(*this);
    Load();
}

void BuildingHelpersController::Load() {
    // The loop walks _data itself, so nothing called inside it may reach Data() or AddHelper,
    // which would change the list under the iteration.
    for (const std::string& name : Data().helpers) {
        const CraftResource* res = _config ? _config->ResourceByName(name) : nullptr;
        if (!res) {
            // Kept in the record (a later catalogue may know it again), but nobody to spawn now.
            Engine::Log::Warning("Helpers: no craft resource named \"" + name +
                                 "\"; that helper is not spawned");
            continue;
        }
        if (_spawner) _spawner->SpawnUnit(res, spawnPoint.Get());
    }
    if (_screen) _screen->OnHelpersInformationUpdate.OnNext(Data().helpers);
}

void BuildingHelpersController::AddHelper(const CraftResource* res) {
    if (!res) return;
    _data.helpers.push_back(res->name);
    if (_spawner) _spawner->SpawnUnit(res, spawnPoint.Get());
    // Must come before the Data() call below, which rereads the saved text and would otherwise
    // lose the name just added.
    Save();
    if (_screen) _screen->OnHelpersInformationUpdate.OnNext(Data().helpers);
}

void BuildingHelpersController::Save() {
    if (!prefs_) return;
    const std::string key = SaveDataKey();
    if (unreadable_) {
        // Never overwrite what could not be read without keeping a copy of it.
        prefs_->SetString(key + ".bad", prefs_->GetString(key));
        // The write below leaves a readable record, so a further save must not copy that over the
        // text kept aside.
        unreadable_ = false;
    }
    prefs_->SetString(key, _data.ToJson());
}

void BuildingHelpersController::OnTriggerEnter(Engine::Collider& other) {
    if (IsPlayer(other) && _screen) _screen->OpenScreen();
}

void BuildingHelpersController::OnTriggerExit(Engine::Collider&) {
    // Anything leaving closes the screen, as the player walking off does.
    if (_screen) _screen->CloseScreen();
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::BuildingHelpersController,
                           BuildingHelpersController)
