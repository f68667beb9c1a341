// Small helpers shared by the navigation sources.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/math.h"

namespace horde::nav {

inline Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }
inline float flatDistance(Vector3 a, Vector3 b) { return flat(a - b).magnitude(); }
/// A setting as used: negative or not finite reads as 0.
inline float nonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }
/// "(x, y, z)" for log lines.
inline std::string describe(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
    return buf;
}

}  // namespace horde::nav
