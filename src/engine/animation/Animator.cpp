/*
 * Runs a layered state machine that plays clips, fires their events and calls IK receivers. Rebind
 * turns the controller's names into indices; Advance then, layer by layer, takes at most one
 * transition, moves the state's time, counted in clip lengths, and fires the events passed, before
 * one IK pass ends the update. Setters store parameters, which the next Advance reads through
 * conditions. Setups and compiled transitions point into the controller, so changing it calls for
 * a Rebind. Event handlers may call Play or Rebind in the middle of an update, which the epochs
 * and the rebind count reveal.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

#include "engine/animation/AnimationEvents.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Json.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

// Shared controllers read from animations/<name>.json, parsed once per world.
class AnimatorControllerLibrary final : public WorldModule {
public:
    explicit AnimatorControllerLibrary(World&) {}
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> loaded;
};

// Events a clip may fire in one update: a huge frame or speed must not stall the game.
constexpr int kMaxLoopsPerUpdate = 64;

}  // namespace

Animator::Animator() { ++existenceVersion_; }
Animator::~Animator() {
    ++existenceVersion_;
    TellWatcher();
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a over the name's bytes. The cast to an unsigned byte keeps ids the same whether char
    // is signed or not, and the result may be negative as an int.
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---- parameters ----

void Animator::WarnOnce(int key, const std::string& message) const {
    // Keys made from parameter ids, state names and layer numbers share this one list, and Rebind
    // does not empty it, so a key warns once in the animator's life.
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning(message);
}

// Used by the setters. Bool and Trigger pass for each other, as do Float and Int; crossing the two
// pairs, or an unknown id, warns once and gives null, so the write is dropped. The getters skip
// this check and quietly read 0 or false for an unknown id.
Animator::Parameter* Animator::ParameterFor(int id, AnimatorParameterType type) {
    Parameter* p = FindParameter(id);
    if (!p) {
        WarnOnce(id,
                 "Animator on \"" + gameObject().name() + "\": no parameter with id " + std::to_string(id));
        return nullptr;
    }
    bool flagLike = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    if (flagLike != p->IsFlag()) {
        WarnOnce(id, "Animator on \"" + gameObject().name() + "\": parameter \"" +
                         parameterInfo_[static_cast<std::size_t>(IndexOf(p))].name + "\" has another type");
        return nullptr;
    }
    return p;
}

// Every condition compares with ==, < or >, which do not tell 0 from -0: only a value that
// compares unequal can change what a transition sees. The value itself is stored either way.
void Animator::StoreFloat(Parameter& p, float value) {
    if (!(value == p.floatValue)) MarkParametersChanged();
    // A watcher's copy must see 0 and -0 apart, as whoever reads the value back does.
    if (Mathf::Bits(value) != Mathf::Bits(p.floatValue)) TellWatcher();
    p.floatValue = value;
}

void Animator::StoreFlag(Parameter& p, bool value) {
    if (value != p.boolValue) {
        MarkParametersChanged();
        TellWatcher();
    }
    p.boolValue = value;
}

void Animator::SetFloat(int id, float value) {
    // An Int parameter holds a whole number whichever setter is used: SetFloat with 2.6 stores 3,
    // so Equals conditions can still match.
    if (Parameter* p = ParameterFor(id, AnimatorParameterType::Float))
        StoreFloat(*p, p->type == static_cast<std::uint8_t>(AnimatorParameterType::Int) ? std::round(value) : value);
}

float Animator::GetFloat(int id) const {
    const Parameter* p = FindParameter(id);
    return p ? p->floatValue : 0.f;
}

void Animator::SetInteger(int id, int value) {
    if (Parameter* p = ParameterFor(id, AnimatorParameterType::Int))
        StoreFloat(*p, static_cast<float>(value));
}

int Animator::GetInteger(int id) const {
    const Parameter* p = FindParameter(id);
    return p ? static_cast<int>(std::lround(p->floatValue)) : 0;
}

void Animator::SetBool(int id, bool value) {
    if (Parameter* p = ParameterFor(id, AnimatorParameterType::Bool)) StoreFlag(*p, value);
}

bool Animator::GetBool(int id) const {
    const Parameter* p = FindParameter(id);
    return p && p->boolValue;
}

void Animator::SetTrigger(int id) {
    if (Parameter* p = ParameterFor(id, AnimatorParameterType::Trigger)) StoreFlag(*p, true);
}

void Animator::ResetTrigger(int id) {
    if (Parameter* p = ParameterFor(id, AnimatorParameterType::Trigger)) StoreFlag(*p, false);
}

// ---- layers ----

int Animator::GetLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < setups_.size(); ++i)
        if (setups_[i].def->name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        WarnOnce(-1 - layer,
                 "Animator on \"" + gameObject().name() + "\": no layer " + std::to_string(layer));
        return;
    }
    float& stored = weightsData()[layer];
    const float clamped = Mathf::Clamp01(weight);
    if (Mathf::Bits(clamped) != Mathf::Bits(stored)) TellWatcher();
    stored = clamped;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.f;
    return weightsData()[layer];
}

int Animator::FindState(const AnimatorLayerDef& layer, std::string_view name) const {
    const auto& states = layer.states;
    // States past the cap are invisible here, so no transition, Play call or default name can
    // enter them. The first of two equal names wins.
    const std::size_t count = std::min<std::size_t>(states.size(), kMaxStates);
    for (std::size_t i = 0; i < count; ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Copies what each frame needs from the state definition into the layer, so AdvanceLayer goes back
// to the definition only when events may be due. Transitions, Play and Rebind all enter states
// through here, which keeps the copies, the epoch and the quiet marks in step.
void Animator::Enter(int layerIndex, Layer& layer, int state, float normalizedTime) {
    layer.state = static_cast<std::int16_t>(state);
    if (state >= 0) {
        const AnimatorStateDef& s =
            setups_[static_cast<std::size_t>(layerIndex)].def->states[static_cast<std::size_t>(state)];
        // Kept at a thousandth or more because AdvanceLayer divides by it, and a clip's length may
        // be 0.
        layer.clipLength = std::max(s.clip.length, 1e-3f);
        layer.stateSpeed = s.speed;
        layer.loop = s.clip.loop;
        layer.hasEvents = !s.clip.events.empty();
        layer.hasClip = !s.clip.name.empty();
        layer.speedParameter = kNoSpeedParameter;
        if (!s.speedParameter.empty()) {
            const Parameter* p = FindParameter(StringToHash(s.speedParameter));
            // A named parameter that does not exist gets a marker of its own: AdvanceLayer then
            // plays at rate 0, while kNoSpeedParameter leaves the rate alone.
            layer.speedParameter = static_cast<std::int16_t>(p ? IndexOf(p) : kUnknownSpeedParameter);
        }
    }
    layer.time = std::max(0.f, normalizedTime);
    layer.eventsQuietUntil = -std::numeric_limits<float>::infinity();
    layer.entering = true;
    // Tells an AdvanceLayer that is still firing events that the layer moved on, even when the
    // same state was entered again.
    ++setups_[static_cast<std::size_t>(layerIndex)].epoch;
    // The layer was marked quiet for the old state and its play time; both have changed, so its
    // transitions must be evaluated again.
    if (layerIndex < kQuietLayers) play_.quietLayers &= static_cast<std::uint8_t>(~(1u << layerIndex));
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer < 0 || layer >= layerCount()) return false;
    int index = FindState(*setups_[static_cast<std::size_t>(layer)].def, state);
    if (index < 0) return false;
    Enter(layer, layersData()[layer], index, normalizedTime);
    return true;
}

namespace {
// Where a clip shows at `time` clip lengths since its state began.
float NormalizedTime(double time, bool loop) {
    // A loop at 2.25 shows 0.25, while a clip that does not loop stays at 1 once past its end; a
    // loop at exactly 2 shows 1.
    float t = loop ? static_cast<float>(time - std::floor(time)) : static_cast<float>(std::min(time, 1.0));
    // A looping clip that just completed a loop shows its end, not its start.
    if (loop && t == 0.f && time > 0) t = 1.f;
    return t;
}
}  // namespace

Animator::LayerState Animator::layerState(int layer) const {
    LayerState out;
    if (layer < 0 || layer >= layerCount()) return out;
    const Layer& l = layersData()[layer];
    const AnimatorLayerDef& def = *setups_[static_cast<std::size_t>(layer)].def;
    out.layer = def.name;
    out.weight = weightsData()[layer];
    out.totalNormalizedTime = static_cast<float>(l.time);
    if (l.state >= 0) {
        const AnimatorStateDef& s = def.states[static_cast<std::size_t>(l.state)];
        out.state = s.name;
        out.clip = s.clip.name;
        out.normalizedTime = NormalizedTime(l.time, s.clip.loop);
    }
    return out;
}

Animator::LayerPose Animator::layerPose(int layer) const {
    LayerPose out;
    if (layer < 0 || layer >= layerCount()) return out;
    const Layer& l = layersData()[layer];
    out.weight = weightsData()[layer];
    if (l.state >= 0) {
        out.normalizedTime = NormalizedTime(l.time, l.loop);
        out.hasClip = l.hasClip;
    }
    return out;
}

bool Animator::IsInState(int layer, std::string_view state) const {
    return layerState(layer).state == state;
}

// ---- events and IK ----

Subscription Animator::AddEventListener(std::string function, std::function<void()> listener) {
    return onEvent_.Where([function](const EventInfo& e) { return e.function == function; })
        .Subscribe([listener](const EventInfo&) { listener(); });
}

void Animator::Fire(int layerIndex, const AnimatorStateDef& state, const std::string& function,
                    int functionId) {
    // Listeners come first, then this object's components, then the other receivers; listeners
    // hear the event even when no component method has its name.
    onEvent_.OnNext(EventInfo{function, layerIndex, state.name});
    // No type registered a method by this name: no component can take it.
    if (functionId == AnimationEvents::kNone) return;
    auto callOn = [&](GameObject& target) {
        // Walked by index with the size read anew, since a called method may add components and
        // move the vector's storage.
        const auto& components = target.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            AnimationEvents::Invoke(*c, functionId);
        }
    };
    callOn(gameObject());
    for (std::size_t i = 0; i < eventReceivers.size(); ++i)
        if (GameObject* target = eventReceivers[i].Get(); target && target != &gameObject()) callOn(*target);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    goals_[static_cast<std::size_t>(goal)].position = position;
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].position;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[static_cast<std::size_t>(goal)].positionWeight = Mathf::Clamp01(weight);
    // Lets RunIKPass skip the clearing when no weight was set. Positions raise no mark: they stay
    // from pass to pass, and only weights start again at 0.
    play_.goalsSet = true;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].positionWeight;
}

void Animator::RunIKPass() {
    // Weights are only ever set through SetIKPositionWeight: untouched since the last pass, they
    // are all 0 already.
    if (play_.goalsSet) {
        // A weight lasts only if a receiver sets it again in this pass, so one that stops asking
        // loses its hold. Weights set before the pass are cleared too.
        for (Goal& g : goals_) g.positionWeight = 0.f;
        play_.goalsSet = false;
    }
    if (play_.ikReceiversSeen != IAnimatorIKReceiver::existenceVersion()) FindIKReceivers();
    // By index: a receiver may add components, which wait for the next pass. Components are freed
    // only between updates, so none of these goes during the pass.
    auto pass = [](Component* c, IAnimatorIKReceiver* receiver) {
        if (!receiver->ikActive || c->IsDestroying() || !c->isActiveAndEnabled()) return;
        receiver->OnAnimatorIK(0);
    };
    // The interface is a separate base of the component and may sit at another address inside it,
    // so its pointer is rebuilt from the component's address plus the byte offset FindIKReceivers
    // measured.
    if (Component* first = play_.firstIKReceiver)
        pass(first, reinterpret_cast<IAnimatorIKReceiver*>(reinterpret_cast<char*>(first) +
                                                           play_.firstIKReceiverOffset));
    if (play_.moreIKReceivers)
        for (std::size_t i = 0; i < moreIKReceivers_.size(); ++i)
            pass(moreIKReceivers_[i].owner, moreIKReceivers_[i].receiver);
}

void Animator::FindIKReceivers() {
    play_.ikReceiversSeen = IAnimatorIKReceiver::existenceVersion();
    play_.firstIKReceiver = nullptr;
    play_.firstIKReceiverOffset = 0;
    moreIKReceivers_.clear();
    for (const auto& c : gameObject().components())
        if (auto* receiver = ComponentCast<IAnimatorIKReceiver>(c.get())) {
            if (!play_.firstIKReceiver) {
                play_.firstIKReceiver = c.get();
                play_.firstIKReceiverOffset = static_cast<std::int32_t>(reinterpret_cast<char*>(receiver) -
                                                                        reinterpret_cast<char*>(c.get()));
            } else {
                moreIKReceivers_.push_back({c.get(), receiver});
            }
        }
    play_.moreIKReceivers = !moreIKReceivers_.empty();
}

// ---- playback ----

bool Animator::ConditionsHold(const CompiledTransition& t) const {
    // Conditions are joined by "and": the first that fails ends the check, and a transition
    // without conditions holds at once.
    for (std::uint32_t k = t.firstCondition; k < t.firstCondition + t.conditionCount; ++k) {
        const CompiledCondition& c = conditions_[k];
        // A negative index marks a parameter the controller lacks. Such a condition never holds,
        // not even IfNot or NotEqual, so its transition is never taken.
        if (c.parameter < 0) return false;
        const Parameter& p = parametersData()[c.parameter];
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!p.boolValue) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (p.boolValue) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(p.floatValue > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(p.floatValue < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                if (p.floatValue != c.threshold) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (p.floatValue == c.threshold) return false;
                break;
        }
    }
    return true;
}

// Called only for the transition that is taken, so a trigger tested by one that failed stays set
// for a later frame. Bools in the same conditions keep their value.
void Animator::ConsumeTriggers(const CompiledTransition& t) {
    for (std::uint32_t k = t.firstCondition; k < t.firstCondition + t.conditionCount; ++k) {
        const int index = conditions_[k].parameter;
        if (index < 0) continue;
        Parameter& p = parametersData()[index];
        if (p.type == static_cast<std::uint8_t>(AnimatorParameterType::Trigger)) StoreFlag(p, false);
    }
}

// Resolves state and parameter names once, so frames compare only indices. Rebind must have
// installed the parameters before this runs, or the conditions would be looked up in the old set.
void Animator::CompileTransitions(LayerSetup& setup) {
    setup.transitions.clear();
    for (const AnimatorTransitionDef& t : setup.def->transitions) {
        CompiledTransition c;
        c.def = &t;
        if (!(t.from.empty() || t.from == "*")) {
            const int from = FindState(*setup.def, t.from);
            // A misspelt source must not pass for kAny, which would let the transition leave every
            // state.
            c.from = from >= 0 ? from : CompiledTransition::kUnknown;
        }
        c.to = FindState(*setup.def, t.to);
        c.hasExitTime = t.hasExitTime;
        c.exitTime = t.exitTime;
        // All layers share conditions_, and a transition owns a run in it: if the first has 2
        // conditions, the next starts at index 2.
        c.firstCondition = static_cast<std::uint32_t>(conditions_.size());
        for (const AnimatorConditionDef& d : t.conditions) {
            CompiledCondition cc;
            cc.parameter = IndexOf(FindParameter(StringToHash(d.parameter)));
            cc.mode = d.mode;
            cc.threshold = d.threshold;
            conditions_.push_back(cc);
        }
        c.conditionCount = static_cast<std::uint32_t>(t.conditions.size());
        setup.transitions.push_back(c);
    }
}

void Animator::EvaluateTransitions(int index, Layer& layer) {
    // What a transition sees is the state, the parameters and, through its exit time, how far the
    // state has played; time only grows within a state.
    const bool quiet = index < kQuietLayers && ((play_.quietLayers >> index) & 1u) != 0;
    if (quiet && layer.time < layer.quietUntil) return;
    // While no parameter changes, a layer can rest until the nearest exit time not yet reached.
    // With one such time at 0.8, frames before 0.8 return above; if its conditions then fail, the
    // limit becomes infinity and only a parameter change or a newly entered state wakes the layer.
    double quietUntil = std::numeric_limits<double>::infinity();
    // The first transition that holds wins; at most one per update.
    for (const CompiledTransition& t : setups_[static_cast<std::size_t>(index)].transitions) {
        if (t.from == CompiledTransition::kAny) {
            // Without this, an any-state transition whose conditions keep holding would restart
            // its own target every frame. One that names its source may still re-enter itself.
            if (layer.state >= 0 && t.to == layer.state) continue;
        } else if (t.from != layer.state) {
            continue;
        }
        if (t.hasExitTime && layer.time < t.exitTime) {
            quietUntil = std::min(quietUntil, static_cast<double>(t.exitTime));
            continue;
        }
        if (!ConditionsHold(t)) continue;
        if (t.to < 0) {
            WarnOnce(StringToHash(t.def->to),
                     "Animator on \"" + gameObject().name() + "\": no state \"" + t.def->to + "\"");
            continue;
        }
        ConsumeTriggers(t);
        Enter(index, layer, t.to, 0.f);
        return;
    }
    // Reached only when no transition was taken. Layers from kQuietLayers on have no bit and are
    // evaluated every frame.
    if (index < kQuietLayers) play_.quietLayers |= static_cast<std::uint8_t>(1u << index);
    layer.quietUntil = static_cast<float>(quietUntil);
}

int Animator::EventFunction(int layer, int state, std::size_t event, const std::string& function) {
    // Resolved at Rebind; a name nothing had registered then is looked up again.
    auto& states = setups_[static_cast<std::size_t>(layer)].eventFunctions;
    if (static_cast<std::size_t>(state) >= states.size() || event >= states[static_cast<std::size_t>(state)].size())
        return AnimationEvents::Find(function);  // added in code since
    int& id = states[static_cast<std::size_t>(state)][event];
    if (id == AnimationEvents::kNone) id = AnimationEvents::Find(function);
    return id;
}

void Animator::AdvanceLayer(int index, float seconds) {
    Layer& layer = layersData()[index];
    // Transitions go first, so a state entered now already plays this frame's seconds.
    EvaluateTransitions(index, layer);
    if (layer.state < 0) return;
    float rate = std::max(0.f, play_.speed) * layer.stateSpeed;
    if (layer.speedParameter != kNoSpeedParameter)
        rate *= layer.speedParameter >= 0 ? parametersData()[layer.speedParameter].floatValue : 0.f;
    // A negative product stops the clip instead of running it backwards; EvaluateTransitions
    // relies on time never falling within a state.
    rate = std::max(0.f, rate);
    const double before = layer.time;
    // Time runs in clip lengths: 0.1 seconds at rate 1.5 on a 2-second clip adds 0.075.
    double after = before + static_cast<double>(seconds) * rate / static_cast<double>(layer.clipLength);
    if (!layer.loop) after = std::min(after, 1.0);
    if (layer.loop && after - before > kMaxLoopsPerUpdate) after = before + kMaxLoopsPerUpdate;
    const bool entering = layer.entering;
    // The flag and the time are settled before events fire, because a handler may call Play on
    // this layer, and writing them afterwards would undo what Enter set.
    layer.entering = false;
    layer.time = after;
    if (!layer.hasEvents) return;
    // Nothing falls in (before, after]: every event ahead of the last frame is later than `after`.
    if (!entering && after < static_cast<double>(layer.eventsQuietUntil)) return;
    const AnimatorStateDef& state =
        setups_[static_cast<std::size_t>(index)].def->states[static_cast<std::size_t>(layer.state)];
    const AnimationClipDef& clip = state.clip;

    // Every event time passed in (before, after]; on entry the start itself counts.
    const std::uint32_t epoch = setups_[static_cast<std::size_t>(index)].epoch;
    const std::uint32_t rebinds = rebinds_;
    const int stateIndex = layer.state;
    // A looping step from 1.9 to 2.1 visits loops 1 and 2, so an event at 0.95 fires for 1.95 and
    // then one at 0.05 for 2.05. A clip that does not loop has only loop 0, so once it rests at 1
    // the range is empty.
    const auto first = static_cast<long long>(std::floor(before));
    const auto last = clip.loop ? static_cast<long long>(std::floor(after)) : 0;
    for (long long loop = first; loop <= last; ++loop) {
        // Rebind sorted each clip's events by time.
        for (std::size_t pick = 0; pick < clip.events.size(); ++pick) {
            const AnimationEventDef& ev = clip.events[pick];
            double at = static_cast<double>(loop) + Mathf::Clamp01(ev.time);
            // The lower bound is open, so an event on a frame boundary fires once; on entry it is
            // closed, so an event at 0 fires when the state starts at 0.
            bool due = at <= after && (at > before || (entering && at >= before));
            if (!due) continue;
            Fire(index, state, ev.function, EventFunction(index, stateIndex, pick, ev.function));
            // A handler that switched the state or rebuilt the animator ends this clip's events.
            if (layerCount() <= index || setups_[static_cast<std::size_t>(index)].epoch != epoch)
                return;
        }
    }
    // A handler may have rebuilt the animator without the layer's epoch showing it.
    if (rebinds != rebinds_) return;
    // The earliest time an event falls after this frame's: in this loop if it is still ahead, in the
    // next one if the clip loops.
    double next = std::numeric_limits<double>::infinity();
    // After 2.1 in a loop, an event at 0.6 is next due at 2.6 and one at 0.05 at 3.05, so the
    // layer is quiet until 2.6. With nothing left in a clip that does not loop, the limit is
    // infinity.
    const double thisLoop = clip.loop ? std::floor(after) : 0.0;
    for (const AnimationEventDef& ev : clip.events) {
        const double offset = static_cast<double>(Mathf::Clamp01(ev.time));
        double at = thisLoop + offset;
        if (!(at > after)) at = clip.loop ? thisLoop + 1.0 + offset : std::numeric_limits<double>::infinity();
        if (at < next) next = at;
    }
    // Rounded down, so the check before the events never passes over one that is due.
    float quiet = static_cast<float>(next);
    if (static_cast<double>(quiet) > next) quiet = std::nextafter(quiet, -std::numeric_limits<float>::infinity());
    layersData()[index].eventsQuietUntil = quiet;
}

void Animator::Advance(float seconds) {
    if (!play_.bound) Rebind();
    seconds = std::max(0.f, seconds);
    for (int i = 0; i < layerCount(); ++i) AdvanceLayer(i, seconds);
    RunIKPass();
}

// ---- set-up ----

bool Animator::LoadControllerAsset() {
    auto& library = world().Module<AnimatorControllerLibrary>();
    if (auto it = library.loaded.find(controllerAsset); it != library.loaded.end()) {
        // Each animator gets a copy of its own, because Rebind sorts events in place and keeps
        // pointers into it.
        controller = *it->second;
        return true;
    }
    std::string where = "animations/" + controllerAsset + ".json";
    auto fail = [&](const std::string& why) {
        Log::Warning("Animator on \"" + gameObject().name() + "\": controller " + where +
                     " not loaded: " + why);
        return false;
    };
    if (!Assets::IsSafeName(controllerAsset)) return fail("not a plain name");
    Assets* assets = world().FindModule<Assets>();
    if (!assets) return fail("no asset folder is set");
    std::string text, error;
    if (!assets->ReadText(std::filesystem::path("animations") / (controllerAsset + ".json"), text, error))
        return fail(error);
    auto json = Json::ParseLimited(text, 1 << 20, 32, &error);
    if (!json) return fail(error);
    // The file holds the bare controller object, while ReadFields fills this component's fields by
    // name; the wrapper presents it as the one field `controller`.
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["controller"] = std::move(*json);
    // Reading starts from an empty controller, so nothing of the former one shows through where
    // the file is silent; the old one is put back if reading fails halfway.
    AnimatorController saved = std::move(controller);
    controller = {};
    if (!ReadFields(*this, wrapper, where, error)) {
        controller = std::move(saved);
        return fail(error);
    }
    library.loaded.emplace(controllerAsset, std::make_shared<const AnimatorController>(controller));
    return true;
}

// Rebuilds parameters, layers and compiled transitions, so values return to their defaults and
// layers to their start states. The order matters: transitions look up parameters, event
// identifiers follow the sorted events, and Enter reads the finished setups.
void Animator::Rebind() {
    play_.bound = true;
    ++rebinds_;
    MarkParametersChanged();
    TellWatcher();
    parameterInfo_.clear();
    std::vector<Parameter> parameters;
    for (const AnimatorParameterDef& d : controller.parameters) {
        int hash = StringToHash(d.name);
        bool twice = false;
        // Compared by hash, so two names that hash alike count as one too; the first declaration
        // stays.
        for (const Parameter& q : parameters) twice = twice || q.hash == hash;
        if (parameters.size() >= static_cast<std::size_t>(kMaxParameters)) {
            WarnOnce(hash, "Animator on \"" + gameObject().name() + "\": more than " +
                               std::to_string(kMaxParameters) + " parameters, \"" + d.name + "\" left out");
            continue;
        }
        if (twice) {
            WarnOnce(hash, "Animator on \"" + gameObject().name() + "\": parameter \"" + d.name +
                               "\" declared twice");
            continue;
        }
        Parameter p;
        p.hash = hash;
        p.type = static_cast<std::uint8_t>(d.type);
        p.floatValue = d.type == AnimatorParameterType::Int ? std::round(d.defaultFloat) : d.defaultFloat;
        p.boolValue = d.type == AnimatorParameterType::Bool && d.defaultBool;
        parameters.push_back(p);
        parameterInfo_.push_back({hash, d.type, d.name});
    }
    play_.parameterCount = static_cast<std::uint16_t>(parameters.size());
    play_.parameters = {};
    spilledParameters_.clear();
    if (parameters.size() <= kInlineParameters)
        std::copy(parameters.begin(), parameters.end(), play_.parameters.begin());
    else
        spilledParameters_ = std::move(parameters);

    // Stable, so events with equal times fire in the order written. This must come before the
    // identifiers below are resolved, since EventFunction finds them by an event's place in the
    // sorted list.
    for (AnimatorLayerDef& d : controller.layers)
        for (AnimatorStateDef& s : d.states)
            std::stable_sort(
                s.clip.events.begin(), s.clip.events.end(),
                [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    setups_.clear();
    conditions_.clear();
    for (const AnimatorLayerDef& d : controller.layers) {
        LayerSetup setup;
        setup.def = &d;
        CompileTransitions(setup);
        for (const AnimatorStateDef& state : d.states) {
            std::vector<int> functions;
            for (const AnimationEventDef& ev : state.clip.events) functions.push_back(AnimationEvents::Find(ev.function));
            setup.eventFunctions.push_back(std::move(functions));
        }
        setups_.push_back(std::move(setup));
    }
    // Set before the layers enter their default states, which read them through layersData().
    play_.layerCount = static_cast<std::uint16_t>(setups_.size());
    play_.layers = {};
    play_.weights = {};
    spilledLayers_.assign(setups_.size() > kInlineLayers ? setups_.size() : 0, Layer{});
    spilledWeights_.assign(spilledLayers_.size(), 0.f);
    for (int i = 0; i < layerCount(); ++i) {
        const AnimatorLayerDef& d = *setups_[static_cast<std::size_t>(i)].def;
        if (d.states.size() > static_cast<std::size_t>(kMaxStates))
            WarnOnce(StringToHash(d.name), "Animator on \"" + gameObject().name() + "\": layer \"" + d.name +
                                               "\" has more than " + std::to_string(kMaxStates) +
                                               " states; the rest are never entered");
        Layer& l = layersData()[i];
        weightsData()[i] = Mathf::Clamp01(d.weight);
        // An empty default name means the first state, and a layer without states gets -1 and is
        // not entered. An unknown name warns and falls back to the first state.
        int start = d.defaultState.empty() ? (d.states.empty() ? -1 : 0) : FindState(d, d.defaultState);
        if (start < 0 && !d.states.empty()) {
            WarnOnce(StringToHash(d.defaultState),
                     "Animator on \"" + gameObject().name() + "\": no state \"" + d.defaultState + "\"");
            start = 0;
        }
        if (start >= 0) Enter(i, l, start, 0.f);
    }
}

void Animator::VisitFields(FieldVisitor& v) {
    RegisterAnimatorEnums();
    v("controller", controller)("controllerAsset", controllerAsset)("eventReceivers", eventReceivers);
}

void Animator::Awake() {
    // When the asset fails to load, the controller already in the fields is bound instead.
    if (!controllerAsset.empty()) LoadControllerAsset();
    Rebind();
}

void Animator::LateUpdate() {
    Advance(world().deltaTime());
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Animator, Animator)
