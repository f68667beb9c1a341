// A spatial hash of agents on the ground plane, rebuilt every update by a counting sort. Cells
// wrap round a square table (cell x, z -> x mod S, z mod S), so neighbouring cells sit next to
// each other in memory and a 3 x 3 search reads three runs; agents in a cell keep list order,
// the same every run.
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
        int cx = cellOf(p.x), cz = cellOf(p.z), n = 0;
        for (int dz : {0, -1, 1}) {
            uint32_t row = (static_cast<uint32_t>(cz + dz) & mask_) << bits_;
            uint32_t x0 = static_cast<uint32_t>(cx - 1) & mask_;
            if (x0 + 2 <= mask_) {
                out[n++] = span(row + x0, row + x0 + 3);
            } else {  // the three cells wrap round the table's edge
                for (int dx = -1; dx <= 1; ++dx) {
                    uint32_t b = row + (static_cast<uint32_t>(cx + dx) & mask_);
                    out[n++] = span(b, b + 1);
                }
            }
        }
        return n;
    }

private:
    Span span(uint32_t firstBucket, uint32_t endBucket) const {
        return {sorted_.data() + start_[firstBucket], sorted_.data() + start_[endBucket]};
    }
    int cellOf(float v) const { return static_cast<int>(std::floor(v * inverseCell_)); }
    uint32_t bucketOf(Vector3 p) const {
        return ((static_cast<uint32_t>(cellOf(p.z)) & mask_) << bits_) | (static_cast<uint32_t>(cellOf(p.x)) & mask_);
    }
    float inverseCell_ = 1;
    uint32_t bits_ = 0, mask_ = 0;  // the table is (mask_ + 1) cells a side
    std::vector<uint32_t> start_;   // bucket b holds sorted_[start_[b] .. start_[b + 1])
    std::vector<Body> sorted_;
    std::vector<uint32_t> bucket_;
};

}  // namespace horde
