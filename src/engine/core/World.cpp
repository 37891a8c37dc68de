#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/di/Container.h"

namespace Engine {

// A routine or a delayed call waiting on the world clock. Boxed on a line of its own, and what a
// pass reads of each entry it looks at (whether it ran this pass, its owner, its routine or due time,
// its queue) comes first, in that line.
struct alignas(64) World::Scheduled {
    RoutineId id = 0;
    std::uint64_t pass = 0;  // the last pass that looked at it
    Component* owner = nullptr;
    LifeHandle ownerLife;
    Routine::Handle routine{};
    std::int64_t dueMicros = 0;
    std::int64_t repeatMicros = -1;
    bool running = false;
    bool stopped = false;
    // Which queue it waits in, and where (see World::dueByTime_).
    enum Queue : std::uint8_t { kNone, kByTime, kByFrame, kNextFrame, kWaiting } queue = kNone;
    std::uint32_t slot = 0;
    std::function<void()> call;
    // The owner's entries, in the order they were made (see ComponentTies).
    Scheduled* prevOfOwner = nullptr;
    Scheduled* nextOfOwner = nullptr;

    bool OwnerAlive() const { return ownerLife.Alive(); }
};

void World::LinkToOwner(Scheduled& s) {
    ComponentTies& owner = s.owner->ties();
    auto* last = static_cast<Scheduled*>(owner.scheduledLast);
    s.prevOfOwner = last;
    if (last) {
        last->nextOfOwner = &s;
    } else {
        owner.scheduledFirst = &s;
    }
    owner.scheduledLast = &s;
}

void World::UnlinkFromOwner(Scheduled& s) {
    // A dead owner took its end pointers with it; its other entries are on their way out too.
    const bool alive = s.OwnerAlive();
    if (s.prevOfOwner) {
        s.prevOfOwner->nextOfOwner = s.nextOfOwner;
    } else if (alive) {
        s.owner->ties().scheduledFirst = s.nextOfOwner;
    }
    if (s.nextOfOwner) {
        s.nextOfOwner->prevOfOwner = s.prevOfOwner;
    } else if (alive) {
        s.owner->ties().scheduledLast = s.prevOfOwner;
    }
    s.prevOfOwner = s.nextOfOwner = nullptr;
}

namespace {

constexpr int kMaxFixedStepsPerTick = 10;
constexpr std::size_t kPrefetchAhead = 4;

template <class It>
void SortByExecutionOrder(It begin, It end) {
    auto earlier = [](const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); };
    // Mostly in order already (most types keep the default), and a stable sort takes memory.
    if (!std::is_sorted(begin, end, earlier)) std::stable_sort(begin, end, earlier);
}
void SortByExecutionOrder(std::vector<Component*>& list) {
    SortByExecutionOrder(list.begin(), list.end());
}

}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wake = Wake::AtTime;
    wakeMicros = world->timeMicros() + static_cast<std::int64_t>(std::llround(w.seconds * 1e6));
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrames w) {
    wake = Wake::AtFrame;
    wakeFrame = world->frameCount() + std::max(1, w.frames);
    return {};
}

World::World(std::uint32_t seed) : random_(seed), projectContainer_(std::make_unique<Container>()) {}

World::~World() {
    // Tear every scene down properly so OnDestroy handlers and subscriptions see a whole world.
    while (!scenes_.empty()) DestroyScene(*scenes_.back());
    for (auto& [id, s] : scheduled_)
        if (s && s->routine) s->routine.destroy();
    scheduled_.clear();
    modules_.clear();
}

void World::Tick(float frameSeconds) {
    TickMicros(static_cast<std::int64_t>(std::llround(static_cast<double>(frameSeconds) * 1e6)));
}

