// The index that ray casts and overlaps search: every collider's world shape packed in one
// array in tree order, under a flat bounding-volume tree of 32-byte nodes. Bullet's own tree
// scatters its nodes and objects over the heap, and a query there spends most of its time
// waiting on memory; here a query touches a few cache lines. Shapes moved in a batch (a sync
// or a step) are refitted in place; the few moved alone wait in a short list of loose shapes
// until the tree is next rebuilt. Shapes much larger than the typical one (floors, walls) get a
// tree of their own, so that they do not stretch the boxes every search passes through. Shapes
// that keep moving (a crowd) leave the tree at its next rebuild for a grid (crowd_grid.h), so the
// tree holds what stands still and is rarely refitted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/crowd_grid.h"

namespace horde::physics {

class QueryIndex {
public:
    /// A new shape; returns its id (stable until removed).
    uint32_t add(Collider* collider, const WorldShape& shape, Vector3 lo, Vector3 hi, bool trigger, int layer);
    void remove(uint32_t id);
    /// New pose or shape. In a batch the shape is refitted in place at endBatch(); alone it is
    /// moved to the loose list.
    [[gnu::always_inline]] void update(uint32_t id, const WorldShape& shape, Vector3 lo, Vector3 hi, bool trigger,
                                       int layer) {
        // A crowd's shapes, thousands a frame, inline: refiled at the next search.
        const uint32_t w = where_[id];
        if (!(w & kCrowd)) return updateTree(id, shape, lo, hi, trigger, layer);
        crowd_.place(w & kPlace, shape, lo, hi, trigger, layer);
    }
    /// update() for a shape turned and scaled as when filed, only its centre moved to `center`.
    [[gnu::always_inline]] void moveTo(uint32_t id, Vector3 center, Vector3 lo, Vector3 hi, bool trigger, int layer) {
        // A crowd's prim keeps all that changed in its first line: the rest is neither read nor written.
        const uint32_t w = where_[id];
        if (!(w & kCrowd)) return moveInTree(id, center, lo, hi, trigger, layer);
        crowd_.moveTo(w & kPlace, center, lo, hi, trigger, layer);
    }
    /// The shape filed under `id`.
    const WorldShape& shapeOf(uint32_t id) const {
        const uint32_t w = where_[id];
        if (w & kCrowd) return crowd_.prim(w & kPlace).shape;
        return ((w & kLoose) ? loose_[w & kPlace] : packed_[w]).shape;
    }
    void beginBatch() { batch_ = true; }
    /// Refits or rebuilds the tree if anything changed.
    void endBatch();
    size_t size() const { return live_; }

    /// Calls visit(prim) for every shape whose box the ray meets before `limit`, nearest boxes
    /// first; visit may lower `limit` (the best hit so far) to cut the search short.
    template <class Visit>
    void ray(Vector3 origin, Vector3 dir, float& limit, Visit visit) const;
    /// Asks for the memory of the crowd cell a ray starts in (CrowdGrid::prefetchRay).
    void prefetchRay(Vector3 origin) const { crowd_.prefetchRay(origin); }
    /// Calls visit(prim) for every shape whose box lies within `radius` of `center`.
    template <class Visit>
    void sphere(Vector3 center, float radius, Visit visit) const;

private:
    void updateTree(uint32_t id, const WorldShape& shape, Vector3 lo, Vector3 hi, bool trigger, int layer);
    void moveInTree(uint32_t id, Vector3 center, Vector3 lo, Vector3 hi, bool trigger, int layer);
    struct Node {
        Vector3 lo;
        int32_t first;  // leaf: first prim; inner: index of the right child (the left is next)
        Vector3 hi;
        int32_t count;  // prims in a leaf, 0 for an inner node
    };
    static constexpr uint32_t kLoose = 0x80000000u;  // where(): in the loose list
    static constexpr uint32_t kCrowd = 0x40000000u;  // where(): in the crowd grid
    static constexpr uint32_t kPlace = 0x3fffffffu;

