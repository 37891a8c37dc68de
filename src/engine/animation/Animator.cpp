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

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// ---- parameters ----

Animator::ParameterValue* Animator::FindParameter(int id) {
    for (ParameterValue& p : parameters_)
        if (p.hash == id) return &p;
    return nullptr;
}

const Animator::ParameterValue* Animator::FindParameter(int id) const {
    for (const ParameterValue& p : parameters_)
        if (p.hash == id) return &p;
    return nullptr;
}

void Animator::WarnOnce(int key, const std::string& message) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    Log::Warning(message);
}

Animator::ParameterValue* Animator::ParameterFor(int id, AnimatorParameterType type) {
    ParameterValue* p = FindParameter(id);
    if (!p) {
        WarnOnce(id,
                 "Animator on \"" + gameObject().name() + "\": no parameter with id " + std::to_string(id));
        return nullptr;
    }
    bool flagLike = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    bool isFlag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
    if (flagLike != isFlag) {
        WarnOnce(id, "Animator on \"" + gameObject().name() + "\": parameter \"" + p->name +
                         "\" has another type");
        return nullptr;
    }
    return p;
}

// Every condition compares with ==, < or >, which do not tell 0 from -0: only a value that
// compares unequal can change what a transition sees. The value itself is stored either way.
void Animator::StoreFloat(ParameterValue& p, float value) {
    if (!(value == p.floatValue)) ++parameterVersion_;
    p.floatValue = value;
}

void Animator::StoreFlag(ParameterValue& p, bool value) {
    if (value != p.boolValue) ++parameterVersion_;
    p.boolValue = value;
}

void Animator::SetFloat(int id, float value) {
    if (ParameterValue* p = ParameterFor(id, AnimatorParameterType::Float))
        StoreFloat(*p, p->type == AnimatorParameterType::Int ? std::round(value) : value);
}

float Animator::GetFloat(int id) const {
    const ParameterValue* p = FindParameter(id);
    return p ? p->floatValue : 0.f;
}

void Animator::SetInteger(int id, int value) {
    if (ParameterValue* p = ParameterFor(id, AnimatorParameterType::Int))
        StoreFloat(*p, static_cast<float>(value));
}

int Animator::GetInteger(int id) const {
    const ParameterValue* p = FindParameter(id);
    return p ? static_cast<int>(std::lround(p->floatValue)) : 0;
}

void Animator::SetBool(int id, bool value) {
    if (ParameterValue* p = ParameterFor(id, AnimatorParameterType::Bool)) StoreFlag(*p, value);
}

bool Animator::GetBool(int id) const {
    const ParameterValue* p = FindParameter(id);
    return p && p->boolValue;
}

void Animator::SetTrigger(int id) {
    if (ParameterValue* p = ParameterFor(id, AnimatorParameterType::Trigger)) StoreFlag(*p, true);
}

void Animator::ResetTrigger(int id) {
    if (ParameterValue* p = ParameterFor(id, AnimatorParameterType::Trigger)) StoreFlag(*p, false);
}

// ---- layers ----

int Animator::GetLayerIndex(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].def->name == name) return static_cast<int>(i);
    return -1;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        WarnOnce(-1 - layer,
                 "Animator on \"" + gameObject().name() + "\": no layer " + std::to_string(layer));
        return;
    }
    layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

int Animator::FindState(const Layer& layer, std::string_view name) const {
    const auto& states = layer.def->states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::Enter(Layer& layer, int state, float normalizedTime) {
    layer.state = state;
    if (state >= 0) {
        const AnimatorStateDef& s = layer.def->states[static_cast<std::size_t>(state)];
        layer.clipLength = std::max(s.clip.length, 1e-3f);
        layer.stateSpeed = s.speed;
        layer.loop = s.clip.loop;
        layer.hasEvents = !s.clip.events.empty();
        layer.speedParameter = kNoSpeedParameter;
        if (!s.speedParameter.empty()) {
            const ParameterValue* p = FindParameter(StringToHash(s.speedParameter));
            layer.speedParameter = p ? static_cast<int>(p - parameters_.data()) : kUnknownSpeedParameter;
        }
    }
    layer.time = std::max(0.f, normalizedTime);
    layer.entering = true;
    ++layer.epoch;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer < 0 || layer >= layerCount()) return false;
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    int index = FindState(l, state);
    if (index < 0) return false;
    Enter(l, index, normalizedTime);
    return true;
}