void World::TickMicros(std::int64_t frameMicros) {
    frameMicros = std::max<std::int64_t>(0, frameMicros);
    frameMicros_ = frameMicros;
    timeMicros_ += frameMicros;
    ++frameCount_;

    ProcessSceneOperations();
    RunStartups();
    RunUpdates(0, &Component::Update);
    RunScheduled();
    tweens_.Update(deltaTime());
    RunUpdates(1, &Component::LateUpdate);

    accumulatorMicros_ += frameMicros;
    int steps = 0;
    while (accumulatorMicros_ >= kFixedStepMicros) {
        accumulatorMicros_ -= kFixedStepMicros;
        if (++steps > kMaxFixedStepsPerTick) {
            // A very long frame (a debugger stop, a slow load): drop the backlog instead of spiralling.
            accumulatorMicros_ = 0;
            break;
        }
        inFixedStep_ = true;
        RunUpdates(2, &Component::FixedUpdate);
        for (WorldModule* m : moduleOrder_) m->FixedStep();
        inFixedStep_ = false;
    }

    DestroyPending();
    for (WorldModule* m : moduleOrder_) m->EndOfTick();
}

// ---- scenes ----

Scene& World::CreateScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(*this, std::move(name)));
    Scene& scene = *scenes_.back();
    scene.loaded_ = true;
    if (!activeScene_) activeScene_ = &scene;
    return scene;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = std::move(name);
    pendingLoads_.push_back(load);
    return load;
}

void World::UnloadSceneAsync(Scene& scene) {
    if (scene.unloading_) return;
    scene.unloading_ = true;
    pendingUnloads_.push_back(&scene);
}

Scene* World::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return scenes_[static_cast<std::size_t>(index)].get();
}

Scene* World::GetSceneByName(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->name() == name && !s->unloading_) return s.get();
    return nullptr;
}

void World::ProcessSceneOperations() {
    if (!pendingUnloads_.empty()) {
        auto unloads = std::move(pendingUnloads_);
        pendingUnloads_.clear();
        for (Scene* s : unloads) DestroyScene(*s);
    }
    if (!pendingLoads_.empty()) {
        auto loads = std::move(pendingLoads_);
        pendingLoads_.clear();
        for (const auto& load : loads) LoadPendingScene(load);
    }
}

void World::LoadPendingScene(const std::shared_ptr<SceneLoad>& load) {
    scenes_.push_back(std::make_unique<Scene>(*this, load->name));
    Scene& scene = *scenes_.back();
    scene.building_ = true;
    std::string error;
    bool ok = false;
    if (!sceneSource_) {
        error = "no scene source is set, cannot load scene \"" + load->name + "\"";
    } else {
        ok = sceneSource_(scene, error);
    }
    if (!ok) {
        Log::Warning("Scene \"" + load->name + "\" failed to load: " + error);
        // Nothing of a half-built scene survives: it never went live.
        scenes_.pop_back();
        load->failed = true;
        load->isDone = true;
        load->error = error;
        onSceneLoadFailed_.OnNext(error);
        return;
    }
    scene.building_ = false;

    // The first open scene is the persistent one; later scenes see its bindings.
    Container* parent = projectContainer_.get();
    for (const auto& s : scenes_)
        if (s.get() != &scene && s->container() && !s->unloading_) {
            parent = s->container();
            break;
        }
    InstallSceneContext(scene, *parent);

    // One pass over the whole scene, so the declared start-up order holds across its roots.
    std::vector<GameObject*> roots;
    scene.CloseRootGaps();
    for (const auto& root : scene.roots_) roots.push_back(root.get());
    ActivateTrees(roots);
    if (scene.container()) scene.container()->Initialize();
    scene.CloseRootGaps();
    for (const auto& root : scene.roots_)
        if (root) InitializeTree(*root);

    scene.loaded_ = true;
    load->scene = &scene;
    load->isDone = true;
    if (!activeScene_) activeScene_ = &scene;
    onSceneLoaded_.OnNext(&scene);
}

void World::DestroyScene(Scene& scene) {
    scene.unloading_ = true;
    while (!scene.roots_.empty()) {
        std::unique_ptr<GameObject> root = std::move(scene.roots_.back());
        scene.roots_.pop_back();
        scene.rootTickets_.pop_back();
        if (!root) {
            --scene.rootGaps_;
            continue;
        }
        TearDown(*root);
        root.reset();
    }
    scene.container_.reset();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == &scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    if (activeScene_ == &scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

// ---- objects and life cycle ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    Scene* scene = parent ? &parent->gameObject().scene() : activeScene_;
    if (!scene) scene = &CreateScene("Untitled");
    return scene->CreateObject(std::move(name), parent);
}

void World::Destroy(GameObject& object) {
    if (object.destroyQueued_) return;
    object.destroyQueued_ = true;
    const bool wasDestroying = object.destroyingTree_;
    object.RefreshDestroying(object.parent_ && object.parent_->destroyingTree_);
    if (!wasDestroying) NoteDoomed(object);
    pendingDestroys_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroyQueued_ || dynamic_cast<Transform*>(&component)) return;
    component.destroyQueued_ = true;
    ++component.gameObject_->componentsVersion_;
    if (!component.gameObject_->destroyingTree_) NoteDoomed(component);
    pendingDestroys_.emplace_back(&component);
}

