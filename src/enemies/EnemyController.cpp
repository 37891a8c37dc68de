/*
 * Drives one enemy by sending a movement direction to its CharacterController from Update. Start
 * arms the hand, ties the object's removal to the character's destroy event, picks the first
 * wandering leg and puts on the skin. After that a self-renewing timer keeps changing the
 * wandering goal, while Update either heads for the detected player or eases toward that goal. The
 * player is normally read from a reference that the detector keeps up to date, and WatchDetector
 * steps in when that arrangement is absent.
 */
#include "enemies/EnemyController.h"

#include <string>

#include "characters/CharacterController.h"
#include "characters/ToolController.h"
#include "enemies/TargetDetector.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/di/Container.h"
#include "engine/graphics/SkinnedMeshStandIn.h"

namespace Game::Scripts::Character {

namespace {
constexpr float kMinLeg = 1.f;
constexpr float kMaxLeg = 3.f;
// The chase goes at half input strength.
constexpr float kChaseInput = 0.5f;
constexpr float kSamePoint = 0.00001f;
}  // namespace

void EnemyController::VisitFields(Engine::FieldVisitor& v) {
    v("character", character)("playerDetector", playerDetector)("toolController", toolController);
    v("tool", tool)("mesh", mesh)("customs", customs);
}

void EnemyController::Inject(Engine::Container& container) {
    if (!character) character = container.Resolve<CharacterController>();
    if (!toolController) toolController = container.Resolve<Craft::ToolController>();
}

void EnemyController::Start() {
    if (Craft::ToolController* hand = toolController.Get()) hand->SetTool(tool, 1);
    CharacterController* c = character.Get();
    if (c) {
        c->OnCharacterDestroy().Subscribe([this] { world().Destroy(gameObject()); }).AddTo(*this);
    }
    ChangeDirection();
    if (c) SetSkin(c->characterData.view);
}

// Starts a leg of 1 to 3 seconds and books the next call for its end, so the single call in Start
// keeps the chain going; another call from outside would run a second chain beside it. Legs go on
// changing during a chase too. The lower limit keeps dt above zero for the division in Update.
void EnemyController::ChangeDirection() {
    Engine::Random& random = world().random();
    dt = random.Range(kMinLeg, kMaxLeg);
    timer = 0;
    targetDirection = random.InsideUnitCircle();
    Invoke(dt, [this] { ChangeDirection(); });
}

void EnemyController::Update() {
    CharacterController* c = character.Get();
    if (!c) return;
    // Equal tokens mean seen_ can be used as it is, and an empty seen_ then means no player in
    // sight. Assigning another detector changes the token and leads through WatchDetector.
    const Engine::Transform* target = playerDetector.Token() == watched_ ? seen_.Get() : WatchDetector();
    if (target) {
        const Engine::Vector3 own = transform().position();
        const Engine::Vector3 at = target->position();
        const Engine::Vector2 d{at.x - own.x, at.z - own.z};
        const float length = d.magnitude();
        // An offset of (3, 4) has length 5, so the factor is 0.1 and the input (0.3, 0.4), half
        // strength at any distance. Standing on the same spot gives zero input instead of a
        // division by zero.
        currentDirection = length > kSamePoint ? d * (kChaseInput / length) : Engine::Vector2{};
    } else {
        // The share of the remaining gap closed per frame grows with the leg: at dt 2 and timer
        // 0.5 it is a quarter, and at timer 0 nothing turns yet.
        currentDirection += (targetDirection - currentDirection) * Engine::Mathf::Clamp01(timer / dt);
        timer += world().deltaTime();
    }
    c->OnMovement().OnNext(currentDirection);
}

const Engine::Transform* EnemyController::WatchDetector() {
    // The raw pointer does not know when its detector dies, so it is followed only while watched_
    // reports it alive.
    if (watchedDetector_ && watched_.Alive()) watchedDetector_->StopMirror(*this);
    watchedDetector_ = nullptr;
    seen_.Reset();
    // A detector that is gone stays gone: watching its empty handle is watching no one.
    watched_ = playerDetector.Token();
    TargetDetector* detector = playerDetector.Get();
    if (!detector) return nullptr;
    if (detector->MirrorPlayer(*this, seen_))
        watchedDetector_ = detector;
    else
        watched_ = {};  // another controller watches it: read it every frame
    return detector->player.Get();
}

void EnemyController::SetSkin(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= customs.size()) {
        Engine::Log::Warning("\"" + gameObject().Path() + "\": no skin " + std::to_string(index) +
                             "; the template's own look stays");
        return;
    }
    const EnemyCustomization& custom = customs[static_cast<std::size_t>(index)];
    UpdateMeshRenderer(custom.mesh.Get(), custom.Material);
}

void EnemyController::UpdateMeshRenderer(Engine::SkinnedMeshStandIn* newMeshRenderer,
                                         const Engine::Material&) {
    Engine::SkinnedMeshStandIn* body = mesh.Get();
    if (!body || !newMeshRenderer) return;
    body->mesh = newMeshRenderer->mesh;
    // Both lists are scratch kept between copies, each enemy's skin being set once at its start; the
    // bones are worked out in full before the body's own list takes them (the new look may be the
    // body itself).
    const std::vector<Engine::Transform*>& collected = Engine::TransformsUnder(transform());
    static std::vector<Engine::Ref<Engine::Transform>> bones;
    // One slot per template bone, in the same order. A bone with no namesake here leaves its slot
    // empty rather than closing the gap, so the bones after it keep their indices.
    bones.assign(newMeshRenderer->bones.size(), Engine::Ref<Engine::Transform>());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Engine::Transform* wanted = newMeshRenderer->bones[i].Get();
        if (!wanted) continue;
        const std::string& name = wanted->gameObject().name();
        for (Engine::Transform* t : collected) {
            if (t->gameObject().name() == name) {
                bones[i] = t;
                break;
            }
        }
    }
    body->bones.assign(bones.begin(), bones.end());
    body->material = newMeshRenderer->material;
}

}  // namespace Game::Scripts::Character

BLOCKSTEAD_COMPONENT_NAMED(Game::Scripts::Character::EnemyController, EnemyController)
