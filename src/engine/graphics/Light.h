#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

// The sun: a directional light shining along its object's forward, with the scene's ambient
// light (sky colour from above, ground colour from below) and the darkness of blob shadows.
class Light : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    Color ambientSky{0.62f, 0.7f, 0.82f, 1};
    Color ambientGround{0.42f, 0.38f, 0.32f, 1};
    float ambientIntensity = 0.55f;
    float shadowStrength = 0.35f;

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Unit vector the light travels along.
    Vector3 direction() const;
    // The world's first enabled light, or nullptr.
    static Light* main(World& world);

private:
    bool registered_ = false;
};

}  // namespace Engine
