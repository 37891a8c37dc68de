#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "engine/events/Disposable.h"
#include "engine/events/Subject.h"
#include "engine/math/Math.h"

namespace Engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// Components on the animator's object that place inverse-kinematics goals implement this;
// the animator calls it after every update, with the goals' weights reset to 0.
class IAnimatorIKReceiver {
public:
    IAnimatorIKReceiver() { ++existenceVersion_; }
    IAnimatorIKReceiver(const IAnimatorIKReceiver& other) : ikActive(other.ikActive) { ++existenceVersion_; }
    IAnimatorIKReceiver& operator=(const IAnimatorIKReceiver&) = default;
    virtual ~IAnimatorIKReceiver() { ++existenceVersion_; }
    virtual void OnAnimatorIK(int layerIndex) = 0;
    // A receiver whose OnAnimatorIK does nothing while it is switched off keeps this false
    // meanwhile, and the pass goes by it without reading anything else of its component (most
    // characters' hands are off nearly all the time). True by default: called every pass.
    bool ikActive = true;
    // Moves whenever a receiver is made or destroyed anywhere: an animator's list of its object's
    // receivers stands while this does (components never change objects).
    static std::uint64_t existenceVersion() { return existenceVersion_; }

private:
    static inline std::uint64_t existenceVersion_ = 0;
};

// Plays an AnimatorController: hashed float, int, bool and trigger parameters, layers with
// weights, one state per layer switched by transitions, and clip events that call registered
// component methods (AnimationEvents) on the animator's object and on `eventReceivers`, plus
// listeners added in code. Time advances after every frame's updates by the frame time ×
// `speed` × the state's speed. The renderer poses rigs from layerPose() and TryGetFloat().
class Animator : public Component {
public:
    // A declared parameter as authored: its identifier, type and name (for warnings and tools).
    struct ParameterInfo {
        int hash = 0;
        AnimatorParameterType type = AnimatorParameterType::Float;
        std::string name;
    };
    // What one layer shows now.
    struct LayerState {
        std::string_view layer;
        float weight = 0.f;
        std::string_view state;
        std::string_view clip;
        float normalizedTime = 0.f;       // 0..1 within the current loop
        float totalNormalizedTime = 0.f;  // loops played, with the fraction
    };
    // What the renderer poses a layer from, read without the authored definition.
    struct LayerPose {
        float weight = 0.f;
        float normalizedTime = 0.f;  // as layerState() gives it
        bool hasClip = false;        // false for a state without a clip, or no state
    };
    // The name of an event that fired, for listeners.
    struct EventInfo {
        std::string_view function;
        int layer = 0;
        std::string_view state;
    };

    // The authored fields (controller, controllerAsset, eventReceivers) are declared last, after
    // the playback state every frame reads, so that state sits next to the component's own fields.

    Animator();
    ~Animator() override;
    // Moves whenever an animator is made or destroyed anywhere, so whoever looks one up by where it
    // sits (a rig, the nearest one above it) can keep the answer while this stands.
    static std::uint64_t existenceVersion() { return existenceVersion_; }

    // The identifier of a parameter or state name: 32-bit FNV-1a, stable across runs.
    static int StringToHash(std::string_view name);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    // Stays set until a transition uses it up, or ResetTrigger.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const { return FindParameter(id) != nullptr; }
    // A float or int parameter's value in one look-up; false (and `value` untouched) without one.
    bool TryGetFloat(int id, float& value) const {
        const Parameter* p = FindParameter(id);
        if (!p) return false;
        value = p->floatValue;
        return true;
    }
    const std::vector<ParameterInfo>& parameters() const { return parameterInfo_; }

