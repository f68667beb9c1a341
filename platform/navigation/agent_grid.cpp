#include "platform/navigation/agent_grid.h"

namespace horde {

void AgentGrid::build(const std::vector<Body>& bodies, float cellSize) {
    inverseCell_ = 1.0f / cellSize;
    size_t n = bodies.size();
    // Big enough that the crowd's area does not wrap onto itself, up to about 8 cells an agent;
    // at least 8 x 8, so the three cells of a row never wrap onto each other.
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const Body& b : bodies) {
        lo[0] = std::fmin(lo[0], b.position.x), hi[0] = std::fmax(hi[0], b.position.x);
        lo[1] = std::fmin(lo[1], b.position.z), hi[1] = std::fmax(hi[1], b.position.z);
    }
    float span = n ? std::fmax(hi[0] - lo[0], hi[1] - lo[1]) * inverseCell_ + 3 : 0;
    bits_ = 3;
    while (bits_ < 12 && static_cast<float>(1u << bits_) < span && (size_t{1} << (2 * bits_)) < n * 8) ++bits_;
    mask_ = (1u << bits_) - 1;
    size_t buckets = size_t{1} << (2 * bits_);
    // A counting sort that keeps the bodies' order within a bucket: start_[b] counts up to the
    // end of bucket b, then each body, last first, takes the place before it.
    start_.assign(buckets + 1, 0);
    bucket_.resize(n);
    for (size_t i = 0; i < n; ++i) ++start_[bucket_[i] = bucketOf(bodies[i].position)];
    for (size_t b = 1; b < buckets; ++b) start_[b] += start_[b - 1];
    start_[buckets] = static_cast<uint32_t>(n);
    sorted_.resize(n);
    for (size_t i = n; i-- > 0;) sorted_[--start_[bucket_[i]]] = bodies[i];
}

}  // namespace horde
