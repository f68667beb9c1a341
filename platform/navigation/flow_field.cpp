/*
 * Grows a Dijkstra search outwards from the target polygon and pauses as soon as the polygon asked
 * about is settled. The heap and the per-polygon arrays keep their state between calls, so a later
 * call resumes where the last one stopped.
 */
#include "platform/navigation/flow_field.h"

#include <algorithm>

namespace horde {

FlowField::FlowField(const NavGraph& graph, int target, Vector3 seed)
    : graph_(graph),
      target_(target),
      cost_(graph.polygonCount(), Mathf::Infinity),
      next_(graph.polygonCount(), -1),
      point_(graph.polygonCount()),
      settled_(graph.polygonCount(), 0) {
    cost_[target] = 0;
    point_[target] = seed;
    open_.push_back({0.0f, target});
}

bool FlowField::reach(int i) {
    // The cheapest entry (then the lowest index) comes out first.
    auto later = [](const Open& a, const Open& b) {
        return a.cost > b.cost || (a.cost == b.cost && a.index > b.index);
    };
    while (!settled_[i] && !open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        Open top = open_.back();
        open_.pop_back();
        // A cheaper route pushes a second entry for the same polygon instead of changing the
        // first, so outdated entries surface later and are dropped here.
        if (settled_[top.index] || top.cost > cost_[top.index]) continue;
        settled_[top.index] = 1;
        Vector3 from = point_[top.index];
        for (const NavGraph::Link* l = graph_.linksBegin(top.index); l != graph_.linksEnd(top.index); ++l) {
            if (settled_[l->to]) continue;
            // With the seed 3 m from one portal and the next portal 4 m further, the costs are 3
            // and 7.
            float c = top.cost + Vector3::Distance(from, l->portal);
            if (c < cost_[l->to]) {
                cost_[l->to] = c;
                next_[l->to] = top.index;
                point_[l->to] = l->portal;
                open_.push_back({c, l->to});
                std::push_heap(open_.begin(), open_.end(), later);
            }
        }
    }
    return settled_[i] != 0;
}

}  // namespace horde
