#include "platform/navigation/agent_grid.h"

#include <algorithm>

namespace horde {

void AgentGrid::build(const std::vector<Vector3>& positions, float cellSize) {
    inverseCell_ = 1.0f / cellSize;
    size_t n = positions.size();
    size_t buckets = 64;
    while (buckets < n * 2) buckets *= 2;
    mask_ = static_cast<uint32_t>(buckets - 1);
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        bucketOf_[i] = bucket(cellOf(positions[i].x), cellOf(positions[i].z));
        ++start_[bucketOf_[i] + 1];
    }
    for (size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    items_.resize(n);
    std::vector<uint32_t>& fill = scratch_;
    fill.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) items_[fill[bucketOf_[i]]++] = static_cast<int32_t>(i);
}

}  // namespace horde
