#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Matrix4x4.h"

namespace Engine {

// A perspective camera looking along its object's forward (+Z), up along its +Y. Screen points
// are in pixels with the origin at the bottom-left corner of the screen; their z is the depth in
// world units in front of the camera (negative behind it).
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 400;
    Color backgroundColor{0.53f, 0.78f, 0.96f, 1};
    // The main camera is the first enabled camera marked main, in order of enabling.
    bool isMain = true;
    // Drawn into camera views only when asked (Render()); between requests a view keeps showing the
    // last picture. For pictures that change rarely, or that the game paces itself.
    bool renderOnRequest = false;

    // Asks for one more picture from this camera. Requests are counted: a view draws again when the
    // count has moved since its last picture.
    void Render() { ++renderRequests_; }
    unsigned renderRequests() const { return renderRequests_; }

    void VisitFields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The world's main camera, or nullptr.
    static Camera* main(World& world);

    // Pixel size of the screen this camera draws to (the world's Screen).
    Vector2 pixelSize() const;
    float aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;  // OpenGL view space: looks down -Z
    Matrix4x4 ProjectionMatrix(float aspect) const;
    // ProjectionMatrix(aspect) * WorldToCameraMatrix(), worked out again only when the camera moved
    // or its lens or the aspect changed: every floating bar asks for it every frame.
    Matrix4x4 ViewProjection(float aspect) const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world, Vector2 screenSize) const;
    // The world point at screen pixel (x, y) and depth z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // A ray from the camera through a screen pixel: origin and unit direction.
    void ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

private:
    struct ViewProjectionCache {
        Matrix4x4 matrix;
        std::uint32_t stamp = 0;
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, aspect = 0;
        bool valid = false;
    };
    mutable ViewProjectionCache viewProjection_;
    bool registered_ = false;
    unsigned renderRequests_ = 0;
};

}  // namespace Engine
