#include "engine/physics/CollisionShapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::Collision {

namespace {

constexpr float kTiny = 1e-6f;

float Component(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// A point in the box's frame.
Vector3 ToLocal(const Shape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axis[0]), Vector3::Dot(d, box.axis[1]), Vector3::Dot(d, box.axis[2])};
}

Vector3 ClampToBox(Vector3 local, Vector3 half) {
    return {Mathf::Clamp(local.x, -half.x, half.x), Mathf::Clamp(local.y, -half.y, half.y),
            Mathf::Clamp(local.z, -half.z, half.z)};
}

float SqrDistanceToBox(Vector3 local, Vector3 half) {
    return (local - ClampToBox(local, half)).sqrMagnitude();
}

constexpr float kGoldenRatio = 0.6180339887f;

// A golden-section search over [0, 1] for the minimum of a convex f, before its end points are
// compared. `firstBracketAlways` plays it as if f never fell from one probe to the next, which
// is all it would see of an f that never falls along the segment; f is then not called.
template <bool firstBracketAlways, class F>
float GoldenSection(F&& f) {
    float lo = 0.f, hi = 1.f;
    float x1 = hi - kGoldenRatio * (hi - lo), x2 = lo + kGoldenRatio * (hi - lo);
    float f1 = 0, f2 = 0;
    if constexpr (!firstBracketAlways) f1 = f(x1), f2 = f(x2);
    for (int i = 0; i < 40 && hi - lo > 1e-7f; ++i) {
        if (firstBracketAlways || f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGoldenRatio * (hi - lo);
            if constexpr (!firstBracketAlways) f1 = f(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGoldenRatio * (hi - lo);
            if constexpr (!firstBracketAlways) f2 = f(x2);
        }
    }
    return (lo + hi) * 0.5f;
}

// Where the search ends for an f that never falls: the same probes, so the same float, every time.
float RisingSearchEnd() {
    static const float end = GoldenSection<true>([](float) { return 0.f; });
    return end;
}

// Whether the distance to the box can only grow (or stay) from `la` to `lb`: along each axis the
// segment stands still, or moves away from the slab's far side having started on its near side
// or inside. An upright character against a level box (the ground under it, a wall beside it)
// is always so. Points off the finite line answer no (the search probes NaNs there).
bool DistanceNeverFalls(Vector3 la, Vector3 lb, Vector3 half) {
    for (int i = 0; i < 3; ++i) {
        const float a = Component(la, i), b = Component(lb, i), h = Component(half, i);
        if (!std::isfinite(a) || !std::isfinite(b)) return false;
        if (!(a == b || (b > a && a >= -h) || (b < a && a <= h))) return false;
    }
    return true;
}

// The squared distance is convex along the segment, so a golden-section search converges on the
// minimum.
float SearchSegmentParameterToBox(Vector3 la, Vector3 lb, Vector3 half) {
    if ((lb - la).sqrMagnitude() < kTiny * kTiny) return 0.f;
    auto f = [&](float t) { return SqrDistanceToBox(Vector3::LerpUnclamped(la, lb, t), half); };
    // Along a segment whose distance never falls, every comparison of the search goes the same
    // way (the probes of a non-falling f never descend, and ties keep the lower bracket too), so
    // its end is known without probing: the answer is the one the search gives, bit for bit.
    float best = DistanceNeverFalls(la, lb, half) ? RisingSearchEnd() : GoldenSection<false>(f);
    float fb = f(best);
    if (float f0 = f(0.f); f0 < fb) best = 0.f, fb = f0;
    if (f(1.f) < fb) best = 1.f;
    return best;
}

// Sets `t` to the search's answer, without the search, where the answer is known; says whether it did.
inline bool UprightAboveTopFace(Vector3 la, Vector3 lb, Vector3 half, float& t) {
    // An upright segment above the box's top face, within its footprint (a character on the
    // ground, every step): along it only the height term of the distance is not zero, and it grows
    // from the lower end. The search's end is then the rising one, and of the three candidates it
    // compares, the far end can never be nearer than that end; what is left is its comparison of
    // the near end with the search's end, made here on the height terms alone, which are the whole
    // sums (the others are exact zeros). Every value is worked out as the search works it out.
    if (la.x == lb.x && la.z == lb.z && std::isfinite(la.x) && std::isfinite(la.z) &&
        std::fabs(la.x) <= half.x && std::fabs(la.z) <= half.z &&
        la.y > half.y && lb.y > la.y && lb.y <= std::numeric_limits<float>::max() &&
        (lb - la).sqrMagnitude() >= kTiny * kTiny) {
        const float end = RisingSearchEnd();
        const float atEnd = la.y + (lb.y - la.y) * end - half.y;
        const float atStart = la.y + (lb.y - la.y) * 0.f - half.y;
        t = atStart * atStart < atEnd * atEnd ? 0.f : end;
        return true;
    }
    return false;
}

}  // namespace

