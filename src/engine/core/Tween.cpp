#include "engine/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

namespace Engine {

namespace {

float LerpValue(float a, float b, float t) {
    return a + (b - a) * t;
}
Vector2 LerpValue(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
Vector3 LerpValue(Vector3 a, Vector3 b, float t) {
    return Vector3::LerpUnclamped(a, b, t);
}
Color LerpValue(Color a, Color b, float t) {
    return {LerpValue(a.r, b.r, t), LerpValue(a.g, b.g, t), LerpValue(a.b, b.b, t), LerpValue(a.a, b.a, t)};
}

template <class V>
void Begin(Detail::TweenTrack<V>& track) {
    track.start = track.getter();
}
void Begin(Detail::AlphaTrack& track) {
    track.start = track.getter().a;
}

// `finished` writes the end value exactly, whatever the curve gives at 1.
template <class V>
void Apply(Detail::TweenTrack<V>& track, float eased, bool finished) {
    track.setter(finished ? track.end : LerpValue(track.start, track.end, eased));
}
void Apply(Detail::AlphaTrack& track, float eased, bool finished) {
    Color c = track.getter();
    c.a = finished ? track.end : LerpValue(track.start, track.end, eased);
    track.setter(c);
}

}  // namespace

namespace Detail {

// Records sit in a deque so a record keeps its address (and its running callbacks) while callbacks
// create more tweens. A killed record is released only when no callback can be running.
class TweenPool : public std::enable_shared_from_this<TweenPool> {
public:
    static constexpr std::uint32_t kNone = ~0u;

    struct Record {
        std::uint32_t generation = 0;
        bool alive = false;
        bool started = false;
        const void* target = nullptr;
        // The other running tweens of the same target, in creation order.
        std::uint32_t prevOfTarget = kNone;
        std::uint32_t nextOfTarget = kNone;
        float duration = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        Ease ease = Easing::Default;
        AnyTweenTrack track;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    TweenHandle Add(const void* target, AnyTweenTrack track, float duration) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(records_.size());
            records_.emplace_back();
        }
        Record& r = records_[index];
        r.alive = true;
        r.started = false;
        r.target = target;
        r.duration = std::isfinite(duration) ? std::max(duration, 0.f) : 0.f;
        r.delay = 0.f;
        r.elapsed = 0.f;
        r.ease = Easing::Default;
        r.track = std::move(track);
        order_.push_back({index, r.generation});
        ++alive_;
        LinkToTarget(r, index);
        return TweenHandle(weak_from_this(), index, r.generation);
    }

    Record* Find(std::uint32_t index, std::uint32_t generation) {
        if (closed_ || index >= records_.size()) return nullptr;
        Record& r = records_[index];
        return r.alive && r.generation == generation ? &r : nullptr;
    }

    void Update(float dt) {
        if (!(dt > 0.f) || !std::isfinite(dt)) dt = 0.f;
        Busy busy(*this);
        const std::size_t count = order_.size();
        for (std::size_t i = 0; i < count && !closed_; ++i) {
            Entry e = order_[i];
            if (Find(e.index, e.generation) != nullptr) Step(e, dt);
        }
    }

    void Kill(std::uint32_t index, std::uint32_t generation, bool complete) {
        Record* r = Find(index, generation);
        if (r == nullptr) return;
        Busy busy(*this);
        Retire(*r, index);
        if (complete) {
            std::visit([](auto& track) { Apply(track, 1.f, true); }, r->track);
            Invoke(r->onComplete);
        }
    }

    int KillAll(const void* target, bool complete) {
        if (target == nullptr || closed_) return 0;
        // Most objects torn down have no tweens: one look-up, no walk over every tween.
        auto it = byTarget_.find(target);
        if (it == byTarget_.end()) return 0;
        Busy busy(*this);
        // The target's tweens as they stand now; those its callbacks create are left running.
        const std::size_t base = killing_.size();
        for (std::uint32_t i = it->second.first; i != kNone; i = records_[i].nextOfTarget)
            killing_.push_back({i, records_[i].generation});
        int killed = 0;
        for (std::size_t k = base; k < killing_.size() && !closed_; ++k) {
            const Entry e = killing_[k];
            if (Find(e.index, e.generation) == nullptr) continue;
            Kill(e.index, e.generation, complete);
            ++killed;
        }
        killing_.resize(base);
        return killed;
    }