    int layerCount() const { return play_.layerCount; }
    int GetLayerIndex(std::string_view name) const;
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // A component that keeps its own copy of what it last wrote here, to pass over a write that
    // would change nothing, hands over a byte the animator sets to 0 whenever a parameter's value or
    // a layer's weight or the playback speed changes (bit for bit), the controller is rebuilt, the animator goes, or
    // another component's byte replaces it (one is watched at a time). While its byte is not 0, what
    // it wrote still stands. UnwatchWrites (with the same byte) before the byte goes.
    void WatchWrites(std::uint8_t* byte) { writeWatch_.Watch(byte); }
    void UnwatchWrites(const std::uint8_t* byte) { writeWatch_.Unwatch(byte); }
    // A second byte kept the same way, for a component that rests on what another one wrote here
    // (a mining controller on its animation controller's swing): while it is not 0, nothing that
    // clears the first has happened since it was handed over. One at a time, like the first.
    void WatchChanges(std::uint8_t* byte) { changeWatch_.Watch(byte); }
    void UnwatchChanges(const std::uint8_t* byte) { changeWatch_.Unwatch(byte); }

    // Playback speed of every layer; negative counts as 0.
    float speed() const { return play_.speed; }
    void SetSpeed(float value) {
        if (Mathf::Bits(value) != Mathf::Bits(play_.speed)) TellWatcher();
        play_.speed = value;
    }

    // Jumps a layer to a state by name. False when there is no such state.
    bool Play(std::string_view state, int layer = 0, float normalizedTime = 0.f);
    LayerState layerState(int layer) const;
    // The weight and time layerState() gives, from the playback state alone (zeros without the layer).
    LayerPose layerPose(int layer) const;
    // True when the layer's current state has this name.
    bool IsInState(int layer, std::string_view state) const;

    // Calls `listener` whenever an event named `function` fires.
    Subscription AddEventListener(std::string function, std::function<void()> listener);

    // Inverse-kinematics goals: stored for the renderer, reset before every IK pass.
    void SetIKPosition(AvatarIKGoal goal, Vector3 position);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    // False while every goal's weight is 0 (none set since the last IK pass reset them), so a reader
    // can skip the goals altogether.
    bool HasIKGoals() const { return play_.goalsSet; }

