/*
 * Makes the text label's data reachable by name: the alignment values get their names in the enum
 * registry during static initialization, and the label's own fields are handed to a field visitor
 * after those of its base class.
 */
#include "engine/ui/Text.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"

namespace Engine {

namespace {

[[maybe_unused]] const bool registeredEnums = [] {
    // The entry is keyed by the enum's type and pairs each value with its name, so a value added
    // to TextAnchor needs a line here too.
    EnumRegistry::Register(typeid(TextAnchor),
                           EnumInfo{{{static_cast<int>(TextAnchor::UpperLeft), "UpperLeft"},
                                     {static_cast<int>(TextAnchor::UpperCenter), "UpperCenter"},
                                     {static_cast<int>(TextAnchor::UpperRight), "UpperRight"},
                                     {static_cast<int>(TextAnchor::MiddleLeft), "MiddleLeft"},
                                     {static_cast<int>(TextAnchor::MiddleCenter), "MiddleCenter"},
                                     {static_cast<int>(TextAnchor::MiddleRight), "MiddleRight"},
                                     {static_cast<int>(TextAnchor::LowerLeft), "LowerLeft"},
                                     {static_cast<int>(TextAnchor::LowerCenter), "LowerCenter"},
                                     {static_cast<int>(TextAnchor::LowerRight), "LowerRight"}}});
    return true;
}();

}  // namespace

// The quoted names are what a visitor sees, so renaming a member leaves them unchanged while
// editing a string changes the field's outward name.
void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("text", text_)("fontSize", fontSize_)("alignment", alignment_);
    v("shadowColor", shadowColor_)("shadowOffset", shadowOffset_);
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Text, Text)
