#pragma once

#include <vector>

#include "data/Tool.h"
#include "engine/core/Fields.h"

namespace Game::Scripts::Character {

// One set of weapons an enemy of a given look can carry.
struct WeaponsArray {
    std::vector<const Craft::Tool*> _tools;

    void VisitFields(Engine::FieldVisitor& v) { v("_tools", _tools); }
};

}  // namespace Game::Scripts::Character
