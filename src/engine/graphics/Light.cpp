/*
 * Keeps each light in its world's GraphicsRegistry while it is enabled; the list keeps its order,
 * so main() answers with the light listed longest, and one switched off and on again goes to the
 * back.
 */
#include "engine/graphics/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsRegistry.h"

namespace Engine {

void Light::VisitFields(FieldVisitor& v) {
    v("color", color)("intensity", intensity)("ambientSky", ambientSky)("ambientGround", ambientGround);
    v("ambientIntensity", ambientIntensity)("shadowStrength", shadowStrength);
}

void Light::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void Light::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

Vector3 Light::direction() const {
    return transform().forward().normalized();
}

Light* Light::main(World& world) {
    // Null both while the world has no registry and while no light is listed.
    auto* registry = world.FindModule<GraphicsRegistry>();
    return registry && !registry->lights().empty() ? registry->lights().front() : nullptr;
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Light, Light)
