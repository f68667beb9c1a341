/*
 * Files each shape in one of three stores: the loose list, the packed array under the tree, or the
 * crowd grid. The top two bits of a where_ entry name the store and the rest gives the place, so
 * code that moves a prim must rewrite its entry. New shapes start loose; rebuild() merges them
 * with the live packed ones, hands movers to the grid and builds the tree anew. In a batch tree
 * shapes change in place, and endBatch() must run before the next search to mend the node boxes.
 */
#include "platform/physics/query_index.h"

#include "platform/physics.h"

#include <algorithm>
#include <cmath>

namespace horde::physics {

namespace {
constexpr int kLeafSize = 4;
// Searches walk the tree with a stack of 64 entries. Popping an inner node and pushing both
// children adds one entry net, so 48 levels under two roots need at most 50.
constexpr int kMaxDepth = 48;
constexpr size_t kMaxLoose = 64;

Vector3 lower(Vector3 a, Vector3 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z}; }
Vector3 upper(Vector3 a, Vector3 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z}; }

float area(Vector3 lo, Vector3 hi) {
    Vector3 e = hi - lo;
    // A leaf whose prims are all dead has an inverted box, infinity to minus infinity, after
    // refit(). It must count as 0, since the products would give plus infinity and force a
    // rebuild.
    return e.x < 0 ? 0 : 2 * (e.x * e.y + e.y * e.z + e.z * e.x);
}
}  // namespace

uint32_t QueryIndex::add(Collider* collider, const WorldShape& shape, Vector3 lo, Vector3 hi, bool trigger, int layer) {
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
    } else {
        id = static_cast<uint32_t>(where_.size());
        where_.push_back(0);
    }
    Prim p;
    p.place(shape, lo, hi, trigger, layer);
    p.collider = collider;
    p.object = collider->gameObject();
    p.instanceId = collider->instanceId();
    p.id = id;
    where_[id] = kLoose | static_cast<uint32_t>(loose_.size());
    loose_.push_back(p);
    ++live_;
    // The limit grows with the tree to spread the cost of rebuilding: with 1000 packed shapes the
    // 501st loose one triggers it, with 100 the 65th. In a batch endBatch() decides.
    if (!batch_ && loose_.size() > std::max(kMaxLoose, packed_.size() / 2)) rebuild();
    return id;
}

void QueryIndex::remove(uint32_t id) {
    uint32_t w = where_[id];
    if (w & kCrowd) {
        uint32_t moved = crowd_.remove(w & kPlace);
        if (moved != UINT32_MAX) where_[moved] = w;
    } else if (w & kLoose) {
        size_t i = w & kPlace;
        loose_[i] = loose_.back();
        where_[loose_[i].id] = kLoose | static_cast<uint32_t>(i);
        loose_.pop_back();
    } else {
        // The entry stays, since leaves refer to ranges of packed_. Searches test the flag in
        // boxes_ and rebuild() the one in packed_, so both are set.
        packed_[w].dead = true;
        packed_[w].collider = nullptr;
        boxes_[w].dead = true;
        ++deadInTree_;
    }
    freeIds_.push_back(id);
    --live_;
}

void QueryIndex::updateTree(uint32_t id, const WorldShape& shape, Vector3 lo, Vector3 hi, bool trigger, int layer) {
    uint32_t w = where_[id];
    if (!(w & kLoose) && !batch_) {
        // Moved alone: take it out of the tree rather than refit the whole tree for it.
        Prim p = packed_[w];
        packed_[w].dead = true;
        boxes_[w].dead = true;
        ++deadInTree_;
        where_[id] = kLoose | static_cast<uint32_t>(loose_.size());
        loose_.push_back(p);
        w = where_[id];
    }
    Prim& p = (w & kLoose) ? loose_[w & kPlace] : packed_[w];
    // Compared before place() overwrites the box. Filing an unchanged box sets no mark, and a mark
    // once set stays until the grid takes the prim.
    p.moves = p.moves || !(p.lo == lo) || !(p.hi == hi);
    p.place(shape, lo, hi, trigger, layer);
    if (!(w & kLoose)) {
        boxes_[w] = boxOf(p);
        moved_ = true;
        ++movedInTree_;
    }
    if (!batch_ && loose_.size() > std::max(kMaxLoose, packed_.size() / 2)) rebuild();
}

void QueryIndex::moveInTree(uint32_t id, Vector3 center, Vector3 lo, Vector3 hi, bool trigger, int layer) {
    WorldShape shape = shapeOf(id);  // a copy: updateTree may move the prim
    shape.center = center;
    updateTree(id, shape, lo, hi, trigger, layer);
}

void QueryIndex::endBatch() {
    batch_ = false;
    // Many tree shapes moving at once (a crowd setting off) belong in the grid: rebuild now.
    const bool crowdMoving = movedInTree_ > kMaxLoose && movedInTree_ * 8 > packed_.size();
    movedInTree_ = 0;
    // With 800 packed shapes the 101st move makes a crowd (808 > 800); with 400 the 117th dead
    // entry brings a rebuild (468 > 464). The 64 spares small trees a rebuild over a few dead
    // entries.
    if (crowdMoving || loose_.size() > kMaxLoose || deadInTree_ * 4 > packed_.size() + 64) {
        rebuild();
    } else if (moved_) {
        refit();
        // Moving shapes stretch the boxes of the tree; build afresh once they have doubled.
        float total = 0;
        for (const Node& n : nodes_) total += area(n.lo, n.hi);
        if (total > 2 * builtArea_ + 1) rebuild();
    }
    moved_ = false;
}

