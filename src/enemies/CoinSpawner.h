#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace Game::Configs {
struct BalanceConfig;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts::Character {
class CharacterController;
}

namespace Game::Scripts::InteractiveObjects {

// Drops the configured number of coins when its enemy dies; each coin flies to the player and adds one
// coin to the player's money when it arrives.
class CoinSpawner : public Engine::Component {
public:
    const Configs::BalanceConfig* _config = nullptr;
    // The coin pickup template (a ResourceElement).
    Engine::PrefabRef coin;
    Engine::Ref<Character::CharacterController> _characterController;
    Infrastructure::IPlayerDataController* data = nullptr;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Inject(Engine::Container& container) override;
    void Start() override;

private:
    void DropCoins();

    // Coins come with the first death only; later death events of the same body find this set.
    bool dropped_ = false;
};

}  // namespace Game::Scripts::InteractiveObjects
