/*
 * Builds affine and projection matrices for column vectors, multiplies and inverts them, and
 * chains an object's transform through its parents. The factories start from a default Matrix4x4,
 * which is the identity, and write just the entries that differ. Translation sits in column 3, so
 * in a product the right-hand matrix acts on a point first. Element access goes through (row,
 * column), except in Inverse, which works on the flat array.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r(0, 0) = s.x;
    r(1, 1) = s.y;
    r(2, 2) = s.z;
    return r;
}

// Expects a unit quaternion, as nothing here normalises it; another length would add scale or
// skew. For 90 degrees about Y, y = w = 0.7071, so r(0, 2) = 1 and r(2, 0) = -1, and +Z turns into
// +X.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Matrix4x4 r;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - z * w);
    r(0, 2) = 2 * (x * z + y * w);
    r(1, 0) = 2 * (x * y + z * w);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - x * w);
    r(2, 0) = 2 * (x * z - y * w);
    r(2, 1) = 2 * (y * z + x * w);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

// Gives the same result as Translate(t) * Rotate(q) * Scale(s) without the two full products:
// scaling first means multiplying each rotation column by its own axis scale. With s.x = 2, the
// point (1, 0, 0) lands at t plus twice the rotated X axis.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r(0, 3) = t.x;
    r(1, 3) = t.y;
    r(2, 3) = t.z;
    return r;
}

// Needs n and f to differ and aspect to be non-zero, as both are divided by. With n = 1 and f = 3
// the depth row is (-2, -3): z = -1 gives -1 over w = 1, which is -1, and z = -3 gives 3 over w =
// 3, which is 1.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    Matrix4x4 r;
    const float t = 1.f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    r(0, 0) = t / aspect;
    r(1, 1) = t;
    r(2, 2) = (f + n) / (n - f);
    r(2, 3) = 2 * f * n / (n - f);
    // Makes the output w equal to -z, the distance in front of the eye, for the later divide.
    r(3, 2) = -1;
    // Clears the identity's 1, which would otherwise be added to that distance.
    r(3, 3) = 0;
    return r;
}

// Sums into a separate matrix, so both operands stay intact while they are read, even when they
// are the same object.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

void Matrix4x4::Multiply(float x, float y, float z, float w, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = (*this)(row, 0) * x + (*this)(row, 1) * y + (*this)(row, 2) * z + (*this)(row, 3) * w;
}

// Passing w = 1 lets the translation column take effect. The fourth result is dropped without a
// divide, so a projection matrix needs Multiply instead.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float o[4];
    Multiply(p.x, p.y, p.z, 1, o);
    return {o[0], o[1], o[2]};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion (the classic MESA gluInvertMatrix layout).
    const auto& a = m;
    // Collects the transposed cofactors, still to be divided by the determinant. The formulas hold
    // for row-major and column-major storage alike, since the inverse of a transpose is the
    // transpose of the inverse.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along four entries of the input, reusing the cofactors already computed in inv[0],
    // inv[4], inv[8] and inv[12].
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The limit is absolute and small, so modest shrinking still inverts: a uniform scale of 0.001
    // has a determinant of 1e-9.
    if (std::fabs(det) < 1e-20f) return identity();
    Matrix4x4 r;
    for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

// Recurses up to the root, which has no parent and returns its local matrix. The parent goes on
// the left because a point passes through the local transform first. The whole chain is recomputed
// on each call.
Matrix4x4 LocalToWorldMatrix(const Transform& transform) {
    Matrix4x4 local =
        Matrix4x4::TRS(transform.localPosition(), transform.localRotation(), transform.localScale());
    if (Transform* parent = transform.parent()) return LocalToWorldMatrix(*parent) * local;
    return local;
}

}  // namespace Engine
