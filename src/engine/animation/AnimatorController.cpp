/*
 * Pairs the text names of the animator's parameter types and condition modes with their integer
 * values in the enum registry.
 */
#include "engine/animation/AnimatorController.h"

namespace Engine {

void RegisterAnimatorEnums() {
    // A local static, so repeated calls register just once.
    static const bool done = [] {
        EnumRegistry::Register(typeid(AnimatorParameterType),
                               EnumInfo{{{0, "Float"}, {1, "Int"}, {2, "Bool"}, {3, "Trigger"}}});
        EnumRegistry::Register(
            typeid(AnimatorConditionMode),
            EnumInfo{{{0, "If"}, {1, "IfNot"}, {2, "Greater"}, {3, "Less"}, {4, "Equals"}, {5, "NotEqual"}}});
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool registered = (RegisterAnimatorEnums(), true);
}

}  // namespace Engine
