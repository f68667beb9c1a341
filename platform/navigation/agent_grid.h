// A spatial hash of agents on the ground plane, rebuilt every update by a counting sort. Cells
// wrap round a square table (cell x, z -> x mod S, z mod S), so neighbouring cells sit next to
// each other in memory and a 3 x 3 search reads three runs; agents in a cell keep list order,
// the same every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/navigation/nav_util.h"

namespace horde {

class AgentGrid {
public:
    struct Body {
        Body() = default;
        /// Of a flat velocity (the crowd's are) only x and z are kept: two bodies to a line.
        Body(Vector3 position, Vector3 velocity, float radius, float height, int32_t index)
            : position(position),
              velocityX(velocity.x),
              velocityZ(velocity.z),
              radius(radius),
              height(height),
              index(index) {}
        Vector3 position;
        float velocityX, velocityZ;
        float radius;
        float height;
        int32_t index;  // the agent's place in the system's list
    };
    static_assert(sizeof(Body) == 32);

    /// Files the bodies in cells of `cellSize` metres.
    void build(const std::vector<Body>& bodies, float cellSize);
    /// The bodies in table order: neighbours come close together, so visiting agents in this
    /// order keeps the searches in cache.
    const std::vector<Body>& bodies() const { return sorted_; }

    /// A run of bodies next to each other in the table.
    struct Span {
        const Body* begin;
        const Body* end;
    };
    /// The bodies filed in the 3 x 3 cells around `p` (and in cells that wrap onto them), as at
    /// most 9 runs, the middle row first; returns how many. With cells at least as large as the
    /// query range, every body within range of `p` is in them.
    int near(Vector3 p, Span (&out)[9]) const {
        return narrow_ ? nearIn(start16_.data(), p, out) : nearIn(start32_.data(), p, out);
    }

private:
    template <class Index>
    int nearIn(const Index* const start, Vector3 p, Span (&out)[9]) const {
        const uint32_t cx = static_cast<uint32_t>(cellOf(p.x)), cz = static_cast<uint32_t>(cellOf(p.z));
        const uint32_t x0 = (cx - 1) & mask_, rows[3] = {cz, cz - 1, cz + 1};
        const Body* const base = sorted_.data();
        if (x0 + 2 <= mask_) {  // the usual case: each row's three cells lie side by side
            const Index* const r0 = start + ((rows[0] & mask_) << bits_) + x0;
            const Index* const r1 = start + ((rows[1] & mask_) << bits_) + x0;
            const Index* const r2 = start + ((rows[2] & mask_) << bits_) + x0;
            out[0] = {base + r0[0], base + r0[3]};
            out[1] = {base + r1[0], base + r1[3]};
            out[2] = {base + r2[0], base + r2[3]};
            return 3;
        }
        int n = 0;  // the three cells wrap round the table's edge
        for (uint32_t z : rows) {
            const uint32_t row = (z & mask_) << bits_;
            for (uint32_t dx = 0; dx < 3; ++dx) {
                const uint32_t b = row + ((cx - 1 + dx) & mask_);
                out[n++] = {base + start[b], base + start[b + 1]};
            }
        }
        return n;
    }
    template <class Index>
    void file(std::vector<Index>& start, const std::vector<Body>& bodies, size_t buckets);
    int cellOf(float v) const { return nav::floorToInt(v * inverseCell_); }
    uint32_t bucketOf(Vector3 p) const {
        return ((static_cast<uint32_t>(cellOf(p.z)) & mask_) << bits_) | (static_cast<uint32_t>(cellOf(p.x)) & mask_);
    }
    float inverseCell_ = 1;
    uint32_t bits_ = 0, mask_ = 0;  // the table is (mask_ + 1) cells a side
    // Bucket b holds sorted_[start[b] .. start[b + 1]), in 16 bits for up to 65535 bodies: the
    // table is mostly empty buckets, and half the lines are written and read.
    bool narrow_ = true;
    std::vector<uint16_t> start16_;
    std::vector<uint32_t> start32_;
    std::vector<Body> sorted_;
    std::vector<uint32_t> bucket_;
};

}  // namespace horde