    std::size_t Count() const { return closed_ ? 0 : alive_; }

    std::size_t Count(const void* target) const {
        if (closed_ || target == nullptr) return 0;
        auto it = byTarget_.find(target);
        if (it == byTarget_.end()) return 0;
        std::size_t n = 0;
        for (std::uint32_t i = it->second.first; i != kNone; i = records_[i].nextOfTarget) ++n;
        return n;
    }

    void Close() {
        closed_ = true;
        alive_ = 0;
    }

private:
    struct Entry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    // Marks a stretch during which user callbacks may run; cleanup waits until the last one ends.
    struct Busy {
        explicit Busy(TweenPool& p) : pool(p) { ++pool.depth_; }
        ~Busy() {
            if (pool.depth_ == 1) pool.Flush();
            --pool.depth_;
        }
        TweenPool& pool;
    };

    bool Same(Entry e) { return Find(e.index, e.generation) != nullptr; }

    void Step(Entry e, float dt) {
        Record* r = &records_[e.index];
        r->elapsed += dt;
        const float run = r->elapsed - r->delay;
        if (run < 0.f) return;
        if (!r->started) {
            r->started = true;
            std::visit([](auto& track) { Begin(track); }, r->track);
            if (!Same(e)) return;
        }
        const float t = r->duration > 0.f ? run / r->duration : 1.f;
        const bool finished = t >= 1.f;
        const float eased = finished ? 1.f : Easing::Evaluate(r->ease, t);
        std::visit([&](auto& track) { Apply(track, eased, finished); }, r->track);
        if (!Same(e)) return;
        Invoke(r->onUpdate, e);
        if (!finished || !Same(e)) return;
        Retire(*r, e.index);
        Invoke(r->onComplete);
    }

    // Runs a stored callback from a local so the callback may replace or drop its own slot.
    void Invoke(std::function<void()>& slot, Entry e) {
        std::function<void()> fn;
        fn.swap(slot);
        if (fn) fn();
        if (!slot && Same(e)) slot.swap(fn);
    }
    void Invoke(std::function<void()>& slot) {
        std::function<void()> fn;
        fn.swap(slot);
        if (fn) fn();
    }

    // Ends the tween for every handle at once; its memory goes when no callback can be running.
    void Retire(Record& r, std::uint32_t index) {
        UnlinkFromTarget(r);
        r.alive = false;
        ++r.generation;
        --alive_;
        retired_.push_back(index);
    }

    void LinkToTarget(Record& r, std::uint32_t index) {
        r.prevOfTarget = r.nextOfTarget = kNone;
        if (r.target == nullptr) return;
        auto it = byTarget_.find(r.target);
        if (it == byTarget_.end()) {
            // A target tweened again and again (a prop sinking at every hit) comes back to a node
            // its last tween left, instead of a fresh allocation each time.
            if (spareNodes_.empty()) {
                byTarget_.try_emplace(r.target, index, index);
            } else {
                TargetMap::node_type node = std::move(spareNodes_.back());
                spareNodes_.pop_back();
                node.key() = r.target;
                node.mapped() = {index, index};
                byTarget_.insert(std::move(node));
            }
            return;
        }
        records_[it->second.second].nextOfTarget = index;
        r.prevOfTarget = it->second.second;
        it->second.second = index;
    }

    void UnlinkFromTarget(Record& r) {
        if (r.target == nullptr) return;
        if (r.prevOfTarget == kNone && r.nextOfTarget == kNone) {
            // Kept like the records: as many as were ever running at once (a crowd swings together).
            spareNodes_.push_back(byTarget_.extract(r.target));
            return;
        }
        auto it = byTarget_.find(r.target);
        if (r.prevOfTarget != kNone) {
            records_[r.prevOfTarget].nextOfTarget = r.nextOfTarget;
        } else {
            it->second.first = r.nextOfTarget;
        }
        if (r.nextOfTarget != kNone) {
            records_[r.nextOfTarget].prevOfTarget = r.prevOfTarget;
        } else {
            it->second.second = r.prevOfTarget;
        }
        r.prevOfTarget = r.nextOfTarget = kNone;
    }