void World::CollectActivation(GameObject& object, std::vector<Component*>& out) {
    if (!object.activeInHierarchy_ || object.destroyQueued_) return;
    for (auto& c : object.components_)
        if (!c->destroyQueued_) out.push_back(c.get());
    for (auto& child : object.children_) CollectActivation(*child, out);
}

void World::CollectDeactivation(GameObject& object, std::vector<Component*>& out) {
    for (auto& c : object.components_)
        if (c->isOn_) out.push_back(c.get());
    for (auto& child : object.children_) CollectDeactivation(*child, out);
}

void World::Activate(GameObject& root) {
    GameObject* const one[] = {&root};
    ActivateTrees(one);
}

void World::DiscardDormant(GameObject& root) {
    if (root.IsLive()) {
        Destroy(root);
        return;
    }
    std::unique_ptr<GameObject> owned = root.TakeFromSiblings();
}

void World::ActivateTrees(std::span<GameObject* const> roots) {
    // Lists kept between calls, so switching a screen's cells on and off allocates nothing. The
    // hooks below may activate more trees: each call works on its own stretch from `base`, by index.
    const std::size_t base = activation_.size();
    for (GameObject* root : roots) {
        // No hook runs here, so the walk's stack is never shared with a nested call.
        liveStack_.assign(1, root);
        while (!liveStack_.empty()) {
            GameObject* o = liveStack_.back();
            liveStack_.pop_back();
            o->live_ = true;
            for (auto& c : o->children_) liveStack_.push_back(c.get());
        }
        CollectActivation(*root, activation_);
    }
    const std::size_t end = activation_.size();
    SortByExecutionOrder(activation_.begin() + static_cast<std::ptrdiff_t>(base),
                         activation_.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t i = base; i < end; ++i) {
        Component* c = activation_[i];
        // An earlier Awake may have deactivated or destroyed what comes later.
        if (!c->gameObject().activeInHierarchy() || c->IsDestroying()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && c->gameObject().activeInHierarchy() && !c->isOn_) EnableComponent(*c);
    }
    activation_.resize(base);
}

void World::EnableComponent(Component& c) {
    c.isOn_ = true;
    ComponentPlaces& places = c.places();
    for (int h = 0; h < 3; ++h) {
        if (!(c.hooks_ & (1u << h))) continue;
        places.hook[h] = static_cast<std::int32_t>(hookLists_[h].size());
        hookLists_[h].push_back(&c);
        hookSlots_[h].push_back(c.lifeSlot());
    }
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        places.start = static_cast<std::int32_t>(pendingStarts_.size());
        pendingStarts_.push_back(&c);
    }
    c.OnEnable();
}

void World::DisableComponent(Component& c) {
    if (!c.isOn_) return;
    c.isOn_ = false;
    ComponentPlaces& places = c.places();
    for (int h = 0; h < 3; ++h) {
        if (places.hook[h] < 0) continue;
        const auto at = static_cast<std::size_t>(places.hook[h]);
        hookLists_[h][at] = nullptr;
        firstHole_[h] = std::min(firstHole_[h], at);
        places.hook[h] = -1;
        hookListsDirty_ = true;
    }
    c.OnDisable();
}

void World::NotifyActiveChanged(GameObject& object, bool nowActive) {
    if (nowActive) {
        Activate(object);
        return;
    }
    // On the shared list, by index from `base`: an OnDisable may switch other objects off.
    const std::size_t base = deactivation_.size();
    CollectDeactivation(object, deactivation_);
    const std::size_t end = deactivation_.size();
    for (std::size_t i = base; i < end; ++i) {
        Component* c = deactivation_[i];
        StopRoutinesOf(*c, true, false);
        DisableComponent(*c);
    }
    deactivation_.resize(base);
}

