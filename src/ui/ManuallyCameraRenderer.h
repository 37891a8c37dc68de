#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Camera;
}

// Takes a camera off the automatic drawing of camera views and asks it for one picture when
// enabled and again every frame: the picture follows this component's life, not the camera's.
class ManuallyCameraRenderer : public Engine::Component {
public:
    Engine::Ref<Engine::Camera> _camera;

    void VisitFields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void RenderOnce();
};
