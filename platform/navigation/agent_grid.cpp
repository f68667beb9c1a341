#include "platform/navigation/agent_grid.h"

#include <emmintrin.h>

#include <algorithm>

namespace horde {

namespace {
// counts[b] becomes the sum of counts[0 .. b], a register of buckets at a time (a table has at
// least 64): most buckets are empty, and this pass over all of them costs as much as the bodies.
void runningSums(uint32_t* counts, size_t buckets) {
    __m128i total = _mm_setzero_si128();  // the sum so far, in each lane
    for (size_t b = 0; b < buckets; b += 4) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + b));
        c = _mm_add_epi32(c, _mm_slli_si128(c, 4));
        c = _mm_add_epi32(c, _mm_slli_si128(c, 8));
        c = _mm_add_epi32(c, total);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + b), c);
        total = _mm_shuffle_epi32(c, 0xff);
    }
}
void runningSums(uint16_t* counts, size_t buckets) {
    __m128i total = _mm_setzero_si128();
    for (size_t b = 0; b < buckets; b += 8) {
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts + b));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 2));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 4));
        c = _mm_add_epi16(c, _mm_slli_si128(c, 8));
        c = _mm_add_epi16(c, total);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + b), c);
        total = _mm_shuffle_epi32(_mm_shufflehi_epi16(c, 0xff), 0xff);  // the last lane in each
    }
}
}  // namespace

// A counting sort that keeps the bodies' order within a bucket: start[b] counts up to the end of
// bucket b, then each body, last first, takes the place before it.
template <class Index>
void AgentGrid::file(std::vector<Index>& start, const std::vector<Body>& bodies, size_t buckets) {
    const size_t n = bodies.size();
    start.assign(buckets + 1, 0);
    bucket_.resize(n);
    for (size_t i = 0; i < n; ++i) ++start[bucket_[i] = bucketOf(bodies[i].position)];
    runningSums(start.data(), buckets);
    start[buckets] = static_cast<Index>(n);
    sorted_.resize(n);
    for (size_t i = n; i-- > 0;) sorted_[--start[bucket_[i]]] = bodies[i];
}

void AgentGrid::build(const std::vector<Body>& bodies, float cellSize) {
    inverseCell_ = 1.0f / cellSize;
    size_t n = bodies.size();
    // Big enough that the crowd's area does not wrap onto itself, up to about 8 cells an agent;
    // at least 8 x 8, so the three cells of a row never wrap onto each other.
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    // std::min and std::max keep the bound when the position is NaN, as fmin and fmax do, and
    // differ from them only in the sign of a zero bound, which no span below can tell.
    for (const Body& b : bodies) {
        lo[0] = std::min(lo[0], b.position.x), hi[0] = std::max(hi[0], b.position.x);
        lo[1] = std::min(lo[1], b.position.z), hi[1] = std::max(hi[1], b.position.z);
    }
    float span = n ? std::fmax(hi[0] - lo[0], hi[1] - lo[1]) * inverseCell_ + 3 : 0;
    bits_ = 3;
    while (bits_ < 12 && static_cast<float>(1u << bits_) < span && (size_t{1} << (2 * bits_)) < n * 8) ++bits_;
    mask_ = (1u << bits_) - 1;
    size_t buckets = size_t{1} << (2 * bits_);
    narrow_ = n <= 0xffff;
    if (narrow_) file(start16_, bodies, buckets);
    else file(start32_, bodies, buckets);
}

}  // namespace horde
