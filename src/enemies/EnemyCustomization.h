#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/SkinnedMeshStandIn.h"

namespace Game::Scripts::Character {

// One look an enemy can wear: a skin template whose mesh, bone names and material are copied.
struct EnemyCustomization {
    // Kept for the authored data; the material worn is the template's.
    Engine::Material Material;
    Engine::Ref<Engine::SkinnedMeshStandIn> mesh;

    void VisitFields(Engine::FieldVisitor& v) { v("Material", Material)("mesh", mesh); }
};

}  // namespace Game::Scripts::Character
