#include "platform/physics/crowd_grid.h"

#include "platform/engine/prefetch.h"

#include <algorithm>
#include <cmath>

namespace horde::physics {

namespace {
// Boxes are filed into every cell they come within this of, so that a ray whose cell walk
// rounds differently from the exact box test still meets them.
constexpr float kMargin = 0.01f;
constexpr float kMinCell = 1.5f;  // m: a few zombies a cell in a dense pack
// Cells are at most a few per prim: a grid stretched by one far straggler grows its cells.
constexpr size_t kCellsPerPrim = 4;
// While the cells are filed, a box's `pad` holds how many cells it reaches past its first along
// x (bits 0-1) and z (bits 2-3), or this when that does not fit: a box never wider than a cell
// reaches at most two on, but one that is empty or not finite may reach none or many.
constexpr uint8_t kSpread = 0xFF;
}  // namespace

uint32_t CrowdGrid::add(const Prim& p) {
    prims_.push_back(p);
    seen_.push_back(0);
    dirty_ = true;
    return static_cast<uint32_t>(prims_.size() - 1);
}

uint32_t CrowdGrid::remove(uint32_t slot) {
    dirty_ = true;
    uint32_t moved = UINT32_MAX;
    if (slot + 1 != prims_.size()) {
        prims_[slot] = prims_.back();
        moved = prims_[slot].id;
    }
    prims_.pop_back();
    seen_.pop_back();
    return moved;
}

void CrowdGrid::prefetchRay(Vector3 o) const {
    // The cell a ray starts in: walking on to further cells cost more than it saved once the
    // rays' last hits are asked for besides (Physics::PrefetchHit).
    if (prims_.empty()) return;
    file();
    const float x = (o.x - minX_) / cell_, z = (o.z - minZ_) / cell_;
    if (!(x >= 0 && x < static_cast<float>(width_) && z >= 0 && z < static_cast<float>(depth_))) return;
    const size_t c = static_cast<size_t>(static_cast<int>(z)) * width_ + static_cast<size_t>(static_cast<int>(x));
    const uint32_t begin = start_[c], end = start_[c + 1];
    if (end > begin) prefetchLines(&boxes_[begin], (end - begin) * sizeof(PrimBox));
}

void CrowdGrid::forgetVisits() const {
    std::fill(seen_.begin(), seen_.end(), 0);
    search_ = 1;
}

void CrowdGrid::refile() const {
    dirty_ = false;
    // The prims are read once, into their boxes; the passes below read the boxes alone.
    byPrim_.resize(prims_.size());
    float loX = INFINITY, loZ = INFINITY, hiX = -INFINITY, hiZ = -INFINITY, widest = 0;
    // Only the first line of each prim is read: a stride the hardware does not follow at once.
    constexpr size_t kPrimsAhead = 8;
    for (size_t slot = 0; slot < prims_.size(); ++slot) {
        if (slot + kPrimsAhead < prims_.size()) __builtin_prefetch(&prims_[slot + kPrimsAhead]);
        const Prim& p = prims_[slot];
        byPrim_[slot] = PrimBox::of(p);
        loX = std::min(loX, p.lo.x);
        loZ = std::min(loZ, p.lo.z);
        hiX = std::max(hiX, p.hi.x);
        hiZ = std::max(hiZ, p.hi.z);
        widest = std::max({widest, p.hi.x - p.lo.x, p.hi.z - p.lo.z});
    }
    minX_ = loX - kMargin;
    minZ_ = loZ - kMargin;
    const float spanX = hiX - loX + 2 * kMargin, spanZ = hiZ - loZ + 2 * kMargin;
    cell_ = std::max(kMinCell, widest);
    const double most = static_cast<double>(kCellsPerPrim * prims_.size() + 64);
    while ((static_cast<double>(spanX / cell_) + 1) * (static_cast<double>(spanZ / cell_) + 1) > most) cell_ *= 1.5f;
    width_ = std::max(1, static_cast<int>(spanX / cell_) + 1);
    depth_ = std::max(1, static_cast<int>(spanZ / cell_) + 1);

    auto range = [this](float lo, float hi, float min, int count, int& a, int& b) {
        a = std::clamp(static_cast<int>((lo - kMargin - min) / cell_), 0, count - 1);
        b = std::clamp(static_cast<int>((hi + kMargin - min) / cell_), 0, count - 1);
    };
    // Counting sort that keeps the prims' order within a cell: start_[c] counts up to the end
    // of cell c, then each prim, last first, takes the places before it. Until then a prim's
    // box carries its first cell in `slot` and its spans in `pad` (see kSpread).
    const size_t cells = static_cast<size_t>(width_) * depth_;
    start_.assign(cells + 1, 0);
    for (PrimBox& b : byPrim_) {
        int x0, x1, z0, z1;
        range(b.lo.x, b.hi.x, minX_, width_, x0, x1);
        range(b.lo.z, b.hi.z, minZ_, depth_, z0, z1);
        const uint32_t first = static_cast<uint32_t>(z0) * width_ + x0;
        b.slot = first;
        const uint32_t dx = static_cast<uint32_t>(x1 - x0), dz = static_cast<uint32_t>(z1 - z0);
        b.oneCell = (dx | dz) == 0;
        if (b.oneCell) {  // most prims
            b.pad = 0;
            ++start_[first];
        } else if ((dx | dz) < 4) {
            b.pad = static_cast<uint8_t>(dx | dz << 2);
            for (uint32_t z = 0; z <= dz; ++z)
                for (uint32_t x = 0; x <= dx; ++x) ++start_[first + z * width_ + x];
        } else {  // far wider than the cells, or empty: the cells are worked out again below
            b.pad = kSpread;
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) ++start_[static_cast<size_t>(z) * width_ + x];
        }
    }
    uint32_t items = 0;
    for (size_t c = 0; c < cells; ++c) start_[c] = items += start_[c];
    start_[cells] = items;
    boxes_.resize(items);
    for (uint32_t slot = static_cast<uint32_t>(byPrim_.size()); slot-- > 0;) {
        PrimBox b = byPrim_[slot];
        const uint32_t first = b.slot;
        const uint8_t spans = b.pad;
        b.slot = slot;
        b.pad = 0;
        if (b.oneCell) {
            boxes_[--start_[first]] = b;
        } else if (spans != kSpread) {
            const uint32_t dx = spans & 3, dz = spans >> 2;
            for (uint32_t z = 0; z <= dz; ++z)
                for (uint32_t x = 0; x <= dx; ++x) boxes_[--start_[first + z * width_ + x]] = b;
        } else {
            int x0, x1, z0, z1;
            range(b.lo.x, b.hi.x, minX_, width_, x0, x1);
            range(b.lo.z, b.hi.z, minZ_, depth_, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) boxes_[--start_[static_cast<size_t>(z) * width_ + x]] = b;
        }
    }
}

}  // namespace horde::physics
