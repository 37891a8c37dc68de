#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Tween.h"
#include "engine/events/Subject.h"
#include "engine/math/Random.h"

namespace Engine {

class Container;

// A subsystem the world steps (physics, navigation, the prefs store...). The engine core knows
// nothing of them beyond these hooks.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    // Once per fixed physics step, after every component's FixedUpdate.
    virtual void FixedStep() {}
    // Once per tick, after the destroyed objects are gone.
    virtual void EndOfTick() {}
    // An object is about to be torn down (its components still exist).
    virtual void OnObjectDestroying(GameObject&) {}
};

// Builds the content of a named scene into `scene` (its objects are not live yet). Returns false
// with a message on failure; the world then discards the half-built scene.
using SceneSource = std::function<bool(Scene& scene, std::string& error)>;

// A pending additive scene load.
struct SceneLoad {
    std::string name;
    bool isDone = false;
    bool failed = false;
    std::string error;
    Scene* scene = nullptr;
};

// The only loop: owns the scenes, the clock, routines, tweens and the modules.
class World {
public:
    static constexpr std::int64_t kFixedStepMicros = 20000;

    explicit World(std::uint32_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One frame: scene operations, start-ups, Update, routines and delayed calls, tweens,
    // LateUpdate, fixed physics steps, end-of-tick destruction.
    void Tick(float frameSeconds);
    void TickMicros(std::int64_t frameMicros);

    // Clock. deltaTime reads the step length while a physics step runs.
    float deltaTime() const {
        return static_cast<float>(inFixedStep_ ? kFixedStepMicros : frameMicros_) * 1e-6f;
    }
    float fixedDeltaTime() const { return kFixedStepMicros * 1e-6f; }
    float time() const { return static_cast<float>(static_cast<double>(timeMicros_) * 1e-6); }
    std::int64_t timeMicros() const { return timeMicros_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Scenes.
    Scene& CreateScene(std::string name);
    void SetSceneSource(std::function<bool(Scene&, std::string&)> source) {
        sceneSource_ = std::move(source);
    }
    // Additive load; takes effect at the start of the next tick.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string name);
    // Unload; the scene's objects go at the start of the next tick.
    void UnloadSceneAsync(Scene& scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // A load or unload waits for the next tick.
    bool sceneOperationsPending() const { return !pendingLoads_.empty() || !pendingUnloads_.empty(); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    Observable<Scene*>& OnSceneLoaded() { return onSceneLoaded_; }
    Observable<std::string>& OnSceneLoadFailed() { return onSceneLoadFailed_; }
    // Root of the container chain: configuration bindings seen by every scene.
    Container& ProjectContainer() { return *projectContainer_; }

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Deferred: the object or component goes at the end of the tick.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Removes a tree that never went live (a half-built copy) at once: it has had no life-cycle
    // calls, so nothing is owed an OnDestroy.
    void DiscardDormant(GameObject& root);
    // Makes a freshly built tree live: Awake and OnEnable now, Start at the next start-up pass.
    void Activate(GameObject& root);

    // Services.
    Engine::Random& random() { return random_; }
    TweenManager& Tweens() { return tweens_; }

    template <class T>
    T& Module() {
        auto it = modules_.find(std::type_index(typeid(T)));
        if (it != modules_.end()) return static_cast<T&>(*it->second);
        auto module = std::make_unique<T>(*this);
        T& ref = *module;
        modules_.emplace(std::type_index(typeid(T)), std::move(module));
        moduleOrder_.push_back(&ref);
        return ref;
    }
    template <class T>
    T* FindModule() const {
        auto it = modules_.find(std::type_index(typeid(T)));
        return it == modules_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Installs a module made elsewhere (a prefs committer holding a store, for example).
    void AddModule(std::type_index key, std::unique_ptr<WorldModule> module);

    // Hooks used by GameObject and Component.
    void NotifyActiveChanged(GameObject& object, bool nowActive);
    void NotifyEnabledChanged(Component& component);
    RoutineId StartRoutine(Component& owner, Routine routine);
    RoutineId ScheduleCall(Component& owner, std::int64_t delayMicros, std::int64_t repeatMicros,
                           std::function<void()> call);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner, bool routines, bool calls);
    bool HasCalls(const Component& owner) const;
    // The object's tree (or the component) has just started to count as being destroyed, or the
    // component is going away: its routines and calls are looked at in the next routine pass,
    // where they stop, even those not due.
    void NoteDoomed(GameObject& root);
    void NoteDoomed(Component& owner);

    // Counts reparentings, so caches of what hangs under what (physics' static colliders) can
    // tell they are stale without walking the tree.
    void NoteHierarchyChanged() { ++hierarchyVersion_; }
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

private:
    struct Scheduled;

    void ProcessSceneOperations();
    void LoadPendingScene(const std::shared_ptr<SceneLoad>& load);
    void RunStartups();
    void RunUpdates(int list, void (Component::*hook)());
    void RunScheduled();
    void RunEntry(Scheduled& entry);
    void ResumeRoutine(Scheduled& entry);
    void MarkStopped(Scheduled& entry);
    void File(Scheduled& entry);
    void Unfile(Scheduled& entry);
    void Reclaim(Scheduled& entry);
    void AddToPass(Scheduled& entry);
    void NoteDoomedEntries(const Component& owner);
    std::unique_ptr<Scheduled> NewScheduled();
    void LinkToOwner(Scheduled& entry);
    void UnlinkFromOwner(Scheduled& entry);
    void DestroyPending();
    void TearDown(GameObject& object);
    void TearDown(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void ActivateTrees(std::span<GameObject* const> roots);
    void CollectActivation(GameObject& object, std::vector<Component*>& out);
    void CollectDeactivation(GameObject& object, std::vector<Component*>& out);
    void CompactHookLists();
    void DestroyScene(Scene& scene);

    std::int64_t timeMicros_ = 0;
    std::int64_t frameMicros_ = 0;
    std::int64_t accumulatorMicros_ = 0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
    int targetFrameRate_ = -1;
    std::uint64_t hierarchyVersion_ = 0;

    Engine::Random random_;
    TweenManager tweens_;
    std::unique_ptr<Container> projectContainer_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    std::function<bool(Scene&, std::string&)> sceneSource_;
    std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
    std::vector<Scene*> pendingUnloads_;
    Subject<Scene*> onSceneLoaded_;
    Subject<std::string> onSceneLoadFailed_;

    // Enabled components by the hook they override (Update, LateUpdate, FixedUpdate), in the
    // order they were enabled; a component switched off leaves a hole until the next compaction.
    std::vector<Component*> hookLists_[3];
    // Each entry's life slot, beside the list: closing the gaps rewrites the places of the
    // components it moves (ComponentPlaces) without reading the components themselves.
    std::vector<std::uint32_t> hookSlots_[3];
    // The first gap in each list; nothing before it moves when the gaps close.
    std::size_t firstHole_[3] = {kNoHole, kNoHole, kNoHole};
    static constexpr std::size_t kNoHole = static_cast<std::size_t>(-1);
    int iterating_ = 0;
    bool hookListsDirty_ = false;
    std::vector<Component*> pendingStarts_;
    std::vector<Component*>* startBatch_ = nullptr;
    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<Component*> activation_;
    std::vector<Component*> deactivation_;
    std::vector<GameObject*> liveStack_;
    std::vector<GameObject*> teardownStack_;
    std::vector<GameObject*> teardownSubtree_;

    // Every routine and delayed call by id, which is also the order they were made in and the
    // order a pass runs them in. Boxed: entries stay put while a call runs, and a box is never
    // freed while the world lives (the queues below point at them). A finished entry leaves an
    // empty slot until the next compaction.
    std::vector<std::pair<RoutineId, std::unique_ptr<Scheduled>>> scheduled_;
    std::size_t scheduledHoles_ = 0;
    std::vector<std::unique_ptr<Scheduled>> spareScheduled_;
    RoutineId nextRoutineId_ = 1;
    // Where each live entry waits, so a pass touches only what may run: heaps by the time and by
    // the frame it is due, and the routines waiting on a condition, which are asked every pass.
    struct DueItem {
        std::int64_t key;
        RoutineId id;
        Scheduled* entry;
    };
    std::vector<DueItem> dueByTime_;
    std::vector<DueItem> dueByFrame_;
    std::vector<DueItem> dueNextFrame_;  // filed for the frame after the one they were filed in
    std::vector<Scheduled*> waiting_;
    // Entries whose owner may have started being destroyed or gone: the next pass stops them at
    // their place in the order, as it would any other. Checked by id, as a box may have been reused.
    std::vector<std::pair<RoutineId, Scheduled*>> suspects_;
    // Stopped entries, given back at the end of the next pass.
    std::vector<Scheduled*> stoppedEntries_;
    std::vector<Scheduled*> reclaiming_;
    // The pass under way: its entries by id, which one runs, and the first id made during it.
    std::vector<std::pair<RoutineId, Scheduled*>> pass_;
    std::size_t passCursor_ = 0;
    RoutineId passLimit_ = 0;
    bool inPass_ = false;
    std::uint64_t passNumber_ = 0;

    std::unordered_map<std::type_index, std::unique_ptr<WorldModule>> modules_;
    std::vector<WorldModule*> moduleOrder_;
};

}  // namespace Engine
