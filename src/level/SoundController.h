#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/di/Container.h"
#include "engine/events/Disposable.h"

namespace Engine {
class Scene;
class World;
}  // namespace Engine
namespace Harrowmede::Infrastructure {
class LevelEvents;
}
namespace Game::Infrastructure {
class IPlayerDataController;
}
namespace Game::Scripts {
class IInventoryController;
}
namespace Game::Scripts::Character {
class CharacterController;
}

namespace Game::Infrastructure {

// The game's sound: it listens to the streams the game already has and names the effect each event
// makes. Nothing in the game calls the audio module; this is the only place that knows both. Per-object
// streams (props, characters) are picked up when a level scene loads and when an enemy spawns.
//   chop / rock_hit      a prop accepts a hit (axe props chop, the others ring)
//   pickup               the inventory gains units (a pickup arrived)
//   coin / pay           the coins grow / shrink (a coin arrived / a payment step or a purchase)
//   build_complete       a building completes in play (not one restored at the level's start)
//   zombie_hit / _death  a character other than the player is hurt / dies; player_hit for the player
//   craft                a tool or armour piece arrives while a workbench is open
//   potion               a potion is bought
//   button               any button takes a click
//   portal               the level number moves on
class SoundController final : public Engine::IInitializable {
public:
    explicit SoundController(Engine::World& world);
    ~SoundController() override;

    void Inject(Engine::Container& container);
    void Initialize() override;

private:
    void Play(const char* effect);
    // A level is being loaded and started: what it announces about itself is no event of play.
    bool Settling() const;
    void WatchLevel(Engine::Scene& scene);
    void WatchCharacters(Engine::Scene& scene);

    Engine::World& world_;
    Engine::Container* container_ = nullptr;
    Harrowmede::Infrastructure::LevelEvents* levelEvents_ = nullptr;
    Scripts::IInventoryController* inventory_ = nullptr;
    IPlayerDataController* playerData_ = nullptr;

    // Lambdas tied to scene objects outlive nothing of ours: they reach us through this and find
    // it empty once we are gone.
    std::shared_ptr<SoundController*> self_;
    Engine::CompositeDisposable subscriptions_;
    std::vector<Engine::Ref<Scripts::Character::CharacterController>> watched_;
    std::int64_t levelLoadedFrame_ = -1;
    std::int32_t money_ = 0;
    std::int32_t units_ = 0;
    std::int32_t level_ = 0;
    int workbenchesOpen_ = 0;
};

}  // namespace Game::Infrastructure
