#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace horde::physics {

using namespace shape_math;

namespace {

// One size: not finite → fallback, negative → its magnitude, zero → a millimetre.
bool fixSize(float& v, float fallback) {
    if (!std::isfinite(v)) return v = fallback, true;
    if (v < 0) v = -v;
    if (v < kMinSize) return v = kMinSize, true;
    return false;
}

std::string text(Vector3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Inlined: a crowd's rays test thousands of capsules a frame, and the calls cost as much as
// their arithmetic (the same operations in the same order, so the same results).
[[gnu::always_inline]] inline Vector3 closestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    if (len2 < 1e-12f) return a;
    float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
    return a + ab * t;
}

// First entry distance of a ray into a sphere whose surface lies ahead; false when it misses.
[[gnu::always_inline]] inline bool raySphereEntry(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 oc = o - c;
    float b = Vector3::Dot(oc, d);
    float cc = oc.sqrMagnitude() - r * r;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return t >= 0;
}

// Turns triangle (a, b, c) so that cross(b - a, c - a) points away from `inside`.
void pushOriented(std::vector<int>& indices, const std::vector<Vector3>& v, int a, int b, int c, Vector3 inside) {
    Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
    if (n.sqrMagnitude() < 1e-14f) return;  // degenerate (pole rows)
    Vector3 centroid = (v[a] + v[b] + v[c]) / 3.0f;
    if (Vector3::Dot(n, centroid - inside) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

void basisAround(Vector3 axis, Vector3& u, Vector3& w) {
    Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
    u = Vector3::Cross(helper, axis).normalized();
    w = Vector3::Cross(axis, u);
}

// A capsule (a sphere when halfSegment is 0) as rings of a latitude-longitude grid.
void appendRounded(Vector3 center, Vector3 axis, float radius, float halfSegment, std::vector<Vector3>& vertices,
                   std::vector<int>& indices) {
    constexpr int kStacks = 8, kSlices = 12;
    Vector3 u, w;
    basisAround(axis, u, w);
    int base = static_cast<int>(vertices.size());
    std::vector<Vector3> capCenters;
    int rows = 0;
    for (int half = 0; half < 2; ++half) {
        Vector3 cap = center + axis * (half == 0 ? halfSegment : -halfSegment);
        for (int i = half == 0 ? 0 : kStacks / 2; i <= (half == 0 ? kStacks / 2 : kStacks); ++i, ++rows) {
            float theta = Mathf::PI * static_cast<float>(i) / kStacks;
            float ring = std::sin(theta) * radius, along = std::cos(theta) * radius;
            for (int j = 0; j < kSlices; ++j) {
                float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSlices;
                vertices.push_back(cap + axis * along + u * (std::cos(phi) * ring) + w * (std::sin(phi) * ring));
            }
            capCenters.push_back(cap);
        }
    }
    for (int r = 0; r + 1 < rows; ++r)
        for (int j = 0; j < kSlices; ++j) {
            int a = base + r * kSlices + j, b = base + r * kSlices + (j + 1) % kSlices;
            int c = a + kSlices, d = b + kSlices;
            Vector3 inside = (capCenters[r] + capCenters[r + 1]) * 0.5f;
            pushOriented(indices, vertices, a, b, c, inside);
            pushOriented(indices, vertices, b, d, c, inside);
        }
}

void appendBox(Vector3 center, Quaternion rot, Vector3 h, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        Vector3 corner((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        vertices.push_back(center + rot * corner);
    }
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (auto& f : faces) {
        pushOriented(indices, vertices, base + f[0], base + f[1], base + f[2], center);
        pushOriented(indices, vertices, base + f[0], base + f[2], base + f[3], center);
    }
}

}  // namespace

std::string sanitize(LocalShape& s) {
    std::string problem;
    if (!s.center.isFinite()) {
        problem += "center " + text(s.center) + " is not finite (using (0, 0, 0)); ";
        s.center = Vector3::zero();
    }
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 before = s.size;
        bool bad = fixSize(s.size.x, 1) | fixSize(s.size.y, 1) | fixSize(s.size.z, 1);
        if (bad || before.x < 0 || before.y < 0 || before.z < 0)
            problem += "size " + text(before) + " must be positive and finite (using " + text(s.size) + "); ";
        break;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        float before = s.radius;
        if (fixSize(s.radius, 0.5f) || before < 0)
            problem += "radius " + std::to_string(before) + " must be positive and finite (using " +
                       std::to_string(s.radius) + "); ";
        if (s.kind == ShapeKind::Capsule) {
            before = s.height;
            if (!std::isfinite(s.height) || s.height < 0) {
                s.height = std::isfinite(s.height) ? -s.height : 2.0f;
                problem += "height " + std::to_string(before) + " must be finite and not negative (using " +
                           std::to_string(s.height) + "); ";
            }
            if (s.direction < 0 || s.direction > 2) {
                problem += "direction " + std::to_string(s.direction) + " must be 0, 1 or 2 (using 1); ";
                s.direction = 1;
            }
        }
        break;
    }
    default: break;
    }
    if (problem.size() >= 2) problem.resize(problem.size() - 2);
    return problem;
}

void appendTriangles(const WorldShape& s, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    switch (s.kind) {
    case ShapeKind::Box: appendBox(s.center, s.rotation, s.halfExtents, vertices, indices); break;
    case ShapeKind::Sphere: appendRounded(s.center, Vector3::up(), s.radius, 0, vertices, indices); break;
    case ShapeKind::Capsule: appendRounded(s.center, s.axis, s.radius, s.halfSegment, vertices, indices); break;
    default: break;
    }
}

bool primitiveMesh(const std::string& name, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    if (name == "Cube") {
        appendBox(Vector3::zero(), Quaternion::identity(), Vector3::one() * 0.5f, vertices, indices);
    } else if (name == "Sphere") {
        appendRounded(Vector3::zero(), Vector3::up(), 0.5f, 0, vertices, indices);
    } else if (name == "Capsule") {
        appendRounded(Vector3::zero(), Vector3::up(), 0.5f, 0.5f, vertices, indices);
    } else if (name == "Cylinder") {
        constexpr int kSlices = 16;
        int base = static_cast<int>(vertices.size());
        for (int ring = 0; ring < 2; ++ring)
            for (int j = 0; j < kSlices; ++j) {
                float phi = 2.0f * Mathf::PI * static_cast<float>(j) / kSlices;
                vertices.emplace_back(0.5f * std::cos(phi), ring ? -1.0f : 1.0f, 0.5f * std::sin(phi));
            }
        vertices.emplace_back(0, 1, 0);
        vertices.emplace_back(0, -1, 0);
        int top = base + 2 * kSlices, bottom = top + 1;
        for (int j = 0; j < kSlices; ++j) {
            int a = base + j, b = base + (j + 1) % kSlices, c = a + kSlices, d = b + kSlices;
            pushOriented(indices, vertices, a, b, c, Vector3::zero());
            pushOriented(indices, vertices, b, d, c, Vector3::zero());
            pushOriented(indices, vertices, top, a, b, Vector3(0, 0.5f, 0));
            pushOriented(indices, vertices, bottom, d, c, Vector3(0, -0.5f, 0));
        }
    } else if (name == "Plane" || name == "Quad") {
        bool plane = name == "Plane";
        int base = static_cast<int>(vertices.size());
        float h = plane ? 5.0f : 0.5f;
        for (int i = 0; i < 4; ++i) {
            float a = (i & 1) ? h : -h, b = (i & 2) ? h : -h;
            vertices.push_back(plane ? Vector3(a, 0, b) : Vector3(a, b, 0));
        }
        // Plane faces up (+y), Quad faces back (-z).
        Vector3 behind = plane ? Vector3(0, -1, 0) : Vector3(0, 0, 1);
        pushOriented(indices, vertices, base, base + 1, base + 3, behind);
        pushOriented(indices, vertices, base, base + 3, base + 2, behind);
    } else {
        return false;
    }
    return true;
}

bool rayShape(const WorldShape& s, Vector3 o, Vector3 d, float maxDistance, float& distance, Vector3& normal) {
    switch (s.kind) {
    case ShapeKind::Sphere: {
        if ((o - s.center).sqrMagnitude() <= s.radius * s.radius) return false;  // starts inside
        float t;
        if (!raySphereEntry(o, d, s.center, s.radius, t) || t > maxDistance) return false;
        distance = t;
        normal = ((o + d * t) - s.center).normalized();
        return true;
    }
    case ShapeKind::Box: {
        Vector3 lo = turnBack(s.rotation, o - s.center), ld = turnBack(s.rotation, d);
        const Vector3& h = s.halfExtents;
        if (std::fabs(lo.x) <= h.x && std::fabs(lo.y) <= h.y && std::fabs(lo.z) <= h.z) return false;
        float tNear = -Mathf::Infinity, tFar = Mathf::Infinity;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(ld[i]) < 1e-12f) {
                if (std::fabs(lo[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - lo[i]) / ld[i], t2 = (h[i] - lo[i]) / ld[i];
            float enterSign = ld[i] > 0 ? -1.0f : 1.0f;
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tNear) tNear = t1, axis = i, sign = enterSign;
            tFar = std::min(tFar, t2);
            if (tNear > tFar || tFar < 0) return false;
        }
        if (axis < 0 || tNear < 0 || tNear > maxDistance) return false;
        Vector3 n;
        n[axis] = sign;
        distance = tNear;
        normal = turn(s.rotation, n);
        return true;
    }
    case ShapeKind::Capsule: {
        Vector3 pa = s.center - s.axis * s.halfSegment, pb = s.center + s.axis * s.halfSegment;
        if ((o - closestOnSegment(o, pa, pb)).sqrMagnitude() <= s.radius * s.radius) return false;
        float best = Mathf::Infinity, t;
        if (raySphereEntry(o, d, pa, s.radius, t)) best = std::min(best, t);
        if (raySphereEntry(o, d, pb, s.radius, t)) best = std::min(best, t);
        if (s.halfSegment > 0) {
            // The side: distance to the axis line equals the radius, between the caps.
            Vector3 ba = pb - pa, oa = o - pa;
            float baba = ba.sqrMagnitude(), bard = Vector3::Dot(ba, d), baoa = Vector3::Dot(ba, oa);
            float rdoa = Vector3::Dot(d, oa), oaoa = oa.sqrMagnitude();
            float a = baba - bard * bard;
            if (a > 1e-9f * baba) {
                float b = baba * rdoa - baoa * bard;
                float c = baba * oaoa - baoa * baoa - s.radius * s.radius * baba;
                float h = b * b - a * c;
                if (h >= 0) {
                    t = (-b - std::sqrt(h)) / a;
                    float y = baoa + t * bard;
                    if (t >= 0 && y > 0 && y < baba) best = std::min(best, t);
                }
            }
        }
        // Nothing met leaves `best` infinite, which an unlimited ray would otherwise take for a hit.
        if (!std::isfinite(best) || !(best <= maxDistance)) return false;
        Vector3 p = o + d * best;
        distance = best;
        normal = (p - closestOnSegment(p, pa, pb)).normalized();
        return true;
    }
    default: return false;
    }
}

namespace {

#if defined(__SSE2__)
template <int I>
[[gnu::always_inline]] inline float lane(__m128 v) {
    return _mm_cvtss_f32(_mm_shuffle_ps(v, v, I));
}
// (x + y) + z of the lanes, as a scalar dot product or sqrMagnitude() sums its products.
[[gnu::always_inline]] inline float sum3(__m128 v) {
    return _mm_cvtss_f32(_mm_add_ss(_mm_add_ss(v, _mm_shuffle_ps(v, v, 1)), _mm_movehl_ps(v, v)));
}
[[gnu::always_inline]] inline __m128 lanes(Vector3 v) { return _mm_setr_ps(v.x, v.y, v.z, 0); }
// The same from memory: x and y in one load, z in another.
[[gnu::always_inline]] inline __m128 lanesAt(const Vector3& v) {
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v.x)), _mm_load_ss(&v.z));
}
// closestOnSegment on lanes, the same operations in each lane.
[[gnu::always_inline]] inline __m128 closestOnSegment(__m128 p, __m128 a, __m128 b) {
    const __m128 ab = _mm_sub_ps(b, a);
    const float len2 = sum3(_mm_mul_ps(ab, ab));
    if (len2 < 1e-12f) return a;
    const float t = Mathf::Clamp01(sum3(_mm_mul_ps(_mm_sub_ps(p, a), ab)) / len2);
    return _mm_add_ps(a, _mm_mul_ps(ab, _mm_set1_ps(t)));
}
// A capsule's cap centres, centre -+ axis * halfSegment (x, y, z, and a lane to ignore).
[[gnu::always_inline]] inline void capCentres(const WorldShape& s, __m128& pa, __m128& pb) {
    const __m128 center = _mm_loadu_ps(&s.center.x);      // and the radius
    const __m128 segAxis = _mm_loadu_ps(&s.halfSegment);  // halfSegment, then the axis
    const __m128 ext =
        _mm_mul_ps(_mm_shuffle_ps(segAxis, segAxis, _MM_SHUFFLE(3, 3, 2, 1)), _mm_shuffle_ps(segAxis, segAxis, 0));
    pa = _mm_sub_ps(center, ext);
    pb = _mm_add_ps(center, ext);
}
// The capsule test loads 16 bytes from the centre and from halfSegment on.
static_assert(offsetof(WorldShape, radius) == offsetof(WorldShape, center) + 12);
static_assert(offsetof(WorldShape, axis) == offsetof(WorldShape, halfSegment) + 4);
#endif

