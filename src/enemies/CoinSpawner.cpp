#include "enemies/CoinSpawner.h"

#include "characters/CharacterController.h"
#include "characters/PlayerController.h"
#include "data/BalanceConfig.h"
#include "data/IPlayerDataController.h"
#include "engine/assets/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "world/ResourceElement.h"

namespace Game::Scripts::InteractiveObjects {

using Character::CharacterController;

void CoinSpawner::VisitFields(Engine::FieldVisitor& v) {
    v("coin", coin)("_characterController", _characterController);
}

void CoinSpawner::Inject(Engine::Container& container) {
    _config = container.Resolve<const Configs::BalanceConfig>();
    data = container.Resolve<Infrastructure::IPlayerDataController>();
    if (!_characterController) _characterController = container.Resolve<CharacterController>();
}

void CoinSpawner::Start() {
    if (!_characterController) _characterController = GetComponentInParent<CharacterController>();
    CharacterController* character = _characterController.Get();
    if (!character) return;
    // One plain subscription and a flag, where a one-shot operator would make its own state and
    // wrapped handler for every zombie that spawns.
    character->OnCharacterDeath()
        .Subscribe([this] {
            if (dropped_) return;
            dropped_ = true;
            DropCoins();
        })
        .AddTo(*this);
}

void CoinSpawner::DropCoins() {
    auto* player = scene().FindObjectOfType<Character::PlayerController>();
    CharacterController* collector = player ? player->GetComponent<CharacterController>() : nullptr;
    const int count = _config ? _config->NumberOfCoinsFromEnemy : 0;
    for (int i = 0; i < count; ++i) {
        Engine::GameObject* made =
            Engine::Instantiate(world(), coin, transform().position(), Engine::Quaternion::identity());
        ResourceElement* element = made ? made->GetComponent<ResourceElement>() : nullptr;
        if (!element) {
            if (made) Engine::Log::Warning("Coin template \"" + coin.name + "\" carries no ResourceElement");
            return;
        }
        element->target = collector;
        // Credited by the coin itself on arrival, where a one-shot subscription would have run: a
        // zombie's death then allocates nothing for its coins' rewards.
        element->SetCoinTo(data);
    }
}

}  // namespace Game::Scripts::InteractiveObjects

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::InteractiveObjects::CoinSpawner, CoinSpawner)