void World::NotifyEnabledChanged(Component& c) {
    bool shouldBeOn = c.enabled_ && c.gameObject().activeInHierarchy() && !c.IsDestroying();
    if (shouldBeOn && !c.isOn_) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_ && !c.isOn_) EnableComponent(c);
    } else if (!shouldBeOn && c.isOn_) {
        DisableComponent(c);
    }
}

void World::RunStartups() {
    if (pendingStarts_.empty()) return;
    std::vector<Component*> batch;
    batch.swap(pendingStarts_);
    // Slots of components torn down while they waited.
    batch.erase(std::remove(batch.begin(), batch.end(), nullptr), batch.end());
    SortByExecutionOrder(batch);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i]->startQueued_ = false;
        batch[i]->places().start = static_cast<std::int32_t>(i);
    }
    // A component torn down during this pass is nulled out of `batch` by TearDown.
    startBatch_ = &batch;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i];
        if (!c || !c->isOn_ || c->started_) continue;
        c->started_ = true;
        c->Start();
    }
    startBatch_ = nullptr;
    if (pendingStarts_.empty()) {
        batch.clear();
        pendingStarts_.swap(batch);  // keep the capacity: a steady tick allocates nothing
    }
}

void World::RunUpdates(int list, void (Component::*hook)()) {
    ++iterating_;
    // By index and up to the count at the start: components enabled by a hook wait a frame.
    const std::vector<Component*>& components = hookLists_[list];
    const std::size_t count = components.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A crowd's components are spread over the heap: asking for one a few places ahead hides
        // most of the wait for its memory behind the hooks run meanwhile.
        if (i + kPrefetchAhead < count) Prefetch(components[i + kPrefetchAhead]);
        Component* c = components[i];
        if (c && c->started_) (c->*hook)();
    }
    --iterating_;
    if (iterating_ == 0 && hookListsDirty_) CompactHookLists();
}

void World::CompactHookLists() {
    for (int h = 0; h < 3; ++h) {
        if (firstHole_[h] == kNoHole) continue;
        std::vector<Component*>& list = hookLists_[h];
        std::vector<std::uint32_t>& slots = hookSlots_[h];
        std::size_t out = firstHole_[h];
        for (std::size_t i = out; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            ComponentRecords::Places(slots[i]).hook[h] = static_cast<std::int32_t>(out);
            list[out] = c;
            slots[out] = slots[i];
            ++out;
        }
        list.resize(out);
        slots.resize(out);
        firstHole_[h] = kNoHole;
    }
    hookListsDirty_ = false;
}

void World::AddModule(std::type_index key, std::unique_ptr<WorldModule> module) {
    WorldModule* raw = module.get();
    auto [it, inserted] = modules_.emplace(key, std::move(module));
    if (inserted) moduleOrder_.push_back(raw);
}

// ---- destruction ----

void World::DestroyPending() {
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroys_);
        for (auto& ref : batch) {
            Object* target = ref.Get();
            if (!target) continue;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                TearDown(*object);
                std::unique_ptr<GameObject> owned = object->TakeFromSiblings();
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                TearDown(*component);
                auto& list = component->gameObject_->components_;
                auto it = std::find_if(list.begin(), list.end(),
                                       [&](const auto& p) { return p.get() == component; });
                if (it != list.end()) {
                    std::unique_ptr<Component> owned = std::move(*it);
                    list.erase(it);
                    ++component->gameObject_->componentsVersion_;
                }
            }
        }
        if (batch.capacity() > pendingDestroys_.capacity() && pendingDestroys_.empty()) {
            batch.clear();
            pendingDestroys_.swap(batch);
        }
    }
    if (iterating_ == 0 && hookListsDirty_) CompactHookLists();
}