    // Rebuilds the runtime state from `controller` (parameters to defaults, layers to their
    // default states). Awake does this; call it after changing `controller` in code.
    void Rebind();
    // Advances by `seconds` of frame time (LateUpdate calls it with the frame's time).
    void Advance(float seconds);

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

private:
    // A transition with its names resolved once at Rebind, so evaluating it every frame compares
    // indices instead of strings.
    struct CompiledCondition {
        int parameter = -1;  // index into the parameters, -1: unknown (never holds)
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.f;
    };
    struct CompiledTransition {
        static constexpr int kAny = -1;
        static constexpr int kUnknown = -2;
        int from = kAny;  // a state index, kAny, or kUnknown (never leaves anything)
        int to = -1;      // -1: no such state (warned when it would fire)
        bool hasExitTime = false;
        float exitTime = 1.f;
        const AnimatorTransitionDef* def = nullptr;
        std::uint32_t firstCondition = 0;
        std::uint32_t conditionCount = 0;
    };
    // What the playback block's 16-bit indices can hold; Rebind leaves out (and warns of) the rest.
    static constexpr int kMaxStates = 32767;
    static constexpr int kMaxParameters = 32767;
    static constexpr int kNoSpeedParameter = -1;
    static constexpr int kUnknownSpeedParameter = -2;  // named but not declared: the state stands still
    // A parameter's value as conditions and callers read it: 12 bytes, so a character's few share a
    // line with the animator's own counters.
    struct Parameter {
        int hash = 0;
        float floatValue = 0.f;  // floats and ints
        std::uint8_t type = 0;   // an AnimatorParameterType
        bool boolValue = false;  // bools and triggers
        bool IsFlag() const {
            return type == static_cast<std::uint8_t>(AnimatorParameterType::Bool) ||
                   type == static_cast<std::uint8_t>(AnimatorParameterType::Trigger);
        }
    };
    // Everything a frame reads or writes of a layer when it takes no transition and fires no event:
    // 32 bytes, so a character's two layers share one line.
    struct Layer {
        double time = 0.0;  // in clip lengths since the state was entered
        // While the layer's quiet bit stands (see Playback::quietLayers) and the time is below this
        // (the nearest exit time that was still ahead at the last evaluation), no transition can
        // hold, so the layer is not evaluated again. Most characters sit in one state for many
        // frames while their parameters are written with the values they already hold.
        float quietUntil = -1.f;
        // The current state's playback figures, copied at entry: reading them through the authored
        // definition costs a cache miss per animator.
        float clipLength = 1.f;
        float stateSpeed = 1.f;
        // No event of the state's clip falls before this time (clip lengths since entry, rounded
        // down): until the time reaches it, a frame fires nothing and leaves the clip's definition
        // unread. Below any time until worked out.
        float eventsQuietUntil = -std::numeric_limits<float>::infinity();
        std::int16_t state = -1;  // a layer holds at most kMaxStates
        std::int16_t speedParameter = kNoSpeedParameter;  // an index into the parameters
        bool loop = true;
        bool hasEvents = false;
        bool entering = false;  // events at time 0 are still due
        bool hasClip = false;
    };
    static_assert(sizeof(Layer) <= 32, "two layers no longer share a line");
    // What a layer is built from, read only when it is evaluated or an event fires.
    struct LayerSetup {
        const AnimatorLayerDef* def = nullptr;
        // Changes whenever the layer's state is (re)entered: an event handler that switched it ends
        // the clip's events.
        std::uint32_t epoch = 0;
        std::vector<CompiledTransition> transitions;
        // Per state, its clip's events' methods (AnimationEvents::Find), in the clip's order.
        std::vector<std::vector<int>> eventFunctions;
    };
    // Plain pointers: a receiver destroyed since the list was made moves the receivers' version,
    // and the list is made again before it is read.
    struct IKReceiver {
        Component* owner = nullptr;
        IAnimatorIKReceiver* receiver = nullptr;
    };
    struct Goal {
        Vector3 position{};
        float positionWeight = 0.f;
    };
    // A character's controller (two layers, two parameters) fits the inline room; bigger ones live
    // in the spill vectors instead, whole.
    static constexpr std::size_t kInlineParameters = 2;
    static constexpr std::size_t kInlineLayers = 2;
    // Layers past the first ones are never marked quiet: they are evaluated every frame.
    static constexpr int kQuietLayers = 8;
    // The playback state every frame reads and writes, in one aligned block of two lines, so that
    // a character's parameter writes and its late update touch those lines and no others. The first
    // line holds all a character writes in its update (parameters and layer weights) and what the IK
    // pass reads; the second the two layers' playback figures. The frame time comes through the
    // component's world, on the line the world's update loop has just read.
    struct alignas(64) Playback {
        float speed = 1.f;
        std::uint16_t parameterCount = 0;
        std::uint16_t layerCount = 0;
        // Bit i: layer i's last evaluation took no transition, and since then no parameter took a
        // different value (as a condition sees it), nothing was rebuilt and the layer entered no
        // state. Cleared whole by any such change.
        std::uint8_t quietLayers = 0;
        bool bound = false;
        // Whether a goal's weight was set since the last pass reset them all.
        bool goalsSet = false;
        // Whether the object has IK receivers past the first (in moreIKReceivers_).
        bool moreIKReceivers = false;
        std::array<float, kInlineLayers> weights{};
        std::array<Parameter, kInlineParameters> parameters{};
        // The first component of this object that takes the IK pass (a character has one at most),
        // and where its receiver interface sits within it; found again when receivers come or go.
        std::int32_t firstIKReceiverOffset = 0;
        Component* firstIKReceiver = nullptr;
        // The receivers' version when they were last found. Version 0 is before any receiver was
        // made: the empty list is right then.
        std::uint64_t ikReceiversSeen = 0;
        std::array<Layer, kInlineLayers> layers{};
    };
    static_assert(sizeof(Playback) <= 2 * 64, "the playback block outgrew its two lines");
    static_assert(kQuietLayers <= 8, "the quiet bits are one byte");

