/*
 * Picks an enemy's weapon once, in Start, by using the character's view index to choose a list and
 * a random number to choose within it. It replaces the default weapon that EnemyController puts in
 * the same hand, so it has to run after that component's Start. When the index has no list, or the
 * list is empty, the weapon already held stays.
 */
#include "enemies/EnemyWeaponCustomizer.h"

#include <string>

#include "characters/CharacterController.h"
#include "characters/HandPlacer.h"
#include "characters/ToolController.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"

namespace Game::Scripts::Character {

namespace {
// Enemies hold their weapons a little smaller than the player does.
constexpr float kWeaponScale = 0.65f;
}  // namespace

void EnemyWeaponCustomizer::VisitFields(Engine::FieldVisitor& v) {
    v("_characterController", _characterController)("_toolController", _toolController)("_tools", _tools);
    v("_handPlacer", _handPlacer);
}

// References already set are kept and the container fills only empty ones. _handPlacer is not
// looked up here, so Start does without it when it is unset.
void EnemyWeaponCustomizer::Inject(Engine::Container& container) {
    if (!_characterController) _characterController = container.Resolve<CharacterController>();
    if (!_toolController) _toolController = container.Resolve<Craft::ToolController>();
}

void EnemyWeaponCustomizer::Start() {
    const CharacterController* character = _characterController.Get();
    if (!character) return;
    const int view = character->characterData.view;
    if (view < 0 || static_cast<std::size_t>(view) >= _tools.size()) {
        Engine::Log::Warning("\"" + gameObject().Path() + "\": no weapon list for skin " +
                             std::to_string(view));
        return;
    }
    const std::vector<const Craft::Tool*>& list = _tools[static_cast<std::size_t>(view)]._tools;
    if (list.empty()) return;
    // For three weapons the bounds are 0 and 3, which relies on the integer Range leaving out its
    // upper end. The empty list has to be turned away first, as it has no valid index.
    const Craft::Tool* weapon =
        list[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(list.size())))];
    if (Craft::ToolController* hand = _toolController.Get()) hand->SetTool(weapon, kWeaponScale);
    if (HandPlacer* placer = _handPlacer.Get()) placer->ikActive = false;
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::EnemyWeaponCustomizer, EnemyWeaponCustomizer)