void QueryIndex::rebuild() {
    std::vector<Prim> all;
    all.reserve(live_);
    for (Prim& p : packed_)
        if (!p.dead) all.push_back(p);
    for (Prim& p : loose_) all.push_back(p);
    // What moved since it was filed goes to the crowd grid, unless it is large.
    auto longest = [](const Prim& p) {
        Vector3 e = p.hi - p.lo;
        return std::max({e.x, e.y, e.z});
    };
    if (!all.empty()) {
        std::vector<float> sides;
        sides.reserve(all.size());
        for (const Prim& p : all) sides.push_back(longest(p));
        std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
        // A median side of 1 m gives a limit of 8 m; 0.3 m would give 2.4, so 4 applies. A large
        // mover stays in the tree.
        const float large = std::max(4.0f, 8 * sides[sides.size() / 2]);
        size_t kept = 0;
        for (Prim& p : all) {
            if (p.moves && longest(p) <= large) {
                p.moves = false;
                where_[p.id] = kCrowd | crowd_.add(p);
            } else {
                all[kept++] = p;
            }
        }
        all.resize(kept);
    }
    packed_ = std::move(all);
    loose_.clear();
    deadInTree_ = 0;
    nodes_.clear();
    roots_.clear();
    nodes_.reserve(packed_.size() / 2 + 2);
    if (!packed_.empty()) {
        // Large: the longest side over 8 times the median one, and over 4 m.
        std::vector<float> sides;
        sides.reserve(packed_.size());
        for (const Prim& p : packed_) sides.push_back(longest(p));
        // Measured again, since the shapes gone to the grid may have shifted the median.
        std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
        float large = std::max(4.0f, 8 * sides[sides.size() / 2]);
        auto split =
            std::stable_partition(packed_.begin(), packed_.end(), [&](const Prim& p) { return longest(p) <= large; });
        int small = static_cast<int>(split - packed_.begin()), all = static_cast<int>(packed_.size());
        if (small > 0) roots_.push_back(build(0, small, 0));
        if (all > small) roots_.push_back(build(small, all, 0));
    }
    boxes_.resize(packed_.size());
    for (size_t i = 0; i < packed_.size(); ++i) {
        // Places are final only now: the partition and build() both reorder packed_.
        where_[packed_[i].id] = static_cast<uint32_t>(i);
        boxes_[i] = boxOf(packed_[i]);
    }
    builtArea_ = 0;
    for (const Node& n : nodes_) builtArea_ += area(n.lo, n.hi);
    moved_ = false;
}

int QueryIndex::build(int begin, int end, int depth) {
    int index = static_cast<int>(nodes_.size());
    // Nodes are reached by index throughout, because the recursive calls push to nodes_ and may
    // reallocate it under a reference.
    nodes_.push_back({});
    Vector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    Vector3 clo = lo, chi = hi;  // bounds of the box centres
    for (int i = begin; i < end; ++i) {
        lo = lower(lo, packed_[i].lo);
        hi = upper(hi, packed_[i].hi);
        Vector3 c = (packed_[i].lo + packed_[i].hi) * 0.5f;
        clo = lower(clo, c);
        chi = upper(chi, c);
    }
    nodes_[index].lo = lo;
    nodes_[index].hi = hi;
    if (end - begin <= kLeafSize || depth >= kMaxDepth) {
        nodes_[index].first = begin;
        nodes_[index].count = end - begin;
        return index;
    }
    // Split at the median box centre along the widest spread of centres.
    Vector3 spread = chi - clo;
    int axis = spread.x > spread.y ? (spread.x > spread.z ? 0 : 2) : (spread.y > spread.z ? 1 : 2);
    int mid = (begin + end) / 2;
    // The sum lo + hi is twice the centre and orders the same way. Splitting by rank halves the
    // range even when all centres coincide: 5 prims give 2 and 3.
    std::nth_element(
        packed_.begin() + begin, packed_.begin() + mid, packed_.begin() + end,
        [axis](const Prim& a, const Prim& b) { return a.lo[axis] + a.hi[axis] < b.lo[axis] + b.hi[axis]; });
    // The left child must be built first: it then lands at index + 1, where searches and refit()
    // expect it, and only the right child's index is stored.
    build(begin, mid, depth + 1);
    int right = build(mid, end, depth + 1);
    nodes_[index].first = right;
    nodes_[index].count = 0;
    return index;
}

void QueryIndex::refit() {
    // Children come after their parent, so one backward pass sees every child first.
    for (size_t k = nodes_.size(); k-- > 0;) {
        Node& n = nodes_[k];
        Vector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i)
                if (!boxes_[i].dead) lo = lower(lo, boxes_[i].lo), hi = upper(hi, boxes_[i].hi);
        } else {
            const Node& a = nodes_[k + 1];
            const Node& b = nodes_[n.first];
            lo = lower(a.lo, b.lo);
            hi = upper(a.hi, b.hi);
        }
        n.lo = lo;
        n.hi = hi;
    }
}

}  // namespace horde::physics
