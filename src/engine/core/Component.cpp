#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() {
    // Gone without a teardown (a discarded copy, or a call made on it during its own teardown):
    // whatever it still has scheduled stops at the next pass.
    if (ties().scheduledFirst && world_) world_->NoteDoomed(*this);
    ComponentRecords::Release(lifeSlot());
}

Scene& Component::scene() const { return gameObject_->scene(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_->IsLive()) world().NotifyEnabledChanged(*this);
}

namespace {
// Every cast target's first table, handed out from one block made with the program: a type's first
// cast then never takes a heap block in the middle of play (a zombie's first swing, say). The few
// tables that outgrow it, and targets past the block's count, come from the heap.
constexpr std::size_t kFirstTableSlots = 16;
constexpr std::size_t kFirstTables = 256;
}  // namespace

CastCache::Slot* CastCache::FirstTable() {
    static Slot tables[kFirstTables][kFirstTableSlots];
    static std::size_t used = 0;
    return used < kFirstTables ? tables[used++] : nullptr;
}

void CastCache::Insert(const std::type_info* type, std::ptrdiff_t offset) {
    if ((count_ + 1) * 2 > mask_ + 1) {
        const std::size_t size = slots_ ? (mask_ + 1) * 2 : kFirstTableSlots;
        Slot* first = slots_ ? nullptr : FirstTable();
        Slot* grown = first ? first : new Slot[size]();
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; slots_ && i <= mask_; ++i) {
            if (!slots_[i].type) continue;
            std::size_t j = Hash(slots_[i].type) & mask;
            while (grown[j].type) j = (j + 1) & mask;
            grown[j] = slots_[i];
        }
        if (!inFirstBlock_) delete[] slots_;
        inFirstBlock_ = first != nullptr;
        slots_ = grown;
        mask_ = mask;
    }
    std::size_t i = Hash(type) & mask_;
    while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask_;
    if (!slots_[i].type) ++count_;
    slots_[i] = Slot{type, offset};
}

std::string_view Component::TypeName() const { return ComponentRegistry::NameOf(typeid(*this)); }

RoutineId Component::StartRoutine(Routine routine) { return world().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { world().StopRoutine(id); }
void Component::StopAllRoutines() { world().StopRoutinesOf(*this, true, false); }

static std::int64_t ToMicros(float seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

RoutineId Component::Invoke(float delaySeconds, std::function<void()> call) {
    return world().ScheduleCall(*this, ToMicros(delaySeconds), -1, std::move(call));
}
RoutineId Component::InvokeRepeating(float delaySeconds, float repeatSeconds, std::function<void()> call) {
    return world().ScheduleCall(*this, ToMicros(delaySeconds), std::max<std::int64_t>(1, ToMicros(repeatSeconds)),
                                std::move(call));
}
void Component::CancelInvoke(RoutineId id) { world().StopRoutine(id); }
void Component::CancelInvoke() { world().StopRoutinesOf(*this, false, true); }
bool Component::IsInvoking() const { return world().HasCalls(*this); }

}  // namespace Engine