    void Flush() {
        // Releasing callbacks may run destructors that create or kill tweens; keep going until quiet.
        while (!retired_.empty()) {
            std::uint32_t index = retired_.back();
            retired_.pop_back();
            Record& r = records_[index];
            AnyTweenTrack track = std::exchange(r.track, AnyTweenTrack{});
            std::function<void()> onUpdate = std::exchange(r.onUpdate, nullptr);
            std::function<void()> onComplete = std::exchange(r.onComplete, nullptr);
            r.target = nullptr;
            free_.push_back(index);
            ++staleInOrder_;
        }
        // Dead entries are skipped by every walk; the list is swept once they make up half of it,
        // so killing one tween among thousands does not walk them all.
        if (staleInOrder_ * 2 < order_.size()) return;
        std::erase_if(order_, [this](Entry e) {
            const Record& r = records_[e.index];
            return !r.alive || r.generation != e.generation;
        });
        staleInOrder_ = 0;
    }

    std::deque<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> retired_;
    std::vector<Entry> order_;
    // Running tweens by target: first and last of the target's list.
    using TargetMap = std::unordered_map<const void*, std::pair<std::uint32_t, std::uint32_t>>;
    TargetMap byTarget_;
    std::vector<TargetMap::node_type> spareNodes_;
    std::vector<Entry> killing_;
    std::size_t alive_ = 0;
    std::size_t staleInOrder_ = 0;
    int depth_ = 0;
    bool closed_ = false;
};

}  // namespace Detail

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto pool = pool_.lock()) {
        if (auto* r = pool->Find(index_, generation_)) r->ease = ease;
    }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto pool = pool_.lock()) {
        auto* r = pool->Find(index_, generation_);
        if (r != nullptr && !r->started) r->delay = std::isfinite(seconds) ? std::max(seconds, 0.f) : 0.f;
    }
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (auto pool = pool_.lock()) {
        if (auto* r = pool->Find(index_, generation_)) r->onUpdate = std::move(callback);
    }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto pool = pool_.lock()) {
        if (auto* r = pool->Find(index_, generation_)) r->onComplete = std::move(callback);
    }
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (auto pool = pool_.lock()) pool->Kill(index_, generation_, complete);
}

bool TweenHandle::IsActive() const {
    auto pool = pool_.lock();
    return pool && pool->Find(index_, generation_) != nullptr;
}

TweenManager::TweenManager() : pool_(std::make_shared<Detail::TweenPool>()) {}

TweenManager::~TweenManager() {
    // An Update still running on the pool stops at its next tween.
    pool_->Close();
}

TweenHandle TweenManager::ToAlpha(const void* target, std::function<Color()> getter,
                                  std::function<void(Color)> setter, float endAlpha, float duration) {
    if (!getter) throw std::invalid_argument("getter");
    if (!setter) throw std::invalid_argument("setter");
    return Add(target, Detail::AlphaTrack{std::move(getter), std::move(setter), 0.f, endAlpha}, duration);
}

TweenHandle TweenManager::Add(const void* target, Detail::AnyTweenTrack track, float duration) {
    return pool_->Add(target, std::move(track), duration);
}

void TweenManager::Update(float deltaSeconds) {
    std::shared_ptr<Detail::TweenPool> pool = pool_;  // survives a callback that destroys the manager
    pool->Update(deltaSeconds);
}

int TweenManager::KillAll(const void* target, bool complete) {
    std::shared_ptr<Detail::TweenPool> pool = pool_;
    return pool->KillAll(target, complete);
}

std::size_t TweenManager::Count() const {
    return pool_->Count();
}
std::size_t TweenManager::Count(const void* target) const {
    return pool_->Count(target);
}

}  // namespace Engine