Animator::LayerState Animator::layerState(int layer) const {
    LayerState out;
    if (layer < 0 || layer >= layerCount()) return out;
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    out.layer = l.def->name;
    out.weight = l.weight;
    out.totalNormalizedTime = static_cast<float>(l.time);
    if (l.state >= 0) {
        const AnimatorStateDef& s = l.def->states[static_cast<std::size_t>(l.state)];
        out.state = s.name;
        out.clip = s.clip.name;
        out.normalizedTime = s.clip.loop ? static_cast<float>(l.time - std::floor(l.time))
                                         : static_cast<float>(std::min(l.time, 1.0));
        // A looping clip that just completed a loop shows its end, not its start.
        if (s.clip.loop && out.normalizedTime == 0.f && l.time > 0) out.normalizedTime = 1.f;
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

void Animator::Fire(int layerIndex, const AnimatorStateDef& state, const std::string& function) {
    onEvent_.OnNext(EventInfo{function, layerIndex, state.name});
    auto callOn = [&](GameObject& target) {
        const auto& components = target.components();
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->IsDestroying() || !c->isActiveAndEnabled()) continue;
            AnimationEvents::Invoke(*c, function);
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
    goalsSet_ = true;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[static_cast<std::size_t>(goal)].positionWeight;
}

void Animator::RunIKPass() {
    // Weights are only ever set through SetIKPositionWeight: untouched since the last pass, they
    // are all 0 already.
    if (goalsSet_) {
        for (Goal& g : goals_) g.positionWeight = 0.f;
        goalsSet_ = false;
    }
    const auto& components = gameObject().components();
    bool stale = components.size() != ikComponentCount_;
    for (std::size_t i = 0; i < ikReceiverCount_ && !stale; ++i) stale = !IKReceiverAt(i).owner;
    if (stale) {
        ikComponentCount_ = components.size();
        ikReceiverCount_ = 0;
        firstIKReceiver_ = {};
        moreIKReceivers_.clear();
        for (const auto& c : components)
            if (auto* receiver = dynamic_cast<IAnimatorIKReceiver*>(c.get())) {
                IKReceiver entry{Ref<Component>(c.get()), receiver};
                if (ikReceiverCount_ == 0)
                    firstIKReceiver_ = std::move(entry);
                else
                    moreIKReceivers_.push_back(std::move(entry));
                ++ikReceiverCount_;
            }
    }
    // By index: a receiver may add components, which wait for the next pass.
    for (std::size_t i = 0; i < ikReceiverCount_; ++i) {
        IKReceiver& entry = IKReceiverAt(i);
        Component* c = entry.owner.Get();
        if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
        entry.receiver->OnAnimatorIK(0);
    }
}

// ---- playback ----

bool Animator::ConditionsHold(const CompiledTransition& t) const {
    for (std::uint32_t k = t.firstCondition; k < t.firstCondition + t.conditionCount; ++k) {
        const CompiledCondition& c = conditions_[k];
        if (c.parameter < 0) return false;
        const ParameterValue& p = parameters_[static_cast<std::size_t>(c.parameter)];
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

void Animator::ConsumeTriggers(const CompiledTransition& t) {
    for (std::uint32_t k = t.firstCondition; k < t.firstCondition + t.conditionCount; ++k) {
        const int index = conditions_[k].parameter;
        if (index < 0) continue;
        ParameterValue& p = parameters_[static_cast<std::size_t>(index)];
        if (p.type == AnimatorParameterType::Trigger) StoreFlag(p, false);
    }
}

void Animator::CompileTransitions(Layer& layer) {
    layer.transitions.clear();
    for (const AnimatorTransitionDef& t : layer.def->transitions) {
        CompiledTransition c;
        c.def = &t;
        if (!(t.from.empty() || t.from == "*")) {
            const int from = FindState(layer, t.from);
            c.from = from >= 0 ? from : CompiledTransition::kUnknown;
        }
        c.to = FindState(layer, t.to);
        c.hasExitTime = t.hasExitTime;
        c.exitTime = t.exitTime;
        c.firstCondition = static_cast<std::uint32_t>(conditions_.size());
        for (const AnimatorConditionDef& d : t.conditions) {
            CompiledCondition cc;
            const ParameterValue* p = FindParameter(StringToHash(d.parameter));
            cc.parameter = p ? static_cast<int>(p - parameters_.data()) : -1;
            cc.mode = d.mode;
            cc.threshold = d.threshold;
            conditions_.push_back(cc);
        }
        c.conditionCount = static_cast<std::uint32_t>(t.conditions.size());
        layer.transitions.push_back(c);
    }
}

void Animator::EvaluateTransitions(Layer& layer) {
    // What a transition sees is the state, the parameters and, through its exit time, how far the
    // state has played; time only grows within a state.
    if (layer.quietEpoch == layer.epoch && layer.quietVersion == parameterVersion_ &&
        layer.time < layer.quietUntil)
        return;
    double quietUntil = std::numeric_limits<double>::infinity();
    // The first transition that holds wins; at most one per update.
    for (const CompiledTransition& t : layer.transitions) {
        if (t.from == CompiledTransition::kAny) {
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
        Enter(layer, t.to, 0.f);
        return;
    }
    layer.quietEpoch = layer.epoch;
    layer.quietVersion = parameterVersion_;
    layer.quietUntil = quietUntil;
}

void Animator::AdvanceLayer(int index, float seconds) {
    Layer& layer = layers_[static_cast<std::size_t>(index)];
    EvaluateTransitions(layer);
    if (layer.state < 0) return;
    float rate = std::max(0.f, speed_) * layer.stateSpeed;
    if (layer.speedParameter != kNoSpeedParameter)
        rate *= layer.speedParameter >= 0
                    ? parameters_[static_cast<std::size_t>(layer.speedParameter)].floatValue
                    : 0.f;
    rate = std::max(0.f, rate);
    const double before = layer.time;
    double after = before + static_cast<double>(seconds) * rate / layer.clipLength;
    if (!layer.loop) after = std::min(after, 1.0);
    if (layer.loop && after - before > kMaxLoopsPerUpdate) after = before + kMaxLoopsPerUpdate;
    const bool entering = layer.entering;
    layer.entering = false;
    layer.time = after;
    if (!layer.hasEvents) return;
    const AnimatorStateDef& state = layer.def->states[static_cast<std::size_t>(layer.state)];
    const AnimationClipDef& clip = state.clip;

    // Every event time passed in (before, after]; on entry the start itself counts.
    const std::uint32_t epoch = layer.epoch;
    const auto first = static_cast<long long>(std::floor(before));
    const auto last = clip.loop ? static_cast<long long>(std::floor(after)) : 0;
    for (long long loop = first; loop <= last; ++loop) {
        // Rebind sorted each clip's events by time.
        for (std::size_t pick = 0; pick < clip.events.size(); ++pick) {
            const AnimationEventDef& ev = clip.events[pick];
            double at = static_cast<double>(loop) + Mathf::Clamp01(ev.time);
            bool due = at <= after && (at > before || (entering && at >= before));
            if (!due) continue;
            Fire(index, state, ev.function);
            // A handler that switched the state or rebuilt the animator ends this clip's events.
            if (layers_.size() <= static_cast<std::size_t>(index) ||
                layers_[static_cast<std::size_t>(index)].epoch != epoch)
                return;
        }
    }
}

void Animator::Advance(float seconds) {
    if (!bound_) Rebind();
    seconds = std::max(0.f, seconds);
    for (int i = 0; i < layerCount(); ++i) AdvanceLayer(i, seconds);
    RunIKPass();
}

// ---- set-up ----

bool Animator::LoadControllerAsset() {
    auto& library = world().Module<AnimatorControllerLibrary>();
    if (auto it = library.loaded.find(controllerAsset); it != library.loaded.end()) {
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
    nlohmann::ordered_json wrapper = nlohmann::ordered_json::object();
    wrapper["controller"] = std::move(*json);
    AnimatorController saved = std::move(controller);
    controller = {};
    if (!ReadFields(*this, wrapper, where, error)) {
        controller = std::move(saved);
        return fail(error);
    }
    library.loaded.emplace(controllerAsset, std::make_shared<const AnimatorController>(controller));
    return true;
}

void Animator::Rebind() {
    bound_ = true;
    ++parameterVersion_;
    parameters_.clear();
    for (const AnimatorParameterDef& d : controller.parameters) {
        int hash = StringToHash(d.name);
        if (FindParameter(hash)) {
            WarnOnce(hash, "Animator on \"" + gameObject().name() + "\": parameter \"" + d.name +
                               "\" declared twice");
            continue;
        }
        ParameterValue p;
        p.name = d.name;
        p.hash = hash;
        p.type = d.type;
        p.floatValue = d.type == AnimatorParameterType::Int ? std::round(d.defaultFloat) : d.defaultFloat;
        p.boolValue = d.type == AnimatorParameterType::Bool && d.defaultBool;
        parameters_.push_back(std::move(p));
    }
    for (AnimatorLayerDef& d : controller.layers)
        for (AnimatorStateDef& s : d.states)
            std::stable_sort(
                s.clip.events.begin(), s.clip.events.end(),
                [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
    layers_.clear();
    conditions_.clear();
    for (const AnimatorLayerDef& d : controller.layers) {
        Layer l;
        l.def = &d;
        CompileTransitions(l);
        l.weight = Mathf::Clamp01(d.weight);
        int start = d.defaultState.empty() ? (d.states.empty() ? -1 : 0) : FindState(l, d.defaultState);
        if (start < 0 && !d.states.empty()) {
            WarnOnce(StringToHash(d.defaultState),
                     "Animator on \"" + gameObject().name() + "\": no state \"" + d.defaultState + "\"");
            start = 0;
        }
        if (start >= 0) Enter(l, start, 0.f);
        layers_.push_back(l);
    }
}

void Animator::VisitFields(FieldVisitor& v) {
    RegisterAnimatorEnums();
    v("controller", controller)("controllerAsset", controllerAsset)("eventReceivers", eventReceivers);
}

void Animator::Awake() {
    if (!controllerAsset.empty()) LoadControllerAsset();
    Rebind();
}

void Animator::LateUpdate() {
    Advance(world().deltaTime());
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Animator, Animator)