void World::TearDown(GameObject& object) {
    object.destroyQueued_ = true;
    // Reused lists (a steady tick of deaths allocates nothing); `base` keeps a nested call apart.
    const std::size_t base = teardownSubtree_.size();
    teardownStack_.push_back(&object);
    while (!teardownStack_.empty()) {
        GameObject* o = teardownStack_.back();
        teardownStack_.pop_back();
        o->destroyQueued_ = true;
        o->SetDestroyingTree(true);
        teardownSubtree_.push_back(o);
        for (auto& c : o->children_) teardownStack_.push_back(c.get());
    }
    const std::size_t end = teardownSubtree_.size();
    for (std::size_t i = base; i < end; ++i)
        for (WorldModule* m : moduleOrder_) m->OnObjectDestroying(*teardownSubtree_[i]);
    for (std::size_t i = base; i < end; ++i)
        for (auto& c : teardownSubtree_[i]->components_) TearDown(*c);
    for (std::size_t i = base; i < end; ++i) tweens_.KillAll(teardownSubtree_[i], false);
    teardownSubtree_.resize(base);
}

void World::TearDown(Component& c) {
    if (!c.destroyQueued_) ++c.gameObject_->componentsVersion_;
    c.destroyQueued_ = true;
    DisableComponent(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    c.ties().disposables.Dispose();
    // After the last hooks, so nothing they scheduled outlives the component.
    StopRoutinesOf(c, true, true);
    tweens_.KillAll(&c, false);
    // By its remembered slot: thousands dying before their first frame would otherwise each
    // search the whole list.
    ComponentPlaces& places = c.places();
    const auto slot = static_cast<std::size_t>(places.start);
    if (c.startQueued_) {
        c.startQueued_ = false;
        pendingStarts_[slot] = nullptr;
    } else if (startBatch_ && places.start >= 0 && slot < startBatch_->size() && (*startBatch_)[slot] == &c) {
        (*startBatch_)[slot] = nullptr;
    }
    places.start = -1;
}

// ---- routines and delayed calls ----

namespace {

// Holes left by finished entries are swept out before the list would grow: a crowd whose calls
// each schedule the next then keeps the list near the size of what is live, instead of doubling
// it in the middle of play while the holes wait for the sweep at the end of a pass.
template <class List>
void SweepBeforeGrowing(List& list, std::size_t& holes) {
    if (list.size() < list.capacity() || holes == 0 || holes * 4 < list.size()) return;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& slot) { return !slot.second; }), list.end());
    holes = 0;
}

}  // namespace

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.IsDestroying()) {
        Log::Warning("Routine not started: \"" + owner.gameObject().name() + "\" is inactive");
        h.destroy();
        return 0;
    }
    h.promise().world = this;
    RoutineId id = nextRoutineId_++;
    std::unique_ptr<Scheduled> s = NewScheduled();
    s->id = id;
    s->owner = &owner;
    s->ownerLife = owner.Life();
    s->routine = h;
    s->running = true;
    Scheduled& entry = *s;
    LinkToOwner(entry);
    SweepBeforeGrowing(scheduled_, scheduledHoles_);
    scheduled_.emplace_back(id, std::move(s));
    if (owner.IsDestroying()) AddToPass(entry);
    // Runs at once up to its first wait, as a routine started from game code expects.
    h.resume();
    entry.running = false;
    if (h.done() || entry.stopped) {
        MarkStopped(entry);
        h.destroy();
        entry.routine = {};
    } else {
        File(entry);
    }
    return id;
}

RoutineId World::ScheduleCall(Component& owner, std::int64_t delayMicros, std::int64_t repeatMicros,
                              std::function<void()> call) {
    RoutineId id = nextRoutineId_++;
    std::unique_ptr<Scheduled> s = NewScheduled();
    s->id = id;
    s->owner = &owner;
    s->ownerLife = owner.Life();
    s->call = std::move(call);
    s->dueMicros = timeMicros_ + std::max<std::int64_t>(0, delayMicros);
    s->repeatMicros = repeatMicros;
    Scheduled& entry = *s;
    LinkToOwner(entry);
    SweepBeforeGrowing(scheduled_, scheduledHoles_);
    scheduled_.emplace_back(id, std::move(s));
    if (owner.IsDestroying()) AddToPass(entry);
    File(entry);
    return id;
}

void World::StopRoutine(RoutineId id) {
    auto it = std::lower_bound(scheduled_.begin(), scheduled_.end(), id,
                               [](const auto& slot, RoutineId key) { return slot.first < key; });
    if (it == scheduled_.end() || it->first != id || !it->second) return;
    Scheduled& s = *it->second;
    MarkStopped(s);
    if (!s.running && s.routine) {
        s.routine.destroy();
        s.routine = {};
    }
}