    Parameter* parametersData() {
        return play_.parameterCount <= kInlineParameters ? play_.parameters.data() : spilledParameters_.data();
    }
    const Parameter* parametersData() const {
        return play_.parameterCount <= kInlineParameters ? play_.parameters.data() : spilledParameters_.data();
    }
    float* weightsData() {
        return play_.layerCount <= kInlineLayers ? play_.weights.data() : spilledWeights_.data();
    }
    const float* weightsData() const {
        return play_.layerCount <= kInlineLayers ? play_.weights.data() : spilledWeights_.data();
    }
    Layer* layersData() { return play_.layerCount <= kInlineLayers ? play_.layers.data() : spilledLayers_.data(); }
    const Layer* layersData() const {
        return play_.layerCount <= kInlineLayers ? play_.layers.data() : spilledLayers_.data();
    }
    Parameter* FindParameter(int id) {
        Parameter* p = parametersData();
        for (std::uint16_t i = 0; i < play_.parameterCount; ++i)
            if (p[i].hash == id) return p + i;
        return nullptr;
    }
    const Parameter* FindParameter(int id) const { return const_cast<Animator*>(this)->FindParameter(id); }
    int IndexOf(const Parameter* p) const { return p ? static_cast<int>(p - parametersData()) : -1; }
    Parameter* ParameterFor(int id, AnimatorParameterType type);
    void StoreFloat(Parameter& p, float value);
    void StoreFlag(Parameter& p, bool value);
    void WarnOnce(int key, const std::string& message) const;
    bool LoadControllerAsset();
    int FindState(const AnimatorLayerDef& layer, std::string_view name) const;
    void Enter(int layerIndex, Layer& layer, int state, float normalizedTime);
    bool ConditionsHold(const CompiledTransition& t) const;
    void ConsumeTriggers(const CompiledTransition& t);
    void CompileTransitions(LayerSetup& setup);
    void EvaluateTransitions(int index, Layer& layer);
    void AdvanceLayer(int index, float seconds);
    void Fire(int layerIndex, const AnimatorStateDef& state, const std::string& function, int functionId);
    int EventFunction(int layer, int state, std::size_t event, const std::string& function);
    void RunIKPass();
    void FindIKReceivers();
    void MarkParametersChanged() { play_.quietLayers = 0; }
    // Something a watcher may have copied changed: read only then, so it sits off the hot lines.
    void TellWatcher() {
        writeWatch_.Clear();
        changeWatch_.Clear();
    }
    // One watcher's byte at a time: cleared when what it watches changes, or when another byte takes
    // its place.
    struct ByteWatch {
        std::uint8_t* byte = nullptr;
        void Watch(std::uint8_t* next) {
            if (byte == next) return;
            Clear();
            byte = next;
        }
        void Unwatch(const std::uint8_t* gone) {
            if (byte == gone) byte = nullptr;
        }
        void Clear() const {
            if (byte) *byte = 0;
        }
    };

    // Read every frame.
    Playback play_;
    ByteWatch writeWatch_;
    ByteWatch changeWatch_;
    std::vector<IKReceiver> moreIKReceivers_;

    std::vector<Parameter> spilledParameters_;
    std::vector<Layer> spilledLayers_;
    std::vector<float> spilledWeights_;
    std::vector<LayerSetup> setups_;
    std::uint32_t rebinds_ = 0;  // how many times the runtime state was rebuilt
    std::vector<ParameterInfo> parameterInfo_;
    std::vector<CompiledCondition> conditions_;
    std::array<Goal, 4> goals_{};
    Subject<EventInfo> onEvent_;
    mutable std::vector<int> warned_;
    static inline std::uint64_t existenceVersion_ = 0;

public:
    // Authored.
    AnimatorController controller;
    std::string controllerAsset;
    std::vector<Ref<GameObject>> eventReceivers;

    // Laid out by the cache line (the per-frame block), so its memory comes by the line from the
    // object memory, beside the rest of its character's objects, instead of from the heap.
    static void* operator new(std::size_t size, std::align_val_t) { return ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        ObjectMemory::FreeLines(block, size);
    }
};

}  // namespace Engine