float ClosestSegmentParameterToBox(Vector3 la, Vector3 lb, Vector3 half) {
    float t = 0;
    return UprightAboveTopFace(la, lb, half, t) ? t : SearchSegmentParameterToBox(la, lb, half);
}

namespace {

bool CapsuleCapsule(const Shape& p, const Shape& q, Contact* out) {
    float s = 0, t = 0;
    ClosestSegmentSegment(p.a, p.b, q.a, q.b, s, t);
    Vector3 c1 = Vector3::LerpUnclamped(p.a, p.b, s), c2 = Vector3::LerpUnclamped(q.a, q.b, t);
    Vector3 d = c1 - c2;
    float r = p.radius + q.radius;
    float sqr = d.sqrMagnitude();
    if (sqr >= r * r) return false;
    if (out) {
        float dist = std::sqrt(sqr);
        if (dist > kTiny) {
            out->normal = d / dist;
        } else {
            // Centres coincide: push sideways from the other segment, or up.
            Vector3 axis = q.b - q.a;
            Vector3 side = Vector3::Cross(axis, Vector3::right());
            out->normal = axis.sqrMagnitude() > kTiny && side.sqrMagnitude() > kTiny ? side.normalized()
                                                                                     : Vector3::up();
        }
        out->depth = r - dist;
    }
    return true;
}

bool CapsuleBox(const Shape& cap, const Shape& box, Contact* out) {
    Vector3 la = ToLocal(box, cap.a), lb = ToLocal(box, cap.b);
    constexpr float kInside = 1e-10f;
    // Every point of the segment lies in the segment's own box, so the gap between that box and
    // this one bounds the distance from below. Clearly more than the radius (the margin dwarfs
    // any rounding), the search below would find no contact either: a character standing on
    // the ground, a skin above it, is told so without the search.
    {
        float gaps = 0;
        for (int i = 0; i < 3; ++i) {
            const float lo = std::min(Component(la, i), Component(lb, i)),
                        hi = std::max(Component(la, i), Component(lb, i)), h = Component(box.half, i);
            const float gap = lo > h ? lo - h : (hi < -h ? -h - hi : 0.f);
            gaps += gap * gap;
        }
        if (gaps > 2 * kInside && gaps > cap.radius * cap.radius * 1.0001f) return false;
    }
    float t = 0;
    if (!UprightAboveTopFace(la, lb, box.half, t)) t = SearchSegmentParameterToBox(la, lb, box.half);
    Vector3 lp = Vector3::LerpUnclamped(la, lb, t);
    Vector3 lq = ClampToBox(lp, box.half);
    Vector3 d = lp - lq;
    float sqr = d.sqrMagnitude();
    if (sqr > kInside && sqr >= cap.radius * cap.radius) return false;
    if (!out) return true;
    if (sqr > kInside) {
        float dist = std::sqrt(sqr);
        Vector3 n = d / dist;
        out->normal = (box.axis[0] * n.x + box.axis[1] * n.y + box.axis[2] * n.z).normalized();
        out->depth = cap.radius - dist;
        return true;
    }
    // The segment reaches into the box: leave through the nearest face.
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float lo = std::min(Component(la, i), Component(lb, i)),
              hi = std::max(Component(la, i), Component(lb, i));
        float h = Component(box.half, i);
        float up = h - lo + cap.radius;    // move along +axis
        float down = hi + h + cap.radius;  // move along -axis
        if (up < best) {
            best = up;
            out->normal = box.axis[i];
        }
        if (down < best) {
            best = down;
            out->normal = -box.axis[i];
        }
    }
    out->depth = best;
    return true;
}