// The capsule's side, an infinite cylinder about the segment from pa (ba = pb - pa) cut to it:
// lowers `best` to where the ray (origin o = pa + oa, unit direction d) enters it, from the
// products baba = |ba|², baoa = ba·oa, rdoa = d·oa, oaoa = |oa|², bard = ba·d and r2 = r².
[[gnu::always_inline]] inline void capsuleSide(float baba, float baoa, float rdoa, float oaoa, float bard, float r2,
                                               float& best) {
    const float a = baba - bard * bard;
    if (!(a > 1e-9f * baba)) return;
    const float b = baba * rdoa - baoa * bard;
    const float c = baba * oaoa - baoa * baoa - r2 * baba;
    const float h = b * b - a * c;
    if (!(h >= 0)) return;
    const float t = (-b - std::sqrt(h)) / a;
    const float y = baoa + t * bard;
    if (t >= 0 && y > 0 && y < baba) best = std::min(best, t);
}

}  // namespace

// rayShape's capsule test, the same operations on the same values, ordered for a search through
// a crowd, where most shapes met are capsules and most hits lose to a nearer one: the hit is
// looked for first, and only a hit pays for the check that the ray starts outside (a miss is
// false either way); the products shared by the caps, the side and that check are computed once;
// the normal is left to rayShapeNormal, for the one hit kept.
bool rayCapsuleDistance(const WorldShape& s, const Vector3& o, const Vector3& d, float maxDistance, float& distance) {
#if defined(__SSE2__)
    // Four lanes at a time where the work allows: each lane does the scalar operations in the
    // scalar order, a dot product as ((x x') + (y y')) + z z', so the bits are the same.
    __m128 pa, pb;
    capCentres(s, pa, pb);
    const __m128 vo = lanesAt(o), vd = lanesAt(d);
    const __m128 ba = _mm_sub_ps(pb, pa), oa = _mm_sub_ps(vo, pa), ob = _mm_sub_ps(vo, pb);
    // The x, y and z rows of (ba, oa, ob, d); each also turned to (oa, d, d, ba).
    const __m128 lo0 = _mm_unpacklo_ps(ba, oa), lo1 = _mm_unpacklo_ps(ob, vd);
    const __m128 hi0 = _mm_unpackhi_ps(ba, oa), hi1 = _mm_unpackhi_ps(ob, vd);
    const __m128 x = _mm_movelh_ps(lo0, lo1), y = _mm_movehl_ps(lo1, lo0), z = _mm_movelh_ps(hi0, hi1);
    constexpr int kPartners = _MM_SHUFFLE(0, 3, 3, 1);
    // |ba|², |oa|², |ob|², |d|², and ba·oa, d·oa, ob·d, ba·d.
    const __m128 squares = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    const __m128 pairs = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(x, _mm_shuffle_ps(x, x, kPartners)), _mm_mul_ps(y, _mm_shuffle_ps(y, y, kPartners))),
        _mm_mul_ps(z, _mm_shuffle_ps(z, z, kPartners)));
    const __m128 radius = _mm_load1_ps(&s.radius), radius2 = _mm_mul_ps(radius, radius);
    const float r2 = _mm_cvtss_f32(radius2);
    const float baba = lane<0>(squares), oaoa = lane<1>(squares), baoa = lane<0>(pairs), rdoa = lane<1>(pairs);
    // The caps at pa and pb in lanes 1 and 2, as raySphereEntry: disc = b² - (|oc|² - r²), t = -b - √disc,
    // a hit when disc >= 0 and t >= 0 (a NaN fails both); one that misses becomes infinite.
    const __m128 disc = _mm_sub_ps(_mm_mul_ps(pairs, pairs), _mm_sub_ps(squares, radius2));
    const __m128 capT = _mm_sub_ps(_mm_xor_ps(pairs, _mm_set1_ps(-0.0f)), _mm_sqrt_ps(disc));
    const __m128 met = _mm_and_ps(_mm_cmpge_ps(disc, _mm_setzero_ps()), _mm_cmpge_ps(capT, _mm_setzero_ps()));
    const __m128 caps = _mm_or_ps(_mm_and_ps(met, capT), _mm_andnot_ps(met, _mm_set1_ps(Mathf::Infinity)));
    // std::min(std::min(infinity, at pa), at pb) is (b < a ? b : a), as minss picks.
    float best = _mm_cvtss_f32(_mm_min_ss(_mm_shuffle_ps(caps, caps, 2), _mm_shuffle_ps(caps, caps, 1)));
    if (s.halfSegment > 0) capsuleSide(baba, baoa, rdoa, oaoa, lane<3>(pairs), r2, best);
    if (!std::isfinite(best) || !(best <= maxDistance)) return false;
    // Starts inside: closestOnSegment(o, pa, pb) from the products above.
    __m128 q = pa;
    if (!(baba < 1e-12f)) q = _mm_add_ps(pa, _mm_mul_ps(ba, _mm_set1_ps(Mathf::Clamp01(baoa / baba))));
    const __m128 w = _mm_sub_ps(vo, q);
    if (sum3(_mm_mul_ps(w, w)) <= r2) return false;
    distance = best;
    return true;
