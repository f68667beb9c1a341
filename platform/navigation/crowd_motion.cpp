// Moving the agents: steering along their paths, keeping apart from each other, stepping over
// the mesh and writing their objects. Each agent reads only the others' state from before the
// step, so the order in which agents are visited changes nothing.
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/nav_util.h"
#include "platform/navigation/navigation_system.h"

namespace horde {

using nav::flat;
using nav::flatDistance;
using nav::flatDotNegative;
using nav::nonNegative;

namespace {
constexpr float kCornerReached = 0.1f;     // metres: a corner this close counts as passed
constexpr float kArrived = 0.01f;          // metres short of the stopping distance that count as there
constexpr float kSeparationRange = 1.25f;  // agents closer than this times their radii steer apart
constexpr float kSeparationWeight = 1.0f;  // strength of that steering, relative to the agent's speed
constexpr float kContact = 0.02f;          // metres of gap between agents that still count as touching
constexpr int kMaxContacts = 8;
constexpr int kMaxVisits = 64;             // neighbours looked at, at most (a dense pack has about 30)
constexpr float kMaxPartingStep = 0.25f;   // times the radius: the most one update parts overlaps
constexpr int kRefreshPeriod = 32;         // frames between an agent's routine path refreshes
constexpr float kMovedExternally = 1e-4f;  // metres the object may drift from where the agent put it

// A fixed direction for two agents on the very same spot; opposite for the other of the pair.
Vector3 tieBreak(int i, int j) {
    uint32_t h = static_cast<uint32_t>(std::min(i, j)) * 2654435761u ^ static_cast<uint32_t>(std::max(i, j)) * 40503u;
    float angle = (h % 3600) * (Mathf::PI / 1800.0f);
    Vector3 d(std::cos(angle), 0.0f, std::sin(angle));
    return i < j ? d : -d;
}
}  // namespace

// What the agent wants this update, in two parts: its settings (bad values read as 0, with one
// warning), which a path refresh does not change, and the velocity its path asks for, which must
// wait for the agent's refresh if it has one (steerPath).
void NavigationSystem::steerSettings(NavMeshAgent& a, Motion& m, float& radius, float& height) {
    m = Motion{};
    m.speed = nonNegative(a.speed);
    m.acceleration = nonNegative(a.acceleration);
    radius = nonNegative(a.radius);
    height = nonNegative(a.height);
    m.setVelocity(flat(a.velocity_));
    bool bad = m.speed != a.speed || m.acceleration != a.acceleration || radius != a.radius || height != a.height ||
               !std::isfinite(a.angularSpeed) || !std::isfinite(a.stoppingDistance);
    if (bad && !(a.warned_ & WarnedBadSettings)) reportBadSettings(a);
    a.warned_ = bad ? (a.warned_ | WarnedBadSettings) : (a.warned_ & ~WarnedBadSettings);
    m.mode = !a.polyRef_ ? Motion::Off : a.pushed_ ? Motion::Pushed : a.stopped_ ? Motion::Held : Motion::Steered;
    if (m.mode == Motion::Pushed) m.setVelocity(flat(a.pushVelocity_));
}

void NavigationSystem::reportBadSettings(NavMeshAgent& a) {
    report(BadSettings, a, "speed, acceleration, radius and height must be finite and not negative; read as 0");
}

// The agents whose paths were refreshed (prepareAgents steered the others).
void NavigationSystem::steerWaiting(float dt) {
    for (uint32_t i : waiting_) steerPath(*agents_[i], motion_[i], dt);
}

// Follows the corners and sets the velocity the path asks for; also brings the remaining
// distance up to date.
void NavigationSystem::steerPath(NavMeshAgent& a, Motion& m, float dt) {
    if (!a.polyRef_ || a.cornerCount_ == 0) {
        a.remaining_ = Mathf::Infinity;
        return;
    }
    // The destination moved within the polygon the path ends in: the last corner follows it.
    if (a.cornersReachEnd_ && a.targetPoly_ == a.pathPoly_) a.corners_[a.cornerCount_ - 1] = a.target_;
    float reached = std::max(kCornerReached, m.speed * dt);  // a fast step may pass a corner
    // The flat distance to the next corner, which also scales the wish towards it below.
    float toCorner = flatDistance(a.position_, a.corners_[0]);
    while (a.cornerCount_ > 1 && toCorner < reached) {
        std::copy(a.corners_ + 1, a.corners_ + a.cornerCount_, a.corners_);
        --a.cornerCount_;
        toCorner = flatDistance(a.position_, a.corners_[0]);
    }
    if (!a.cornersReachEnd_ && a.cornerCount_ == 1 && toCorner < reached) a.refreshWanted_ = true;

    float left = Vector3::Distance(a.position_, a.corners_[0]) + a.beyondCorners_;
    for (int k = 0; k + 1 < a.cornerCount_; ++k) left += Vector3::Distance(a.corners_[k], a.corners_[k + 1]);
    a.remaining_ = a.hasPath_ && !a.pending_ ? left : Mathf::Infinity;
    if (m.mode != Motion::Steered) return;

    // The stop lies just inside the stopping distance, so that an agent that has stopped
    // reads remainingDistance() <= stoppingDistance.
    float stopAt = std::isfinite(a.stoppingDistance) ? std::max(0.0f, a.stoppingDistance - kArrived) : 0.0f;
    float toStop = left - stopAt;
    float s = m.speed;
    bool lastLeg = a.cornersReachEnd_ && a.cornerCount_ == 1;
    if (toStop <= kArrived) {
        s = 0;
        if (a.cornersReachEnd_) m.stepCap = 0;
    } else if (dt > 0) {
        if (a.autoBraking && m.acceleration > 0) s = std::min(s, std::sqrt(2.0f * m.acceleration * toStop));
        if (lastLeg) m.stepCap = toStop / dt;  // never step past the stop
    }
    // flat(corner - position).normalized(): its length is toCorner to the bit (the same squares).
    const Vector3 toward = flat(a.corners_[0] - a.position_);
    // Its y is +0 (0 over a positive toCorner, times s >= +0): x and z keep all of it.
    const Vector3 want = (toCorner > 1e-5f ? toward / toCorner : Vector3::zero()) * s;
    m.wantX = want.x, m.wantZ = want.z;
}

// Each agent once, in list order (here, with the steering it calls, rather than with the
// paths): put back on the mesh when others moved its object, its
// destination snapped again when that is due, now and then a routine path refresh marked; then
// its settings read and, unless it waits for a refresh, its steering done. Each step reads and
// writes its own agent alone (and the mesh; the log lines they may report are of different
// kinds, each in list order), and a refresh changes its own agent alone, so going agent by agent
// is the same as going step by step, and a crowd is walked once instead of four times.
void NavigationSystem::prepareAgents(float dt) {
    const size_t n = agents_.size();
    wants_.resize(n);
    motion_.resize(n);
    // The crowd's bodies for separateAndMove are gathered on the way: nothing moves an agent
    // before it, and neither steering nor a refresh changes the position or velocity they take.
    bodies_.clear();
    maxRadius_ = 0;
    waiting_.clear();
    for (size_t i = 0; i < n; ++i) {
        prefetchAgents<NavMeshAgent::kSteerSpan>(i);
        NavMeshAgent& a = *agents_[i];
        const Vector3 p = objects_[i]->transform().position();
        if (!a.placed_ || !((p - a.writtenPosition_).sqrMagnitude() <= kMovedExternally * kMovedExternally))
            place(a, p);
        if (a.destinationDirty_) resolveDestination(a);
        if ((i + frame_) % kRefreshPeriod == 0 && a.hasPath_) a.refreshWanted_ = true;  // spread over the frames
        wants_[i] = refreshWants(a);
        Motion& m = motion_[i];
        float radius, height;
        steerSettings(a, m, radius, height);
        if (m.mode != Motion::Off) {  // off the mesh it meets nobody
            bodies_.push_back({a.position_, m.velocity(), radius, height, static_cast<int32_t>(i)});
            maxRadius_ = std::max(maxRadius_, radius);
        }
        if (wants_[i]) waiting_.push_back(static_cast<uint32_t>(i));  // steered after refreshPaths()
        else steerPath(a, m, dt);
    }
}

void NavigationSystem::separateAndMove(float dt) {
    size_t n = agents_.size();
    grid_.build(bodies_, std::max(0.25f, 2.0f * maxRadius_ * kSeparationRange));

    // One pass over each agent's neighbours (in table order, for the cache; each agent reads
    // only the others' positions from before the step, so the order changes nothing): steer
    // away from those close by, do not move into those touching, part those overlapping.
    steps_.resize(n);
    // The bodies come in cell order, their agents' motions and results in list order: those are
    // asked for a few bodies ahead.
    constexpr size_t kAhead = 8;
    const std::vector<AgentGrid::Body>& bodies = grid_.bodies();
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (i + kAhead < bodies.size()) {
            const uint32_t next = bodies[i + kAhead].index;
            prefetchBytes<sizeof(Motion)>(&motion_[next]);
            prefetchBytes<sizeof(Step), 1>(&steps_[next]);
        }
        const AgentGrid::Body& self = bodies[i];
        const Motion& m = motion_[self.index];
        const Vector3 wish = m.want();
        Vector3 p = self.position, away, push, sidestep;
        // Directions to neighbours touching it: plain floats, which need no clearing per agent.
        struct Contact {
            float x, y, z;
        } contacts[kMaxContacts];
        int contactCount = 0;
        // wish.normalized() and its length, with one square root.
        const float wantSpeed = wish.magnitude();
        Vector3 heading = wantSpeed > 1e-5f ? wish / wantSpeed : Vector3::zero(), right(heading.z, 0, -heading.x);
        float touching = kContact + 2.0f * m.speed * dt;  // the gap two agents may close in a step
        AgentGrid::Span spans[9];
        int visits = kMaxVisits;  // bounds the work where many stand on one spot (a spawn point)
        const float height = self.height, radius = self.radius;  // in registers through the loop
        for (int r = 0, runs = grid_.near(p, spans); r < runs && visits > 0; ++r)
            for (const AgentGrid::Body* nb = spans[r].begin; nb != spans[r].end && visits > 0; ++nb, --visits) {
                const AgentGrid::Body& b = *nb;
                if (b.index == self.index || std::fabs(p.y - b.position.y) * 2.0f >= height + b.height)
                    continue;  // another floor
                float dx = p.x - b.position.x, dz = p.z - b.position.z, d2 = dx * dx + dz * dz;
                float touch = radius + b.radius, range = touch * kSeparationRange;
                if (d2 >= range * range) continue;
                float d = std::sqrt(d2);
                Vector3 dir = d > 1e-4f ? Vector3(dx / d, 0, dz / d) : tieBreak(self.index, b.index);
                float closeness = 1.0f - d / range;
                away += dir * closeness;
                // Someone coming the other way, in front: both keep to their right and pass (the
                // heading is flat, as the velocity).
                if (Vector3::Dot(dir, heading) < -0.5f && flatDotNegative(b.velocityX, b.velocityZ, heading))
                    sidestep += right * closeness;
                if (d < touch) push += dir * (0.5f * (touch - d));
                if (d < touch + touching && contactCount < kMaxContacts)
                    contacts[contactCount++] = {-dir.x, -dir.y, -dir.z};
            }

        // The path's wish, bent away from neighbours, within the acceleration; then nothing of
        // the velocity may go into those touching (a pack queues up, a bump stops).
        Vector3 v = m.velocity();
        if (m.mode == Motion::Held) v = Vector3::zero();
        if (m.mode == Motion::Steered) {
            Vector3 want = wish;
            if (wantSpeed > 0)
                want = Vector3::ClampMagnitude(want + (away + sidestep) * (wantSpeed * kSeparationWeight), wantSpeed);
            v = Vector3::ClampMagnitude(Vector3::MoveTowards(v, want, m.acceleration * dt), m.stepCap);
        }
        for (int k = 0; k < contactCount; ++k) {
            const Vector3 c(contacts[k].x, contacts[k].y, contacts[k].z);
            float into = Vector3::Dot(v, c);
            if (into > 0) v -= c * into;
        }
        steps_[self.index] = {p + v * dt + Vector3::ClampMagnitude(push, radius * kMaxPartingStep), v};
    }
}

