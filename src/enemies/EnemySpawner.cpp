/*
 * Creates enemies for a zone and keeps their number up through each enemy's own death event. Spawn
 * makes a unit, ties it to a record, sets it up, places it and lists it; the death handler calls
 * Spawn for one replacement with the same zone and data, then RemoveUnit tells listeners and takes
 * the dead unit off the list. TakeRecord recycles the records, whose addresses the handlers hold.
 * Without the services Inject supplies, spawning still works but raises no activation event and
 * adds no bar.
 */
#include "enemies/EnemySpawner.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/physics/Collider.h"
#include "game/LevelEvents.h"

#include "ui/UIGamePlayScreen.h"

namespace Game::Scripts::InteractiveObjects {

using Character::CharacterController;
using Character::CharacterData;

namespace {
// Enemies appear within this many units of the zone object along x and z...
constexpr float kSpread = 15.f;
// Limits the random offset to 15 * 0.8 = 12 units either way on x and z.
constexpr float kSpreadFactor = 0.8f;
// ...and this far above it.
constexpr float kLift = 1.f;
constexpr float kSamePoint = 0.00001f;
}  // namespace

EnemySpawner::EnemySpawner(CharacterController::Factory& enemyFactory) : _enemyFactory(&enemyFactory) {}

// The handlers capture this spawner, so they are cut off here in case an enemy outlives it.
EnemySpawner::~EnemySpawner() {
    for (const auto& record : records_) {
        record->creation.Dispose();
        record->death.Dispose();
    }
}

EnemySpawner::Spawned& EnemySpawner::TakeRecord() {
    // With no spare, every record is some enemy's: those whose enemy is gone are spare now.
    if (spareRecords_.empty()) {
        // The sweep collects every free record at once: if two of three enemies are gone, one
        // record is returned now and the other serves the next call without a sweep.
        for (const auto& record : records_) {
            if (!record->unit.Get()) {
                record->creation = {};
                record->death = {};
                record->unit.Reset();
                record->zone.Reset();
                spareRecords_.push_back(record.get());
            }
        }
    }
    // Each record is its own heap object, so growth of records_ leaves the pointers captured by
    // earlier handlers valid.
    if (spareRecords_.empty()) return *records_.emplace_back(std::make_unique<Spawned>());
    Spawned* record = spareRecords_.back();
    spareRecords_.pop_back();
    return *record;
}

void EnemySpawner::Inject(Engine::Container& container) {
    _levelEvents = container.Resolve<Harrowmede::Infrastructure::LevelEvents>();
    _gamePlayScreen = container.Resolve<Game::UI::UIGamePlayScreen>();
}

void EnemySpawner::AddBar(CharacterController& unit) {
    if (_gamePlayScreen) _gamePlayScreen->AddBar(unit, true);
}

void EnemySpawner::Spawn(Engine::Collider* bounds, std::int32_t number, CharacterData data) {
    if (number <= 0) return;
    if (!bounds) {
        Engine::Log::Warning("EnemySpawner: a zone without bounds asked for enemies; none spawned");
        return;
    }
    Engine::Transform& zone = bounds->transform();
    for (std::int32_t i = 0; i < number; ++i) {
        CharacterController* unit = _enemyFactory->Create();
        if (!unit) return;  // the factory has said why
        Spawned& record = TakeRecord();
        Spawned* s = &record;
        record.unit = Engine::Ref<CharacterController>(unit);
        record.zone = Engine::Ref<Engine::Collider>(bounds);
        record.data = data;

        // Subscribed ahead of SetupCustomData, so a creation event raised from that call onward
        // finds its handler.
        record.creation = unit->OnCharacterCreation().Subscribe([this, s] {
            if (CharacterController* u = s->unit.Get()) AddBar(*u);
        });
        unit->SetupCustomData(data);

        Engine::Transform& t = unit->transform();
        t.SetParent(zone.parent(), true);
        // Has to follow SetParent, because the correction is worked out from the new parent's
        // scale.
        SetGlobalScale(t, Engine::Vector3::one());

        const Engine::Vector3 p = RandomPointInBox(*bounds);
        const Engine::Vector3 toZone = zone.position() - t.position();
        const float length = toZone.magnitude();
        // Direction from where the unit stands before it is moved. An offset of (0, 0, 10) gives
        // (0, 0, 1), shifting the random point by one unit; a unit already at the zone's position
        // gets no shift.
        const Engine::Vector3 d = length > kSamePoint ? toZone / length : Engine::Vector3::zero();
        t.SetPosition(p + d);

        _enemyControllers.push_back(record.unit);

        // With one enemy listed, the count goes to two and back to one, so onEnemiesDestroy_ stays
        // quiet. It can be raised when no replacement came, for instance because the zone is gone.
        record.death = unit->OnCharacterDeath().Subscribe([this, s] {
            // The replacement first, so deaths alone never empty the list. The record stays this
            // enemy's while it lives, which it does until the end of the frame at least.
            Spawn(s->zone.Get(), 1, s->data);
            RemoveUnit(s->unit.Get());
        });

        if (_levelEvents) _levelEvents->OnEnemiesActivate().OnNext();
    }
}

// Listeners of onEnemyDead_ run before the erase, so they still find the dead unit in enemies().
// The null test in the search keeps a null unit from matching an entry whose own reference has
// gone empty.
void EnemySpawner::RemoveUnit(CharacterController* unit) {
    onEnemyDead_.OnNext();
    auto it =
        std::find_if(_enemyControllers.begin(), _enemyControllers.end(),
                     [unit](const Engine::Ref<CharacterController>& r) { return unit && r.Get() == unit; });
    if (it == _enemyControllers.end()) return;
    _enemyControllers.erase(it);
    if (_enemyControllers.empty()) onEnemiesDestroy_.OnNext();
}

// The collider gives only its centre height; its extents do not limit x and z, which spread around
// the zone object's position.
Engine::Vector3 EnemySpawner::RandomPointInBox(Engine::Collider& bounds) {
    Engine::Random& random = bounds.world().random();
    const Engine::Vector3 o = bounds.transform().position();
    const Engine::Vector3 c = bounds.bounds().center;
    const float x = o.x + kSpread * random.Range(-kSpreadFactor, kSpreadFactor);
    const float y = o.y + c.y + kLift;
    const float z = o.z + kSpread * random.Range(-kSpreadFactor, kSpreadFactor);
    return {x, y, z};
}

// With the local scale at one, lossyScale shows what the parents contribute. Under a parent scaled
// by 2, a wanted world scale of 1 gives a local scale of 0.5.
void EnemySpawner::SetGlobalScale(Engine::Transform& transform, Engine::Vector3 globalScale) {
    transform.SetLocalScale(Engine::Vector3::one());
    const Engine::Vector3 s = transform.lossyScale();
    transform.SetLocalScale({globalScale.x / s.x, globalScale.y / s.y, globalScale.z / s.z});
}

}  // namespace Game::Scripts::InteractiveObjects