#else
    const Vector3 ext = s.axis * s.halfSegment;
    const Vector3 pa = s.center - ext, pb = s.center + ext;
    const float r2 = s.radius * s.radius;
    const Vector3 ba = pb - pa, oa = o - pa, ob = o - pb;
    // Dot(ba, oa) is closestOnSegment's Dot(o - pa, ab), and Dot(d, oa) and |oa|² are the cap
    // test's at pa: a product's factors may swap without changing its bits.
    const float baba = ba.sqrMagnitude(), baoa = Vector3::Dot(ba, oa);
    const float rdoa = Vector3::Dot(d, oa), oaoa = oa.sqrMagnitude();
    float best = Mathf::Infinity;
    // The caps (raySphereEntry; a NaN discriminant fails there at t >= 0, here at once).
    const float discA = rdoa * rdoa - (oaoa - r2);
    if (discA >= 0) {
        const float t = -rdoa - std::sqrt(discA);
        if (t >= 0) best = std::min(best, t);
    }
    const float rdob = Vector3::Dot(ob, d), discB = rdob * rdob - (ob.sqrMagnitude() - r2);
    if (discB >= 0) {
        const float t = -rdob - std::sqrt(discB);
        if (t >= 0) best = std::min(best, t);
    }
    if (s.halfSegment > 0) capsuleSide(baba, baoa, rdoa, oaoa, Vector3::Dot(ba, d), r2, best);
    if (!std::isfinite(best) || !(best <= maxDistance)) return false;
    // Starts inside: closestOnSegment(o, pa, pb) from the products above.
    Vector3 q = pa;
    if (!(baba < 1e-12f)) q = pa + ba * Mathf::Clamp01(baoa / baba);
    if ((o - q).sqrMagnitude() <= r2) return false;
    distance = best;
    return true;
