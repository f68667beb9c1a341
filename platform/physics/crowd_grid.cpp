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
// While the cells are filed, spans_ holds how many cells a box reaches past its first along
// x (bits 0-1) and z (bits 2-3), or this when that does not fit: a box never wider than a cell
// reaches at most two on, but one that is empty or not finite may reach none or many.
constexpr uint8_t kSpread = 0xFF;
}  // namespace

uint32_t CrowdGrid::add(const Prim& p) {
    prims_.push_back(p);
    byPrim_.push_back({p.lo, p.hi});
    seen_.push_back(0);
    dirty_ = true;
    return static_cast<uint32_t>(prims_.size() - 1);
}

uint32_t CrowdGrid::remove(uint32_t slot) {
    dirty_ = true;
    uint32_t moved = UINT32_MAX;
    if (slot + 1 != prims_.size()) {
        prims_[slot] = prims_.back();
        byPrim_[slot] = byPrim_.back();
        moved = prims_[slot].id;
    }
    prims_.pop_back();
    byPrim_.pop_back();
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
    if (end > begin) prefetchLines(&boxes_[begin], (end - begin) * sizeof(CellBox));
}

void CrowdGrid::forgetVisits() const {
    std::fill(seen_.begin(), seen_.end(), 0);
    search_ = 1;
}

void CrowdGrid::refile() const {
    dirty_ = false;
    // The passes below read the prims' boxes alone.
    float loX = INFINITY, loZ = INFINITY, hiX = -INFINITY, hiZ = -INFINITY, widest = 0;
#if defined(__SSE2__)
    // lo.x lo.z hi.x hi.z in lanes: minps and maxps pick as std::min(low, v) and
    // std::max(high, v) do, lane by lane. The widest box is kept apart along x and along z:
    // a width replaces the widest only when larger, so the larger of the two at the end is
    // the same bits as one running over both (never -0: it starts at +0).
    __m128 lows = _mm_set1_ps(INFINITY), highs = _mm_set1_ps(-INFINITY), wide = _mm_setzero_ps();
    // lo.x lo.z hi.x hi.z of a box, from the 16 bytes at lo.x and at lo.z, within its 24.
    auto xzLanes = [](const Box& b) {
        return _mm_shuffle_ps(_mm_loadu_ps(&b.lo.x), _mm_loadu_ps(&b.lo.z), _MM_SHUFFLE(3, 1, 2, 0));
    };
#endif
    for (const Box& p : byPrim_) {
#if defined(__SSE2__)
        const __m128 v = xzLanes(p);
        lows = _mm_min_ps(v, lows);
        highs = _mm_max_ps(v, highs);
        wide = _mm_max_ps(_mm_sub_ps(_mm_movehl_ps(v, v), v), wide);
#else
        loX = std::min(loX, p.lo.x);
        loZ = std::min(loZ, p.lo.z);
        hiX = std::max(hiX, p.hi.x);
        hiZ = std::max(hiZ, p.hi.z);
        widest = std::max({widest, p.hi.x - p.lo.x, p.hi.z - p.lo.z});
#endif
    }
#if defined(__SSE2__)
    alignas(16) float low[4], high[4], widths[4];
    _mm_store_ps(low, lows);
    _mm_store_ps(high, highs);
    _mm_store_ps(widths, wide);
    loX = low[0], loZ = low[1], hiX = high[2], hiZ = high[3];
    widest = std::max(widths[0], widths[1]);
#endif
    minX_ = loX - kMargin;
    minZ_ = loZ - kMargin;
    const float spanX = hiX - loX + 2 * kMargin, spanZ = hiZ - loZ + 2 * kMargin;
    cell_ = std::max(kMinCell, widest);
    const double most = static_cast<double>(kCellsPerPrim * prims_.size() + 64);
    while ((static_cast<double>(spanX / cell_) + 1) * (static_cast<double>(spanZ / cell_) + 1) > most) cell_ *= 1.5f;
    width_ = std::max(1, static_cast<int>(spanX / cell_) + 1);
    depth_ = std::max(1, static_cast<int>(spanZ / cell_) + 1);

    // The cells a box reaches, x0 .. x0 + dx by z0 .. z0 + dz: (lo - kMargin - min) / cell_ and
    // (hi + kMargin - min) / cell_, cut to whole cells and clamped to the grid.
#if defined(__SSE2__)
    // All four at once: the same subtractions and division lane by lane (hi - -kMargin is
    // hi + kMargin to the bit), the same truncation (INT_MIN for what is out of range, as
    // cvttss2si gives), and the clamp worked out in integers.
    const __m128 margins = _mm_setr_ps(kMargin, kMargin, -kMargin, -kMargin);
    const __m128 mins = _mm_setr_ps(minX_, minZ_, minX_, minZ_), size = _mm_set1_ps(cell_);
    const __m128i lasts = _mm_setr_epi32(width_ - 1, depth_ - 1, width_ - 1, depth_ - 1);
    auto cellsOf = [&](const Box& b, int& x0, int& z0, int& dx, int& dz) {
        __m128i i = _mm_cvttps_epi32(_mm_div_ps(_mm_sub_ps(_mm_sub_ps(xzLanes(b), margins), mins), size));
        const __m128i over = _mm_cmpgt_epi32(i, lasts);
        i = _mm_or_si128(_mm_and_si128(over, lasts), _mm_andnot_si128(over, i));
        i = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);
        const __m128i d = _mm_sub_epi32(_mm_shuffle_epi32(i, _MM_SHUFFLE(3, 2, 3, 2)), i);
        x0 = _mm_cvtsi128_si32(i);
        z0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
        dx = _mm_cvtsi128_si32(d);
        dz = _mm_cvtsi128_si32(_mm_shuffle_epi32(d, 1));
    };