// Moves the agent towards `to` over the mesh: straight when `to` is inside its polygon, else
// sliding along the mesh edge (walls) that stops it.
void NavigationSystem::moveOnSurface(NavMeshAgent& a, Vector3 to, float dt) {
    const Vector3 from = a.position_;
    if (flat(to - from).sqrMagnitude() < 1e-12f) return;
    // The usual step, within a flat polygon: what the general case below gives for it.
    const float flatHeight = graph_.flatHeight(a.poly_);
    if (!std::isnan(flatHeight) && graph_.contains(a.poly_, to)) {
        a.position_ = Vector3(to.x, flatHeight, to.z);
        return;
    }
    moveOverMesh(a, from, to, dt);
}

void NavigationSystem::moveOverMesh(NavMeshAgent& a, Vector3 from, Vector3 to, float dt) {
    Vector3 result = to;
    dtPolyRef ref = a.polyRef_;
    float h = graph_.flatHeight(a.poly_);
    if (!graph_.contains(a.poly_, to)) {
        h = NAN;
        dtPolyRef visited[16];
        int visitedCount = 0;
        float reached[3];
        if (dtStatusFailed(
                query_->moveAlongSurface(a.polyRef_, &from.x, &to.x, &filter_, reached, visited, &visitedCount, 16)) ||
            visitedCount == 0)
            return;
        result = Vector3(reached[0], reached[1], reached[2]);
        ref = visited[visitedCount - 1];
        // Stopped by a wall: the velocity is what the agent could do (never more than it had).
        if (flat(result - to).sqrMagnitude() > 1e-6f)
            a.velocity_ = Vector3::ClampMagnitude(flat(result - from) / dt, flat(a.velocity_).magnitude());
    }
    if (std::isnan(h) && !dtStatusSucceed(query_->getPolyHeight(ref, &result.x, &h))) h = from.y;
    result.y = h;
    if (ref != a.polyRef_) {
        a.polyRef_ = ref;
        a.poly_ = graph_.indexOf(ref);
        a.refreshWanted_ = true;
    }
    a.position_ = result;
}