#endif
}

// The same tests as rayShape's, with the same operations on the same values.
bool rayShapeDistance(const WorldShape& s, Vector3 o, Vector3 d, float maxDistance, float& distance) {
    switch (s.kind) {
    case ShapeKind::Sphere: {
        const Vector3 oc = o - s.center;
        const float oc2 = oc.sqrMagnitude(), r2 = s.radius * s.radius;
        if (oc2 <= r2) return false;  // starts inside
        const float b = Vector3::Dot(oc, d), disc = b * b - (oc2 - r2);
        if (disc < 0) return false;
        const float t = -b - std::sqrt(disc);
        if (!(t >= 0) || t > maxDistance) return false;
        distance = t;
        return true;
    }
    case ShapeKind::Capsule: return rayCapsuleDistance(s, o, d, maxDistance, distance);
    default: {
        Vector3 normal;
        return rayShape(s, o, d, maxDistance, distance, normal);
    }
    }
}

Vector3 rayCapsuleNormal(const WorldShape& s, const Vector3& o, const Vector3& d, float distance) {
#if defined(__SSE2__)
    // The scalar code below on lanes, each doing the same operations: the same bits.
    __m128 pa, pb;
    capCentres(s, pa, pb);
    const __m128 p = _mm_add_ps(lanesAt(o), _mm_mul_ps(lanesAt(d), _mm_set1_ps(distance)));
    const __m128 n = _mm_sub_ps(p, closestOnSegment(p, pa, pb));
    const float m = std::sqrt(sum3(_mm_mul_ps(n, n)));  // normalized()
    if (!(m > 1e-5f)) return Vector3::zero();
    const __m128 u = _mm_div_ps(n, _mm_set1_ps(m));
    return {lane<0>(u), lane<1>(u), lane<2>(u)};
#else
    const Vector3 pa = s.center - s.axis * s.halfSegment, pb = s.center + s.axis * s.halfSegment;
    const Vector3 p = o + d * distance;
    return (p - closestOnSegment(p, pa, pb)).normalized();
#endif
}