#else
    auto cellsOf = [this](const Box& b, int& x0, int& z0, int& dx, int& dz) {
        auto cut = [this](float v, int count) { return std::clamp(static_cast<int>(v / cell_), 0, count - 1); };
        x0 = cut(b.lo.x - kMargin - minX_, width_);
        z0 = cut(b.lo.z - kMargin - minZ_, depth_);
        dx = cut(b.hi.x + kMargin - minX_, width_) - x0;
        dz = cut(b.hi.z + kMargin - minZ_, depth_) - z0;
    };
#endif
    // Counting sort that keeps the prims' order within a cell: start_[c] counts up to the end
    // of cell c, then each prim, last first, takes the places before it, from its first cell
    // (firstCell_) and spans (spans_, see kSpread).
    const size_t cells = static_cast<size_t>(width_) * depth_;
    start_.assign(cells + 1, 0);
    // Calls f(c) for the cells of a box `spans` reach from its first: nearly all boxes reach
    // one, two or four cells, each written out without loops.
    const uint32_t w = static_cast<uint32_t>(width_);
    auto eachCell = [w](uint32_t first, uint32_t spans, auto f) {
        switch (spans) {
        case 0: f(first); return;
        case 1: f(first), f(first + 1); return;
        case 4: f(first), f(first + w); return;
        case 5: f(first), f(first + 1), f(first + w), f(first + w + 1); return;
        default:
            for (uint32_t z = 0; z <= spans >> 2; ++z)
                for (uint32_t x = 0; x <= (spans & 3); ++x) f(first + z * w + x);
        }
    };
    firstCell_.resize(byPrim_.size());
    spans_.resize(byPrim_.size());
    for (size_t slot = 0; slot < byPrim_.size(); ++slot) {
        int x0, z0, dx, dz;
        cellsOf(byPrim_[slot], x0, z0, dx, dz);
        const uint32_t first = static_cast<uint32_t>(z0) * w + x0;
        firstCell_[slot] = first;
        if (static_cast<uint32_t>(dx | dz) < 4) {
            spans_[slot] = static_cast<uint8_t>(dx | dz << 2);
            eachCell(first, spans_[slot], [this](uint32_t c) { ++start_[c]; });
        } else {  // far wider than the cells, or empty: the cells are worked out again below
            spans_[slot] = kSpread;
            for (int z = z0; z <= z0 + dz; ++z)
                for (int x = x0; x <= x0 + dx; ++x) ++start_[static_cast<size_t>(z) * width_ + x];
        }
    }
    uint32_t items = 0;
    size_t c = 0;
#if defined(__SSE2__)
    // Four cells at a time: each lane adds the ones before it, then what came before the four.
    __m128i before = _mm_setzero_si128();
    for (; c + 4 <= cells; c += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(&start_[c]);
        __m128i n = _mm_loadu_si128(at);
        n = _mm_add_epi32(n, _mm_slli_si128(n, 4));
        n = _mm_add_epi32(n, _mm_slli_si128(n, 8));
        n = _mm_add_epi32(n, before);
        _mm_storeu_si128(at, n);
        before = _mm_shuffle_epi32(n, _MM_SHUFFLE(3, 3, 3, 3));
    }
    items = static_cast<uint32_t>(_mm_cvtsi128_si32(before));
#endif
    for (; c < cells; ++c) start_[c] = items += start_[c];
    start_[cells] = items;
    boxes_.resize(items);
    for (uint32_t slot = static_cast<uint32_t>(byPrim_.size()); slot-- > 0;) {
        const Box& b = byPrim_[slot];
        const uint8_t spans = spans_[slot];
        const CellBox filed{b.lo, b.hi, slot | (spans == 0 ? CellBox::kOneCell : 0)};
        if (spans != kSpread) {
            eachCell(firstCell_[slot], spans, [&](uint32_t c) { boxes_[--start_[c]] = filed; });
        } else {
            int x0, z0, dx, dz;
            cellsOf(b, x0, z0, dx, dz);
            for (int z = z0; z <= z0 + dz; ++z)
                for (int x = x0; x <= x0 + dx; ++x) boxes_[--start_[static_cast<size_t>(z) * width_ + x]] = filed;
        }
    }
}

}  // namespace horde::physics
