#include "engine/graphics/Camera.h"


#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsRegistry.h"
#include "engine/input/Screen.h"
#include "engine/math/Math.h"

namespace Engine {

void Camera::VisitFields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor)("isMain", isMain)("renderOnRequest", renderOnRequest);
}

void Camera::OnEnable() {
    GraphicsRegistry::Of(world()).Add(this);
    registered_ = true;
}

void Camera::OnDisable() {
    if (registered_) GraphicsRegistry::Of(world()).Remove(this);
    registered_ = false;
}

Camera* Camera::main(World& world) {
    auto* registry = world.FindModule<GraphicsRegistry>();
    if (!registry) return nullptr;
    for (Camera* c : registry->cameras())
        if (c->isMain) return c;
    return nullptr;
}

Vector2 Camera::pixelSize() const {
    return Screen::Of(world()).size();
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    return s.y > 0 ? s.x / s.y : 1.f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // Our world is left-handed with the camera looking along +Z; OpenGL's view space looks
    // along -Z, so flip Z after undoing the camera's own placement (scale ignored, as cameras do).
    Matrix4x4 placement = Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
    return Matrix4x4::Scale({1, 1, -1}) * placement.Inverse();
}

Matrix4x4 Camera::ProjectionMatrix(float aspectRatio) const {
    return Matrix4x4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::ViewProjection(float aspectRatio) const {
    // Keys compared bit for bit: the cached matrix is the one the same inputs would give again.
    auto same = [](float a, float b) { return Engine::Mathf::Bits(a) == Engine::Mathf::Bits(b); };
    const std::uint32_t stamp = transform().ChangeStamp();
    ViewProjectionCache& c = viewProjection_;
    if (!c.valid || c.stamp != stamp || !same(c.fieldOfView, fieldOfView) || !same(c.nearClipPlane, nearClipPlane) ||
        !same(c.farClipPlane, farClipPlane) || !same(c.aspect, aspectRatio)) {
        c.matrix = ProjectionMatrix(aspectRatio) * WorldToCameraMatrix();
        c.stamp = stamp;
        c.fieldOfView = fieldOfView;
        c.nearClipPlane = nearClipPlane;
        c.farClipPlane = farClipPlane;
        c.aspect = aspectRatio;
        c.valid = true;
    }
    return c.matrix;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return WorldToScreenPoint(world, pixelSize());
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, Vector2 screenSize) const {
    float aspectRatio = screenSize.y > 0 ? screenSize.x / screenSize.y : 1.f;
    float clip[4];
    ViewProjection(aspectRatio).Multiply(world.x, world.y, world.z, 1, clip);
    float depth = Vector3::Dot(world - transform().position(), transform().forward());
    // w equals the depth; keep its sign so points behind the camera stay mirrored, not infinite.
    float w = clip[3];
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    float nx = clip[0] / w, ny = clip[1] / w;
    return {(nx * 0.5f + 0.5f) * screenSize.x, (ny * 0.5f + 0.5f) * screenSize.y, depth};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector3 origin, direction;
    ScreenPointToRay({screen.x, screen.y}, origin, direction);
    // The ray leaves the camera's position; scale it so its forward component equals the depth.
    float along = Vector3::Dot(direction, transform().forward());
    return transform().position() + direction * (along > 1e-6f ? screen.z / along : 0.f);
}

void Camera::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    Vector2 s = pixelSize();
    float nx = screen.x / s.x * 2 - 1, ny = screen.y / s.y * 2 - 1;
    float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    Vector3 local{nx * t * aspect(), ny * t, 1};
    origin = transform().position();
    direction = (transform().rotation() * local).normalized();
}

}  // namespace Engine

BLOCKSTEAD_COMPONENT_NAMED(Engine::Camera, Camera)