Vector3 rayShapeNormal(const WorldShape& s, Vector3 o, Vector3 d, float distance) {
    switch (s.kind) {
    case ShapeKind::Sphere: return ((o + d * distance) - s.center).normalized();
    case ShapeKind::Capsule: return rayCapsuleNormal(s, o, d, distance);
    default: {
        // A box's normal comes out of its slab test, run again: it meets the box at `distance`.
        float t;
        Vector3 normal;
        rayShape(s, o, d, distance, t, normal);
        return normal;
    }
    }
}

Vector3 closestPointOnShape(const WorldShape& s, Vector3 p) {
    switch (s.kind) {
    case ShapeKind::Box: {
        Vector3 l = turnBack(s.rotation, p - s.center);
        for (int i = 0; i < 3; ++i) l[i] = Mathf::Clamp(l[i], -s.halfExtents[i], s.halfExtents[i]);
        return s.center + turn(s.rotation, l);
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        Vector3 q = closestOnSegment(p, s.center - s.axis * s.halfSegment, s.center + s.axis * s.halfSegment);
        Vector3 d = p - q;
        if (d.sqrMagnitude() <= s.radius * s.radius) return p;
        return q + d.normalized() * s.radius;
    }
    default: return s.center;
    }
}

bool sphereTouchesShape(const WorldShape& s, Vector3 center, float radius) {
    switch (s.kind) {
    case ShapeKind::Box: {
        // Distance from the centre to the box, in the box's frame.
        Vector3 l = turnBack(s.rotation, center - s.center);
        float d2 = 0;
        for (int i = 0; i < 3; ++i) {
            float e = std::fabs(l[i]) - s.halfExtents[i];
            if (e > 0) d2 += e * e;
        }
        return d2 <= radius * radius;
    }
    case ShapeKind::Sphere:
    case ShapeKind::Capsule: {
        const float r = radius + s.radius;
#if defined(__SSE2__)
        // As below on lanes, the same operations in each: the same bits.
        __m128 pa, pb;
        capCentres(s, pa, pb);
        const __m128 c = lanes(center), w = _mm_sub_ps(c, closestOnSegment(c, pa, pb));
        return sum3(_mm_mul_ps(w, w)) <= r * r;
#else
        Vector3 q = closestOnSegment(center, s.center - s.axis * s.halfSegment, s.center + s.axis * s.halfSegment);
        return (center - q).sqrMagnitude() <= r * r;
#endif
    }
    default: return false;
    }
}

Vector3 closestPointOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    Vector3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vector3 bp = p - b;
    float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vector3 cp = p - c;
    float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

}  // namespace horde::physics
