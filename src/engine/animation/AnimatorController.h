#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace Engine {

// What an animator plays, as plain authored data. An Animator holds one inline (its
// `controller` field) or names a shared asset (`controllerAsset`, read from
// animations/<name>.json). Example, a character with a swing on layer 1:
//
//   {"parameters": [{"name": "Speed", "type": "Float"}, {"name": "Attack", "type": "Bool"}],
//    "layers": [
//      {"name": "Base", "defaultState": "Idle",
//       "states": [{"name": "Idle", "clip": {"name": "Idle", "length": 1}},
//                  {"name": "Run", "clip": {"name": "Run", "length": 0.6}}],
//       "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode":
//       "Greater", "threshold": 0.5}]},
//                       {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less",
//                       "threshold": 0.5}]}]},
//      {"name": "Attack", "weight": 0, "defaultState": "Empty",
//       "states": [{"name": "Empty"},
//                  {"name": "Swing", "clip": {"name": "Swing", "length": 0.8,
//                   "events": [{"time": 0, "function": "StartLine"}, {"time": 0.55, "function":
//                   "Attack"}]}}],
//       "transitions": [{"from": "Empty", "to": "Swing", "conditions": [{"parameter": "Attack", "mode":
//       "If"}]},
//                       {"from": "Swing", "to": "Empty", "conditions": [{"parameter": "Attack", "mode":
//                       "IfNot"}]}]}]}

enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    bool defaultBool = false;

    void VisitFields(FieldVisitor& v) {
        v("name", name)("type", type)("defaultFloat", defaultFloat)("defaultBool", defaultBool);
    }
};

// Calls the method named `function` when playback passes `time` (0..1 of the clip).
struct AnimationEventDef {
    float time = 0.f;
    std::string function;

    void VisitFields(FieldVisitor& v) { v("time", time)("function", function); }
};

struct AnimationClipDef {
    std::string name;
    float length = 1.f;  // seconds at speed 1
    bool loop = true;
    std::vector<AnimationEventDef> events;

    void VisitFields(FieldVisitor& v) { v("name", name)("length", length)("loop", loop)("events", events); }
};

struct AnimatorStateDef {
    std::string name;
    AnimationClipDef clip;  // a state without a clip name plays nothing
    float speed = 1.f;
    // A float parameter that multiplies the state's speed (empty: none).
    std::string speedParameter;

    void VisitFields(FieldVisitor& v) {
        v("name", name)("clip", clip)("speed", speed)("speedParameter", speedParameter);
    }
};

struct AnimatorConditionDef {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;

    void VisitFields(FieldVisitor& v) { v("parameter", parameter)("mode", mode)("threshold", threshold); }
};

// From a state ("" or "*": from any other state) to another once every condition holds and,
// with an exit time, once the state has played that far (in clip lengths).
struct AnimatorTransitionDef {
    std::string from;
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;

    void VisitFields(FieldVisitor& v) {
        v("from", from)("to", to)("conditions", conditions)("hasExitTime", hasExitTime)("exitTime", exitTime);
    }
};

struct AnimatorLayerDef {
    std::string name;
    float weight = 1.f;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    void VisitFields(FieldVisitor& v) {
        v("name", name)("weight", weight)("defaultState", defaultState)("states", states)("transitions",
                                                                                          transitions);
    }
};

struct AnimatorController {
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    void VisitFields(FieldVisitor& v) { v("parameters", parameters)("layers", layers); }
};

// Registers the enumerations' names for authored data; safe to call more than once.
void RegisterAnimatorEnums();

}  // namespace Engine