bool BoxBox(const Shape& p, const Shape& q, Contact* out) {
    Vector3 between = p.center - q.center;
    float best = std::numeric_limits<float>::max();
    Vector3 bestAxis = Vector3::up();
    auto test = [&](Vector3 axis) {
        float len = axis.magnitude();
        if (len < 1e-5f) return true;  // parallel edges: covered by the face axes
        axis = axis / len;
        float rp = 0, rq = 0;
        for (int i = 0; i < 3; ++i) {
            rp += Component(p.half, i) * std::fabs(Vector3::Dot(p.axis[i], axis));
            rq += Component(q.half, i) * std::fabs(Vector3::Dot(q.axis[i], axis));
        }
        float dist = Vector3::Dot(between, axis);
        float overlap = rp + rq - std::fabs(dist);
        if (overlap <= 0) return false;
        if (overlap < best) {
            best = overlap;
            bestAxis = dist >= 0 ? axis : -axis;
        }
        return true;
    };
    for (const Vector3& axis : p.axis)
        if (!test(axis)) return false;
    for (const Vector3& axis : q.axis)
        if (!test(axis)) return false;
    for (const Vector3& ap : p.axis)
        for (const Vector3& aq : q.axis)
            if (!test(Vector3::Cross(ap, aq))) return false;
    if (out) {
        out->normal = bestAxis;
        out->depth = best;
    }
    return true;
}

bool Test(const Shape& first, const Shape& second, Contact* out) {
    using K = Shape::Kind;
    if (first.kind == K::Capsule && second.kind == K::Capsule) return CapsuleCapsule(first, second, out);
    if (first.kind == K::Box && second.kind == K::Box) return BoxBox(first, second, out);
    if (first.kind == K::Capsule) return CapsuleBox(first, second, out);
    bool hit = CapsuleBox(second, first, out);
    if (hit && out) out->normal = -out->normal;
    return hit;
}

}  // namespace

Shape Shape::Box(Vector3 c, Quaternion rotation, Vector3 half) {
    Shape s;
    s.kind = Kind::Box;
    s.center = c;
    s.axis[0] = rotation * Vector3::right();
    s.axis[1] = rotation * Vector3::up();
    s.axis[2] = rotation * Vector3::forward();
    s.half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    return s;
}

bool Overlaps(const Shape& first, const Shape& second) {
    if (!first.aabb().Overlaps(second.aabb())) return false;
    return Test(first, second, nullptr);
}

bool Penetration(const Shape& first, const Shape& second, Contact& out) {
    if (!first.aabb().Overlaps(second.aabb())) return false;
    return Test(first, second, &out);
}

bool NarrowOverlaps(const Shape& first, const Shape& second) {
    return Test(first, second, nullptr);
}

bool NarrowPenetration(const Shape& first, const Shape& second, Contact& out) {
    return Test(first, second, &out);
}

void ClosestSegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, float& s, float& t) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    if (a <= kTiny && e <= kTiny) {
        s = t = 0;
        return;
    }
    if (a <= kTiny) {
        s = 0;
        t = Mathf::Clamp01(f / e);
        return;
    }
    float c = Vector3::Dot(d1, r);
    if (e <= kTiny) {
        t = 0;
        s = Mathf::Clamp01(-c / a);
        return;
    }
    float b = Vector3::Dot(d1, d2);
    float denom = a * e - b * b;
    s = denom > kTiny ? Mathf::Clamp01((b * f - c * e) / denom) : 0.f;
    t = (b * s + f) / e;
    if (t < 0) {
        t = 0;
        s = Mathf::Clamp01(-c / a);
    } else if (t > 1) {
        t = 1;
        s = Mathf::Clamp01((b - c) / a);
    }
}

}  // namespace Engine::Collision
