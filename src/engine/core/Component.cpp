#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
Scene& Component::scene() const { return gameObject_->scene(); }
const std::string& Component::name() const { return gameObject_->name(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_->IsLive()) world().NotifyEnabledChanged(*this);
}

bool Component::IsDestroying() const { return destroyQueued_ || gameObject_->IsDestroying(); }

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
