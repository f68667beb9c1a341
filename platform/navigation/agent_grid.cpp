#include "platform/navigation/agent_grid.h"

namespace horde {

void AgentGrid::build(const std::vector<Body>& bodies, float cellSize) {
    inverseCell_ = 1.0f / cellSize;
    size_t n = bodies.size();
    size_t buckets = 64;
    while (buckets < n * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bucketOf_[i] = bucket(cellOf(bodies[i].position.x), cellOf(bodies[i].position.z));
        ++start_[bucketOf_[i] + 1];
    }
    for (size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    sorted_.resize(n);
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) sorted_[fill_[bucketOf_[i]]++] = bodies[i];
}

}  // namespace horde
