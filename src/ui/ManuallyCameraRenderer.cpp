/*
 * Sets the camera to draw on request once, in Awake, then asks it for a picture from both OnEnable
 * and Update through one helper; an empty camera reference turns each step into a no-op.
 */
#include "ui/ManuallyCameraRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/graphics/Camera.h"

void ManuallyCameraRenderer::VisitFields(Engine::FieldVisitor& v) {
    v("_camera", _camera);
}

void ManuallyCameraRenderer::Awake() {
    if (Engine::Camera* camera = _camera.Get()) camera->renderOnRequest = true;
}

void ManuallyCameraRenderer::OnEnable() {
    RenderOnce();
}

void ManuallyCameraRenderer::Update() {
    RenderOnce();
}

void ManuallyCameraRenderer::RenderOnce() {
    if (Engine::Camera* camera = _camera.Get()) camera->Render();
}

BLOCKSTEAD_COMPONENT_NAMED(ManuallyCameraRenderer, ManuallyCameraRenderer)
