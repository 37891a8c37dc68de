#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Math.h"

namespace Engine {

// A template as the scene reader last built it, step by step, with every authored value already
// parsed: building another copy replays the steps instead of walking the JSON again. The reader
// records a plan while it builds a template's first copy, and only keeps it when that build
// succeeded, so a plan holds no error cases of its own; anything a replay cannot repeat exactly
// (a record table that changed since, a component that visits other fields now) sends the build
// back to the reader.
struct FieldStep;
using FieldSteps = std::vector<FieldStep>;

// One authored field value, in the order the component's VisitFields reached it.
struct FieldStep {
    enum class Kind : std::uint8_t {
        Bool,
        Int,
        Float,
        String,
        Vector2,
        Vector3,
        Quaternion,
        Color,
        Prefab,
        Enum,
        RefNull,
        RefPath,
        RecordNull,
        Record,
        List,
        Struct,
    };
    Kind kind = Kind::Bool;
    std::string name;
    bool flag = false;
    int number = 0;  // Int, Enum; Record: index into TemplatePlan::records
    float values[4] = {};
    std::string text;  // String; RefPath: the path
    PrefabRef prefab;
    int contextObject = -1;  // RefPath: the object its path starts from (-1: the copy's root)
    // List: one list of steps per element; Struct: the struct's own steps as the only element.
    std::vector<FieldSteps> elements;
};

// One thing the reader did to the objects of the copy, in its order.
struct BuildStep {
    enum class Kind : std::uint8_t {
        Create,        // a new object `object` under `parent` (-1: under the copy's parent), named `text`
        Name,          // renames `object` to `text`
        Position,      // SetLocalPosition(vector)
        Euler,         // SetLocalEulerAngles(vector)
        Scale,         // SetLocalScale(vector)
        Active,        // SetActive(flag)
        Layer,         // SetLayer(number)
        AddComponent,  // a new component of type `text` on `object` becomes the current one
        UseComponent,  // `object`'s component at index `number` becomes the current one
        Enabled,       // the current component's SetEnabled(flag)
        Fields,        // the current component's fields from TemplatePlan::fields[number]
    };
    Kind kind = Kind::Create;
    int object = 0;
    int parent = -1;
    int number = 0;
    bool flag = false;
    Vector3 vector{};
    std::string text;
    // Create: the components the object ends with (its transform included), reserved up front.
    std::size_t components = 0;
};

struct TemplatePlan {
    std::vector<BuildStep> steps;
    std::vector<FieldSteps> fields;
    // Records are looked up again at every copy (a table may be replaced), before anything is built.
    struct RecordName {
        std::type_index type;
        std::string name;
    };
    std::vector<RecordName> records;
    std::size_t objects = 0;
};

}  // namespace Engine
