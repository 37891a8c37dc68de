#pragma once

#include "data/CraftResource.h"
#include "engine/core/Fields.h"

namespace Game::Scripts::Craft {

// A price in resource units; copied by value wherever it is read.
struct ToolTuple {
    const InteractiveObjects::CraftResource* resource = nullptr;
    // 0 or less means free.
    int number = 0;

    bool operator==(const ToolTuple&) const = default;

    void VisitFields(Engine::FieldVisitor& v) { v("resource", resource)("number", number); }
};

}  // namespace Game::Scripts::Craft