void World::StopRoutinesOf(const Component& owner, bool routines, bool calls) {
    // Only the owner's own entries, up to the last one there now.
    const ComponentTies& ties = owner.ties();
    auto* last = static_cast<Scheduled*>(ties.scheduledLast);
    for (auto* next = static_cast<Scheduled*>(ties.scheduledFirst); next;) {
        Scheduled& s = *next;
        next = &s == last ? nullptr : s.nextOfOwner;
        if (s.stopped) continue;
        bool isRoutine = static_cast<bool>(s.routine);
        if ((isRoutine && !routines) || (!isRoutine && !calls)) continue;
        MarkStopped(s);
        // A routine stopping itself keeps its frame until it suspends again.
        if (isRoutine && !s.running) {
            s.routine.destroy();
            s.routine = {};
        }
    }
}

bool World::HasCalls(const Component& owner) const {
    for (auto* s = static_cast<const Scheduled*>(owner.ties().scheduledFirst); s; s = s->nextOfOwner)
        if (!s->stopped && !s->routine && s->call) return true;
    return false;
}

void World::RunScheduled() {
    // Everything that may do something this pass: what is due by the clock or the frame count,
    // the routines waiting on a condition, and the entries of owners being destroyed. Any other
    // entry would only be found not due. They run by id, the order they were made in; entries
    // made during the pass wait for the next one.
    ++passNumber_;
    passLimit_ = nextRoutineId_;
    pass_.clear();
    auto popDue = [&](std::vector<DueItem>& heap, std::int64_t now) {
        while (!heap.empty() && heap.front().key <= now) {
            const DueItem item = heap.front();
            Unfile(*item.entry);
            pass_.emplace_back(item.id, item.entry);
        }
    };
    popDue(dueByTime_, timeMicros_);
    popDue(dueByFrame_, frameCount_);
    // Those filed for the frame after the one they were filed in: all of them but the ones filed
    // earlier in this very frame, read from the list alone.
    std::size_t kept = 0;
    for (const DueItem& item : dueNextFrame_) {
        if (item.key <= frameCount_) {
            item.entry->queue = Scheduled::kNone;
            pass_.emplace_back(item.id, item.entry);
        } else {
            item.entry->slot = static_cast<std::uint32_t>(kept);
            dueNextFrame_[kept++] = item;
        }
    }
    dueNextFrame_.resize(kept);
    for (Scheduled* s : waiting_) {
        s->queue = Scheduled::kNone;
        pass_.emplace_back(s->id, s);
    }
    waiting_.clear();
    for (const auto& [id, s] : suspects_)
        if (s->id == id && !s->stopped) pass_.emplace_back(id, s);
    suspects_.clear();
    // By the ids kept beside the pointers: sorting reads no entry.
    std::sort(pass_.begin(), pass_.end());
    pass_.erase(std::unique(pass_.begin(), pass_.end()), pass_.end());

    inPass_ = true;
    for (passCursor_ = 0; passCursor_ < pass_.size(); ++passCursor_) {
        Scheduled& s = *pass_[passCursor_].second;
        if (s.pass == passNumber_) continue;
        s.pass = passNumber_;
        RunEntry(s);
        if (!s.stopped && s.queue == Scheduled::kNone) File(s);
    }
    inPass_ = false;
    pass_.clear();

    // Give finished entries back in the order they were made; their boxes are kept for the next
    // calls, so a steady stream of delayed calls allocates nothing.
    if (!stoppedEntries_.empty()) {
        reclaiming_.swap(stoppedEntries_);
        std::sort(reclaiming_.begin(), reclaiming_.end(),
                  [](const Scheduled* a, const Scheduled* b) { return a->id < b->id; });
        for (Scheduled* s : reclaiming_) {
            if (s->running) {
                stoppedEntries_.push_back(s);  // a routine stopping itself: given back once it suspends
                continue;
            }
            Reclaim(*s);
        }
        reclaiming_.clear();
    }
    if (scheduledHoles_ > 32 && scheduledHoles_ * 2 > scheduled_.size()) {
        scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [](const auto& slot) { return !slot.second; }),
                         scheduled_.end());
        scheduledHoles_ = 0;
    }
    // Boxes in hand for the next frame's new calls: a crowd whose calls each schedule the next
    // (a wander leg every few seconds) fires a varying number per frame, and every new highest
    // count would otherwise allocate in the middle of play.
    const std::size_t live = scheduled_.size() - scheduledHoles_;
    const std::size_t spares = std::max<std::size_t>(16, live / 8);
    while (spareScheduled_.size() < spares) spareScheduled_.push_back(std::make_unique<Scheduled>());
    // Room for a pass over everything that is scheduled, made as the count grows (a crowd's
    // set-up) rather than at the first frame where many come due at once; and for the list itself
    // to turn its entries over once before the holes they leave are swept.
    if (scheduled_.capacity() < 2 * live) scheduled_.reserve(2 * live);
    if (pass_.capacity() < live) pass_.reserve(live);
    if (stoppedEntries_.capacity() < live) stoppedEntries_.reserve(live);
    if (reclaiming_.capacity() < live) reclaiming_.reserve(live);
}

