// Agents on the mesh and their paths: placing, destinations, and stringing each agent's path
// through the shared search towards its destination.
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/navigation/nav_util.h"
#include "platform/navigation/navigation_system.h"

namespace horde {

using nav::describe;

namespace {
constexpr int kChainPolys = 16;  // polygons of the shared search one refresh strings a path through
}  // namespace

// Puts the agent on the mesh at the point nearest `p` (its object was placed or moved by others).
void NavigationSystem::place(NavMeshAgent& a, Vector3 p) {
    a.placed_ = true;
    a.warned_ &= ~WarnedNoMesh;
    Snap s = snap(p);
    if (s.poly < 0) {
        report(NotPlaced, a, "no nav mesh near " + describe(p) + "; the agent stays off the mesh and does not move");
        a.polyRef_ = 0;
        a.poly_ = -1;
        a.position_ = a.writtenPosition_ = p;
        return;
    }
    if (s.far)
        report(PlacedNearest, a,
               describe(p) + " is off the nav mesh; placed at the nearest point " + describe(s.point));
    putAt(a, s);
    if (a.hasDestination_) a.destinationDirty_ = true;
}

void NavigationSystem::putAt(NavMeshAgent& a, const Snap& s) {
    a.placed_ = true;
    a.polyRef_ = s.ref;
    a.poly_ = s.poly;
    a.position_ = s.point;
    a.transform().setPosition(s.point);
    a.writtenPosition_ = a.transform().position();
    a.refreshWanted_ = true;
    a.warned_ &= ~WarnedUnreachable;  // from here the destination may be in reach
}

bool NavigationSystem::warp(NavMeshAgent& a, Vector3 position) {
    Snap s = snap(position);
    if (s.poly < 0) {
        Log::Warning("NavMeshAgent on '" + a.gameObject()->path() + "': cannot warp to " + describe(position) +
                     ", there is no nav mesh near it");
        return false;
    }
    putAt(a, s);
    a.velocity_ = Vector3::zero();
    if (a.hasDestination_) {
        a.pending_ = true;
        resolveDestination(a);
    }
    return true;
}

// --- Destinations and paths ---------------------------------------------------------------

void NavigationSystem::dropPath(NavMeshAgent& a) {
    a.hasPath_ = false;
    a.pending_ = false;
    a.cornerCount_ = 0;
    a.pathPoly_ = -1;
    a.field_.reset();
    a.remaining_ = Mathf::Infinity;
}

void NavigationSystem::resolveDestination(NavMeshAgent& a) {
    a.destinationDirty_ = false;
    if (!a.hasDestination_) return;
    const Snap& s = snapDestination(a.requested_);
    if (s.poly < 0) {
        if (!(a.warned_ & WarnedDestinationOff))
            report(DestinationOff, a, "destination " + describe(a.requested_) + " is not near the nav mesh; no path");
        a.warned_ |= WarnedDestinationOff;
        a.targetPoly_ = -1;
        dropPath(a);
        return;
    }
    a.warned_ &= ~WarnedDestinationOff;
    if (!s.far) a.warned_ &= ~WarnedDestinationNearest;
    else if (!(a.warned_ & WarnedDestinationNearest)) {
        a.warned_ |= WarnedDestinationNearest;
        report(DestinationNearest, a,
               "destination " + describe(a.requested_) + " is off the nav mesh; heading for the nearest point " +
                   describe(s.point));
    }
    a.target_ = s.point;
    bool samePoly = s.poly == a.targetPoly_;
    a.targetPoly_ = s.poly;
    if (a.hasPath_ && s.poly == a.pathPoly_) return;                         // the path stands; its last corner follows
    if (!a.hasPath_ && samePoly && (a.warned_ & WarnedUnreachable)) return;  // still out of reach
    // A target that stepped into a bordering polygon (a player walking) keeps the path, without
    // holding the agent as pending.
    if (a.hasPath_ && a.pathPoly_ >= 0 && graph_.adjacent(a.pathPoly_, s.poly)) {
        a.pathPoly_ = s.poly;
        // Corners that end at the destination may have lost sight of it; the others still lead
        // the right way and wait for the routine refresh.
        if (a.cornersReachEnd_) a.refreshWanted_ = true;
        return;
    }
    a.pending_ = true;
}

std::shared_ptr<FlowField> NavigationSystem::fieldTo(int poly, Vector3 seed) {
    std::shared_ptr<FlowField>& f = fields_[poly];
    if (!f) f = std::make_shared<FlowField>(graph_, poly, seed);
    return f;
}

void NavigationSystem::refreshPaths() {
    size_t n = agents_.size();
    // Waiting paths first, then the routine refreshes, each round-robin, within the budget. A
    // refresh changes its own agent alone, whose wants are noted again after it.
    // Few agents want anything in an update: the wants are skipped eight at a time.
    int budget = kRefreshBudget;
    for (uint8_t wanted : {kWantsPath, kWantsRefresh}) {
        if (n == 0) return;
        const size_t start = refreshCursor_ % n;
        const uint64_t any = 0x0101010101010101ull * wanted;
        // From the cursor to the end of the list, then from its start up to the cursor.
        for (auto [from, to] : {std::pair{start, n}, std::pair{size_t{0}, start}}) {
            for (size_t i = from; i < to && budget > 0; ++i) {
                uint64_t eight;
                while (i + 8 <= to && (std::memcpy(&eight, &wants_[i], 8), (eight & any) == 0)) i += 8;
                if (i == to) break;
                if (!(wants_[i] & wanted)) continue;  // also where fewer than eight are left
                refreshPath(*agents_[i]);
                wants_[i] = refreshWants(*agents_[i]);
                --budget;
                refreshCursor_ = i + 1;
            }
        }
    }
}

// Strings a path through the next polygons of the shared search: the first corners of the
// funnel through them, and an estimate of the distance beyond.
void NavigationSystem::refreshPath(NavMeshAgent& a) {
    a.refreshWanted_ = false;
    if (a.poly_ < 0 || a.targetPoly_ < 0 || !a.hasDestination_) {
        a.pending_ = false;
        return;
    }
    std::shared_ptr<FlowField> f =
        a.field_ && a.field_->target() == a.targetPoly_ ? a.field_ : fieldTo(a.targetPoly_, a.target_);
    f->lastUsedFrame = frame_;
    if (!f->reach(a.poly_)) {
        if (!(a.warned_ & WarnedUnreachable))
            report(Unreachable, a,
                   "destination " + describe(a.requested_) + " cannot be reached from " + describe(a.position_) +
                       "; no path");
        a.warned_ |= WarnedUnreachable;
        dropPath(a);
        return;
    }
    a.warned_ &= ~WarnedUnreachable;
    a.field_ = f;
    dtPolyRef chain[kChainPolys];
    int n = 0, i = a.poly_;
    for (;;) {
        chain[n++] = graph_.ref(i);
        if (i == f->target() || n == kChainPolys) break;
        i = f->next(i);
    }
    bool reachesTarget = i == f->target();
    Vector3 end = reachesTarget ? a.target_ : f->exitPoint(i);
    constexpr int kPoints = NavMeshAgent::kCorners + 1;  // the funnel starts with the start point
    float points[kPoints * 3];
    unsigned char flags[kPoints];
    int count = 0;
    dtStatus status =
        query_->findStraightPath(&a.position_.x, &end.x, chain, n, points, flags, nullptr, &count, kPoints);
    if (dtStatusFailed(status) || count < 1) {
        dropPath(a);
        return;
    }
    a.cornerCount_ = 0;
    for (int k = 1; k < count; ++k)
        a.corners_[a.cornerCount_++] = Vector3(points[k * 3], points[k * 3 + 1], points[k * 3 + 2]);
    if (a.cornerCount_ == 0) a.corners_[a.cornerCount_++] = end;  // already there
    bool complete = (flags[count - 1] & DT_STRAIGHTPATH_END) != 0;
    a.cornersReachEnd_ = reachesTarget && complete;
    Vector3 last = a.corners_[a.cornerCount_ - 1];
    a.beyondCorners_ = (complete ? 0.0f : Vector3::Distance(last, end)) + (reachesTarget ? 0.0f : f->cost(i));
    a.pathPoly_ = a.targetPoly_;
    a.hasPath_ = true;
    a.pending_ = false;
}

void NavigationSystem::dropUnusedFields() {
    constexpr int64_t kKeepFrames = 120;  // a target that comes back soon finds its field ready
    for (auto it = fields_.begin(); it != fields_.end();) {
        if (it->second.use_count() == 1 && frame_ - it->second->lastUsedFrame > kKeepFrames) it = fields_.erase(it);
        else ++it;
    }
}

}  // namespace horde
