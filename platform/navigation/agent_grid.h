// A spatial hash of agents on the ground plane, rebuilt every update by a counting sort: agents
// sit in each cell in list order (the same every run), their data copied next to each other so
// a neighbour search reads memory in a row.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace horde {

class AgentGrid {
public:
    struct Body {
        Vector3 position;
        Vector3 velocity;
        float radius;
        float height;
        int32_t index;  // the agent's place in the system's list
    };

    /// Files the bodies in cells of `cellSize` metres.
    void build(const std::vector<Body>& bodies, float cellSize);

    /// Calls f(body) once for every body filed in the 3 x 3 cells around `p`; with cells at
    /// least as large as the query range, every body within range of `p` is among them.
    template <class F>
    void forEachNear(Vector3 p, F&& f) const {
        int cx = cellOf(p.x), cz = cellOf(p.z);
        uint32_t seen[9];
        int nseen = 0;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                uint32_t b = bucket(cx + dx, cz + dz);
                bool dup = false;  // two cells may share a bucket
                for (int k = 0; k < nseen; ++k) dup = dup || seen[k] == b;
                if (dup) continue;
                seen[nseen++] = b;
                for (uint32_t k = start_[b]; k < start_[b + 1]; ++k) f(sorted_[k]);
            }
    }

private:
    int cellOf(float v) const { return static_cast<int>(std::floor(v * inverseCell_)); }
    uint32_t bucket(int x, int z) const {
        return (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u) & mask_;
    }
    float inverseCell_ = 1;
    uint32_t mask_ = 0;
    std::vector<uint32_t> start_;  // bucket b holds sorted_[start_[b] .. start_[b + 1])
    std::vector<Body> sorted_;
    std::vector<uint32_t> bucketOf_, fill_;
};

}  // namespace horde
