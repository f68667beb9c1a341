// The navigation platform: a nav mesh baked with Recast when a scene loads, agents that walk it
// in hordes, and queries on it. See docs/navigation.md for how a scene marks what bakes, how
// agents combine their settings, and the structure behind thousands of chasers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"

namespace horde {

class NavigationSystem;
class FlowField;

/// Marks a scene for baking: when the scene loads, the static colliders on `layers` (colliders
/// without a non-kinematic rigid body, not triggers) are voxelised into one nav mesh for agents
/// of the given size. The first active surface in hierarchy order sets the bake; others warn.
class NavMeshSurface : public Component {
    HORDE_COMPONENT(NavMeshSurface)
public:
    float agentRadius = 0.5f;  // metres kept clear of walls
    float agentHeight = 2.0f;  // metres of headroom needed
    float agentClimb = 0.4f;   // highest step walked up, metres
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    LayerMask layers = LayerMask::all();
    float voxelSize = 1.0f / 6.0f;  // metres; smaller follows the colliders closer, bakes slower
};

/// What one bake needs besides the triangles (a NavMeshSurface's fields).
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;
    float voxelSize = 1.0f / 6.0f;
};

/// An agent that walks the nav mesh and moves its object (after the frame's updates). It heads
/// for its destination along a shared search from that destination, keeps apart from other
/// agents and keeps on the mesh, so walls are respected.
class NavMeshAgent : public Component {
    HORDE_COMPONENT(NavMeshAgent)
    // Members lie in the order the per-frame passes read them, not in the order they are
    // declared for reflection (NavMeshAgent.cpp): the line after the base holds all that moving
    // the agent and its object reads and writes, the next what an owner's update sets, the third
    // the rest of what steering reads. A crowd's moves touch one line of each agent, its steering
    // three, its owners' updates one (three for a push).
private:
    friend class NavigationSystem;
    static constexpr Span kMoveSpan{64, 64}, kSteerSpan{64, 192};  // the lines each pass reads
    // Moving: from the base's last flag to the end of its second line.
    bool pushed_ = false;

public:
    bool updateRotation = true;   // turns the object to face its motion
    float angularSpeed = 120.0f;  // turn rate when updateRotation, degrees/s

private:
    Vector3 position_;  // where the agent is on the mesh
    Vector3 velocity_;
    Vector3 writtenPosition_;  // the object's position as the agent last set it
    uint32_t polyRef_ = 0;
    int32_t poly_ = -1;  // dense polygon index
    bool placed_ = false;

public:
    bool autoBraking = true;  // slows down to stop at the destination instead of overrunning

private:
    int cornerCount_ = 0;

    // What the owner's update sets every frame (the destination, speed, stopping, a push) and
    // what a moved destination reads and sets (the snapped target and how the path stands).
    NavigationSystem* system_ = nullptr;
    Vector3 requested_;        // the destination as set
    Vector3 target_;           // the destination snapped to the mesh
    int32_t targetPoly_ = -1;  // dense index of the polygon holding target_
    int32_t pathPoly_ = -1;    // target polygon the corners below lead to

public:
    float speed = 3.5f;  // top steering speed, m/s

private:
    float beyondCorners_ = 0;  // metres from the last corner to the destination
    float remaining_ = Mathf::Infinity;
    bool stopped_ = false;
    uint8_t warned_ = 0;  // one warning per kind until the input is good again
    bool hasDestination_ = false;
    bool destinationDirty_ = false;
    bool pending_ = false;
    bool hasPath_ = false;
    bool refreshWanted_ = false;
    bool cornersReachEnd_ = false;  // the last corner is the destination

public:
    // The rest of what steering reads, then the path.
    float acceleration = 8.0f;      // m/s² when speeding up, slowing down or turning
    float stoppingDistance = 0.0f;  // arrives (stops steering) this close to the destination, m
    float radius = 0.5f;            // metres kept between agents' centres and others' edges
    float height = 2.0f;            // metres; agents whose feet differ by more do not meet

private:
    static constexpr int kCorners = 4;
    Vector3 corners_[kCorners];

    // What neither pass reads, then what a push (setVelocity) alone sets and reads.
    int32_t slot_ = -1;  // place in the system's agent list
    Vector3 pushVelocity_;
    std::shared_ptr<FlowField> field_;  // the shared search the path follows

public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// What an owner's update sets every frame (speed, destination, stopping) lies here.
    static constexpr Span kOwnerSpan{128, 64};

    /// Heads for `target` (snapped to the mesh). False, with a log line, for a point that is
    /// not finite. A target that needs a new path gets it at the next navigation update, and
    /// pathPending holds until then (docs/navigation.md says which targets need one).
    bool SetDestination(Vector3 target);
    /// The destination as last set (unsnapped), or the agent's position when it has none.
    Vector3 destination() const;
    /// The agent's velocity in m/s.
    Vector3 velocity() const { return velocity_; }
    /// Replaces the velocity: the agent moves by it in the next navigation update (whatever its
    /// stopped flag), kept on the mesh, then steers on from it.
    void setVelocity(Vector3 v);
    bool isStopped() const { return stopped_; }
    /// A stopped agent keeps its path but does not steer: it stands still (a set velocity and
    /// other agents' pushes still move it).
    void setIsStopped(bool stopped);
    /// Metres left along the path to the destination; infinity while unknown (no destination,
    /// path pending, unreachable, off the mesh).
    float remainingDistance() const;
    /// True from a SetDestination that needs a new path until the navigation update that finds
    /// it (normally the same frame's, after Update).
    bool pathPending() const { return pending_; }
    bool hasPath() const { return hasPath_; }
    bool isOnNavMesh() const { return polyRef_ != 0; }
    /// The point the agent currently steers for (the next corner of its path).
    Vector3 steeringTarget() const;
    /// Moves the agent (and its object) to the point on the mesh nearest `position`; false with
    /// a log line when there is none nearby or the point is not finite.
    bool Warp(Vector3 position);
    /// Drops the destination and the path; the agent brakes.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;
    void dumpExtra(Value& out) const override;
};

/// A point found on the nav mesh.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = Mathf::Infinity;
    bool hit = false;
};

namespace NavMesh {
/// True when the current scene has a nav mesh.
bool exists();
/// The point on the mesh nearest `source` within `maxDistance` (a box of that half size).
bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
/// Walks a straight line over the mesh from `source` (snapped) towards `target`; true when a
/// wall stops it, with `hit` at the wall; false when the line is clear (`hit` at `target`).
bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit);
/// Replaces the current world's nav mesh with one baked from world-space triangles (three
/// indices each); agents re-place themselves. False with a log line when nothing walkable results.
bool Bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
          const NavMeshBuildSettings& settings = {});
}  // namespace NavMesh

}  // namespace horde
