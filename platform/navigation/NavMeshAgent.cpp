/*
 * Checks what an agent's owner asks for and records it in the agent, leaving path finding and
 * placement on the mesh to the world's NavigationSystem. Enabling hands the agent to that system,
 * and disabling or destroying it takes it out again. Requests that are not finite are refused
 * before they touch any state but the warning bits. A destination set while there is no mesh is
 * kept and marked pending, whereas a warp then fails.
 */
#include <cstring>

#include "platform/navigation/nav_util.h"
#include "platform/navigation/navigation_system.h"

namespace horde {

HORDE_REGISTER(NavMeshAgent, Component) {
    t.field("speed", &NavMeshAgent::speed);
    t.field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.field("acceleration", &NavMeshAgent::acceleration);
    t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.field("radius", &NavMeshAgent::radius);
    t.field("height", &NavMeshAgent::height);
    t.field("autoBraking", &NavMeshAgent::autoBraking);
    t.field("updateRotation", &NavMeshAgent::updateRotation);
    t.method("SetDestination", &NavMeshAgent::SetDestination);
    t.method("Warp", &NavMeshAgent::Warp);
    t.method("ResetPath", &NavMeshAgent::ResetPath);
    t.note(
        "Walks the nav mesh towards its destination, keeping apart from other agents; moves its object after Update.");
}

using nav::describe;

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
    if (system_) system_->remove(*this);
}

void NavMeshAgent::OnEnable() {
    if (auto* s = World::current().system<NavigationSystem>()) s->add(*this);
}

void NavMeshAgent::OnDisable() {
    if (system_) system_->remove(*this);
    // A push still waiting is dropped too, so it cannot fire when the agent is enabled again.
    velocity_ = Vector3::zero();
    pushed_ = false;
}

// One log line for a bad argument until a good one comes.
[[gnu::noinline, gnu::cold]] static bool rejectNotFinite(NavMeshAgent& a, uint8_t& warned, AgentWarning kind, Vector3 v,
                                                         const char* what) {
    // Each kind has its own bit: a bad warp does not silence a bad destination. Three NaN
    // destinations in a row log once; after a finite one the next NaN logs again.
    if (!(warned & kind))
        Log::Warning("NavMeshAgent on '" + a.gameObject()->path() + "': " + what + " got " + describe(v) +
                     ", which is not a finite vector; ignored");
    warned |= kind;
    return false;
}

// Called every frame by every agent's owner: the finite case alone stays inline.
static bool acceptFinite(NavMeshAgent& a, uint8_t& warned, AgentWarning kind, Vector3 v, const char* what) {
    if (v.isFinite()) [[likely]] {
        if (warned & kind) warned &= ~kind;  // leave the agent's memory clean
        return true;
    }
    return rejectNotFinite(a, warned, kind, v, what);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!acceptFinite(*this, warned_, WarnedBadDestination, target, "SetDestination")) return false;
    // Owners may repeat the same target every frame at the cost of a byte comparison. A dirty
    // request falls through, so repeating it once a mesh exists resolves it.
    if (hasDestination_ && std::memcmp(&target, &requested_, sizeof target) == 0 && !destinationDirty_) return true;
    requested_ = target;
    hasDestination_ = true;
    if (system_ && system_->hasMesh()) {
        // The call passes no target, so requested_ has to be written before it.
        system_->resolveDestination(*this);
    } else {
        // Pending makes remainingDistance report infinity, not a figure left from an earlier path.
        destinationDirty_ = true;
        pending_ = true;
    }
    return true;
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? requested_ : position_; }

void NavMeshAgent::setVelocity(Vector3 v) {
    if (!acceptFinite(*this, warned_, WarnedBadVelocity, v, "setVelocity")) return;
    // velocity() shows the push at once, while the copy waits with the flag for the next
    // navigation update; a second call before then replaces the first.
    velocity_ = pushVelocity_ = v;
    pushed_ = true;
}

void NavMeshAgent::setIsStopped(bool stopped) { stopped_ = stopped; }

// Infinity keeps an owner's arrival test, such as a comparison with stoppingDistance, from passing
// before a path is found.
float NavMeshAgent::remainingDistance() const { return hasPath_ && !pending_ ? remaining_ : Mathf::Infinity; }

Vector3 NavMeshAgent::steeringTarget() const { return cornerCount_ > 0 ? corners_[0] : position_; }

bool NavMeshAgent::Warp(Vector3 position) {
    if (!acceptFinite(*this, warned_, WarnedBadWarp, position, "Warp")) return false;
    if (!system_ || !system_->hasMesh()) {
        Log::Warning("NavMeshAgent on '" + gameObject()->path() + "': cannot warp, the scene has no nav mesh");
        return false;
    }
    return system_->warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    // requested_ keeps its old value, but destination() no longer reads it, and setting the same
    // point again counts as new because this flag fails the shortcut in SetDestination.
    hasDestination_ = false;
    destinationDirty_ = false;
    targetPoly_ = -1;
    NavigationSystem::dropPath(*this);
}

void NavMeshAgent::dumpExtra(Value& out) const {
    out.set("destination", hasDestination_ ? Codec<Vector3>::write(requested_) : Value());
    out.set("velocity", Codec<Vector3>::write(velocity_));
    out.set("isStopped", stopped_);
    out.set("pathPending", pending_);
    out.set("hasPath", hasPath_);
    out.set("remainingDistance", remainingDistance());  // null while unknown
    out.set("isOnNavMesh", isOnNavMesh());
}

}  // namespace horde
