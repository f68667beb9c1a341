// One shared search from a destination polygon over the whole nav graph (Dijkstra, grown only as
// far as the agents that use it need): for every settled polygon, the neighbour to step into
// next and the walking distance from there. Every agent heading for that polygon follows it, so
// a horde costs one search, not one per agent.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/navigation/nav_graph.h"

namespace horde {

class FlowField {
public:
    /// A search from `seed`, a point in polygon `target`.
    FlowField(const NavGraph& graph, int target, Vector3 seed);

    /// Grows the search until polygon `i` is settled; false when `i` cannot reach the target.
    bool reach(int i);
    int target() const { return target_; }
    /// The polygon to step into from `i` (settled), or -1 at the target.
    int next(int i) const { return next_[i]; }
    /// Where the path leaves polygon `i`: the portal to next(i), or the seed at the target.
    Vector3 exitPoint(int i) const { return point_[i]; }
    /// Metres from exitPoint(i) to the seed along portal midpoints (an upper bound on the path).
    float cost(int i) const { return cost_[i]; }

    int64_t lastUsedFrame = 0;  // for dropping fields nobody follows any more

private:
    struct Open {
        float cost;
        int32_t index;
    };
    const NavGraph& graph_;
    int target_;
    std::vector<float> cost_;
    std::vector<int32_t> next_;
    std::vector<Vector3> point_;
    std::vector<uint8_t> settled_;
    std::vector<Open> open_;  // a min-heap on (cost, index): ties break the same way every run
};

}  // namespace horde