    void rebuild();
    void refit();
    int build(int begin, int end, int depth);

    std::vector<Node> nodes_;
    std::vector<int> roots_;  // the tree of ordinary shapes, then that of large ones
    using Box = PrimBox;
    static Box boxOf(const Prim& p) { return PrimBox::of(p); }

    std::vector<Prim> packed_;     // tree order; dead entries stay until the next rebuild
    std::vector<Box> boxes_;       // packed_'s boxes, same order
    std::vector<Prim> loose_;      // added or moved alone since the last rebuild
    CrowdGrid crowd_;              // shapes that kept moving
    std::vector<uint32_t> where_;  // id → index in packed_, or kLoose | index in loose_
    std::vector<uint32_t> freeIds_;
    size_t live_ = 0, deadInTree_ = 0;
    size_t movedInTree_ = 0;  // tree shapes moved in this batch
    bool batch_ = false, moved_ = false;
    float builtArea_ = 0;  // summed node box areas right after the last rebuild
};

// --- Searches --------------------------------------------------------------------------------

template <class Visit>
void QueryIndex::ray(Vector3 o, Vector3 d, float& limit, Visit visit) const {
    Vector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = 1.0f / (std::fabs(d[i]) < 1e-20f ? 1e-20f : d[i]);
    const detail::RayLanes lanes(o, inv);
    for (const Prim& p : loose_) {
        float t;
        if (!p.dead && detail::rayBox(lanes, p.lo, p.hi, limit, t)) visit(p);
    }
    // The crowd first: a ray in a horde mostly meets a neighbour, and its hit cuts the tree short.
    crowd_.ray(o, d, inv, limit, visit);
    struct Entry {
        int node;
        float t;
    };
    Entry stack[64];
    int top = 0;
    float t;
    for (int root : roots_)
        if (detail::rayBox(lanes, nodes_[root].lo, nodes_[root].hi, limit, t)) stack[top++] = {root, t};
    while (top > 0) {
        Entry e = stack[--top];
        if (e.t > limit) continue;
        const Node& n = nodes_[e.node];
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Box& b = boxes_[i];
                if (!b.dead && detail::rayBox(lanes, b.lo, b.hi, limit, t)) visit(packed_[i]);
            }
            continue;
        }
        int a = e.node + 1, b = n.first;
        float ta, tb;
        bool ha = detail::rayBox(lanes, nodes_[a].lo, nodes_[a].hi, limit, ta);
        bool hb = detail::rayBox(lanes, nodes_[b].lo, nodes_[b].hi, limit, tb);
        if (ha && hb) {
            // The nearer child goes on top of the stack.
            if (ta <= tb) stack[top++] = {b, tb}, stack[top++] = {a, ta};
            else stack[top++] = {a, ta}, stack[top++] = {b, tb};
        } else if (ha) {
            stack[top++] = {a, ta};
        } else if (hb) {
            stack[top++] = {b, tb};
        }
    }
}

template <class Visit>
void QueryIndex::sphere(Vector3 c, float r, Visit visit) const {
    float r2 = r * r;
    for (const Prim& p : loose_)
        if (!p.dead && detail::boxDistance2(c, p.lo, p.hi) <= r2) visit(p);
    crowd_.sphere(c, r, visit);
    int stack[64];
    int top = 0;
    for (int root : roots_)
        if (detail::boxDistance2(c, nodes_[root].lo, nodes_[root].hi) <= r2) stack[top++] = root;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.count > 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                const Box& b = boxes_[i];
                if (!b.dead && detail::boxDistance2(c, b.lo, b.hi) <= r2) visit(packed_[i]);
            }
            continue;
        }
        int self = static_cast<int>(&n - nodes_.data());
        if (detail::boxDistance2(c, nodes_[self + 1].lo, nodes_[self + 1].hi) <= r2) stack[top++] = self + 1;
        if (detail::boxDistance2(c, nodes_[n.first].lo, nodes_[n.first].hi) <= r2) stack[top++] = n.first;
    }
}

}  // namespace horde::physics