// Each agent once: it moves over the mesh to where the crowd let it, and its object follows.
// Moving reads the agent and the mesh alone, so going agent by agent is the same as moving them
// all and then writing them all, and a crowd is walked once instead of twice.
void NavigationSystem::moveAgents(float dt) {
    for (size_t i = 0; i < agents_.size(); ++i) {
        prefetchAgents<NavMeshAgent::kMoveSpan>(i);
        NavMeshAgent& a = *agents_[i];
        if (a.polyRef_) {  // on the mesh, as when prepareAgents made it a body: a step is there
            a.velocity_ = steps_[i].velocity;
            moveOnSurface(a, steps_[i].to, dt);
        }
        writeTransform(a, objects_[i]->transform(), dt);
    }
}

void NavigationSystem::writeTransform(NavMeshAgent& a, Transform& t, float dt) {
    bool pushed = a.pushed_;
    a.pushed_ = false;
    if (!a.polyRef_) return;
    t.setPosition(a.position_);
    a.writtenPosition_ = t.position();
    // Face the way the agent walks, turning about the vertical only; a push from outside (a
    // knock-back) does not turn it.
    Vector3 v = flat(a.velocity_);
    if (!a.updateRotation || pushed || v.sqrMagnitude() < 0.01f || !std::isfinite(a.angularSpeed)) return;
    Quaternion q = t.rotation();
    Vector3 facing(2 * (q.x * q.z + q.w * q.y), 0, 1 - 2 * (q.x * q.x + q.y * q.y));  // forward, flattened
    bool upright = std::fabs(q.x) < 1e-6f && std::fabs(q.z) < 1e-6f;
    if (upright && Vector3::Dot(facing, v) > 0.9999999f * v.magnitude()) return;  // already facing it
    float yaw = std::atan2(facing.x, facing.z) * Mathf::Rad2Deg;
    float turn = Mathf::DeltaAngle(yaw, std::atan2(v.x, v.z) * Mathf::Rad2Deg);
    float step = std::max(0.0f, a.angularSpeed) * dt;
    float half = (yaw + Mathf::Clamp(turn, -step, step)) * 0.5f * Mathf::Deg2Rad;
    t.setUpTurn(std::sin(half), std::cos(half));
}

}  // namespace horde