void World::RunEntry(Scheduled& s) {
    if (s.stopped) return;
    if (!s.OwnerAlive() || s.owner->IsDestroying()) {
        MarkStopped(s);
        return;
    }
    if (s.routine) {
        auto& p = s.routine.promise();
        bool due = false;
        switch (p.wake) {
            case Routine::promise_type::Wake::Now:
                due = true;
                break;
            case Routine::promise_type::Wake::AtTime:
                due = timeMicros_ >= p.wakeMicros;
                break;
            case Routine::promise_type::Wake::AtFrame:
                due = frameCount_ >= p.wakeFrame;
                break;
            case Routine::promise_type::Wake::Until:
                due = p.until && (p.until() != p.untilNegated);
                break;
        }
        if (due) ResumeRoutine(s);
    } else if (timeMicros_ >= s.dueMicros) {
        // Moved out of its queue before it runs: the call may stop itself or be filed again below.
        Unfile(s);
        if (s.repeatMicros > 0) {
            s.dueMicros += s.repeatMicros;
            if (s.dueMicros <= timeMicros_) s.dueMicros = timeMicros_ + s.repeatMicros;
        } else {
            MarkStopped(s);
        }
        s.running = true;
        s.call();
        s.running = false;
    }
}

void World::MarkStopped(Scheduled& s) {
    if (s.stopped) return;
    s.stopped = true;
    stoppedEntries_.push_back(&s);
}

namespace {

// A binary heap of DueItems by key, then id; each entry remembers its slot so it can leave from
// anywhere.
template <class Item>
bool Before(const Item& a, const Item& b) {
    return a.key < b.key || (a.key == b.key && a.id < b.id);
}

template <class Item>
void Place(std::vector<Item>& heap, std::size_t i, const Item& item) {
    heap[i] = item;
    item.entry->slot = static_cast<std::uint32_t>(i);
}

template <class Item>
void SiftUp(std::vector<Item>& heap, std::size_t i) {
    const Item item = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!Before(item, heap[parent])) break;
        Place(heap, i, heap[parent]);
        i = parent;
    }
    Place(heap, i, item);
}

template <class Item>
void SiftDown(std::vector<Item>& heap, std::size_t i) {
    const Item item = heap[i];
    const std::size_t size = heap.size();
    for (;;) {
        std::size_t child = 2 * i + 1;
        if (child >= size) break;
        if (child + 1 < size && Before(heap[child + 1], heap[child])) ++child;
        if (!Before(heap[child], item)) break;
        Place(heap, i, heap[child]);
        i = child;
    }
    Place(heap, i, item);
}

}  // namespace

void World::File(Scheduled& s) {
    std::vector<DueItem>* heap = nullptr;
    std::int64_t key = 0;
    if (s.routine) {
        const auto& p = s.routine.promise();
        switch (p.wake) {
            case Routine::promise_type::Wake::AtTime:
                heap = &dueByTime_;
                key = p.wakeMicros;
                s.queue = Scheduled::kByTime;
                break;
            case Routine::promise_type::Wake::AtFrame:
                // Most wait for the next frame (a pickup flying home): a plain list, no heap.
                if (p.wakeFrame == frameCount_ + 1) {
                    s.queue = Scheduled::kNextFrame;
                    s.slot = static_cast<std::uint32_t>(dueNextFrame_.size());
                    dueNextFrame_.push_back(DueItem{p.wakeFrame, s.id, &s});
                    return;
                }
                heap = &dueByFrame_;
                key = p.wakeFrame;
                s.queue = Scheduled::kByFrame;
                break;
            case Routine::promise_type::Wake::Now:
            case Routine::promise_type::Wake::Until:
                s.queue = Scheduled::kWaiting;
                s.slot = static_cast<std::uint32_t>(waiting_.size());
                waiting_.push_back(&s);
                return;
        }
    } else {
        heap = &dueByTime_;
        key = s.dueMicros;
        s.queue = Scheduled::kByTime;
    }
    heap->push_back(DueItem{key, s.id, &s});
    SiftUp(*heap, heap->size() - 1);
}

