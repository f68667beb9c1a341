// Small helpers shared by the navigation sources.
#pragma once

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/math.h"

namespace horde::nav {

inline Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
inline float flatDistance(Vector3 a, Vector3 b) { return flat(a - b).magnitude(); }
/// static_cast<int>(std::floor(v)) as this build computes it (a truncation, one down for a
/// negative fraction; INT_MIN, as the truncating conversion gives, for NaN and for values out
/// of range), without the library floor's long sequence.
inline int floorToInt(float v) {
    const int i = static_cast<int>(v);  // cvttss2si: INT_MIN when v is NaN or out of range
    return v < static_cast<float>(i) && i != INT_MIN ? i - 1 : i;
}
/// Vector3::Dot(Vector3(ax, 0, az), b) < 0 for a `b` whose y is a zero: the term left out is a
/// zero, which changes no more than the sign of a zero sum, and neither zero is below 0.
inline bool flatDotNegative(float ax, float az, Vector3 b) { return ax * b.x + az * b.z < 0; }
/// A setting as used: negative or not finite reads as 0.
inline float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
/// "(x, y, z)" for log lines.
inline std::string describe(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

}  // namespace horde::nav
