#pragma once

#include <array>

#include "engine/math/Math.h"

namespace Engine {

class Transform;

// A 4x4 matrix in column-major order (m[column * 4 + row]), the layout OpenGL reads directly.
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Scale(Vector3 s);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
    // OpenGL-style perspective: view space looks down -Z, depth maps to [-1, 1].
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    float& operator()(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    float operator()(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Full homogeneous product; the caller divides by w.
    void Multiply(float x, float y, float z, float w, float out[4]) const;
    Vector3 MultiplyPoint(Vector3 p) const;   // affine: ignores the projective row
    Vector3 GetColumn3(int column) const {
        return {(*this)(0, column), (*this)(1, column), (*this)(2, column)};
    }

    // General inverse; identity when the matrix is singular.
    Matrix4x4 Inverse() const;
};

// The object's local-to-world matrix, composed through its parents.
Matrix4x4 LocalToWorldMatrix(const Transform& transform);

}  // namespace Engine