void World::Unfile(Scheduled& s) {
    const std::size_t i = s.slot;
    switch (s.queue) {
        case Scheduled::kNone:
            return;
        case Scheduled::kNextFrame:
            dueNextFrame_[i] = dueNextFrame_.back();
            dueNextFrame_[i].entry->slot = static_cast<std::uint32_t>(i);
            dueNextFrame_.pop_back();
            break;
        case Scheduled::kWaiting:
            waiting_[i] = waiting_.back();
            waiting_[i]->slot = static_cast<std::uint32_t>(i);
            waiting_.pop_back();
            break;
        case Scheduled::kByTime:
        case Scheduled::kByFrame: {
            std::vector<DueItem>& heap = s.queue == Scheduled::kByTime ? dueByTime_ : dueByFrame_;
            const DueItem last = heap.back();
            heap.pop_back();
            if (i < heap.size()) {
                Place(heap, i, last);
                SiftUp(heap, i);
                SiftDown(heap, last.entry->slot);
            }
            break;
        }
    }
    s.queue = Scheduled::kNone;
}

void World::Reclaim(Scheduled& s) {
    if (s.routine) s.routine.destroy();
    Unfile(s);
    UnlinkFromOwner(s);
    auto it = std::lower_bound(scheduled_.begin(), scheduled_.end(), s.id,
                               [](const auto& slot, RoutineId key) { return slot.first < key; });
    std::unique_ptr<Scheduled> box = std::move(it->second);
    ++scheduledHoles_;
    *box = Scheduled{};
    spareScheduled_.push_back(std::move(box));
}

void World::AddToPass(Scheduled& s) {
    if (s.stopped) return;
    // Within the pass under way only where it has not got to yet; otherwise the next pass.
    if (inPass_ && s.id < passLimit_ && passCursor_ < pass_.size() && pass_[passCursor_].first < s.id) {
        auto at = std::upper_bound(pass_.begin() + static_cast<std::ptrdiff_t>(passCursor_) + 1, pass_.end(), s.id,
                                   [](RoutineId id, const auto& e) { return id < e.first; });
        pass_.insert(at, {s.id, &s});
        return;
    }
    suspects_.emplace_back(s.id, &s);
}

void World::NoteDoomedEntries(const Component& owner) {
    for (auto* s = static_cast<Scheduled*>(owner.ties().scheduledFirst); s; s = s->nextOfOwner) AddToPass(*s);
}

void World::NoteDoomed(Component& owner) { NoteDoomedEntries(owner); }

void World::NoteDoomed(GameObject& root) {
    const std::size_t base = teardownStack_.size();
    teardownStack_.push_back(&root);
    while (teardownStack_.size() > base) {
        GameObject* o = teardownStack_.back();
        teardownStack_.pop_back();
        for (auto& c : o->components_) NoteDoomedEntries(*c);
        for (auto& c : o->children_) teardownStack_.push_back(c.get());
    }
}

std::unique_ptr<World::Scheduled> World::NewScheduled() {
    if (spareScheduled_.empty()) return std::make_unique<Scheduled>();
    std::unique_ptr<Scheduled> s = std::move(spareScheduled_.back());
    spareScheduled_.pop_back();
    return s;
}

void World::ResumeRoutine(Scheduled& s) {
    Routine::Handle h = s.routine;
    s.running = true;
    h.promise().wake = Routine::promise_type::Wake::Now;
    h.resume();
    s.running = false;
    if (h.done() || s.stopped) {
        MarkStopped(s);
        h.destroy();
        s.routine = {};
    }
}

}  // namespace Engine
