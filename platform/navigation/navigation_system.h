// The navigation platform's system: owns the current scene's nav mesh, the shared flow fields and
// the agent list, bakes when a scene loads and moves every agent once a frame (after Update).
#pragma once

#include <DetourNavMeshQuery.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/prefetch.h"
#include "platform/navigation.h"
#include "platform/navigation/agent_grid.h"
#include "platform/navigation/flow_field.h"
#include "platform/navigation/nav_graph.h"
#include "platform/navigation/nav_mesh_builder.h"

namespace horde {

/// Problems an agent has already reported (one log line each until the input is good again).
enum AgentWarning : uint8_t {
    WarnedNoMesh = 1,
    WarnedBadDestination = 2,
    WarnedDestinationNearest = 4,
    WarnedDestinationOff = 8,
    WarnedUnreachable = 16,
    WarnedBadSettings = 32,
    WarnedBadVelocity = 64,
    WarnedBadWarp = 128,
};

class NavigationSystem : public System {
public:
    NavigationSystem();
    ~NavigationSystem() override;
    // Agents move before animators evaluate the frame.
    int order() const override { return -10; }
    void sceneLoading(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void postUpdate() override;
    void dump(Value& out) const override;

    bool bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices, const NavMeshBuildSettings& s);
    bool hasMesh() const { return mesh_ != nullptr; }
    bool samplePosition(Vector3 source, float maxDistance, NavMeshHit& hit) const;
    bool raycast(Vector3 source, Vector3 target, NavMeshHit& hit) const;

    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);
    /// Snaps the agent's requested destination and decides whether it needs a new path.
    void resolveDestination(NavMeshAgent& agent);
    bool warp(NavMeshAgent& agent, Vector3 position);
    /// Drops the agent's path (no destination, or none reachable).
    static void dropPath(NavMeshAgent& agent);
    /// Path refreshes one update may do; the rest wait for the next (pending first).
    static constexpr int kRefreshBudget = 1024;

private:
    struct Snap {
        uint32_t ref = 0;
        int poly = -1;
        Vector3 point;
        bool far = false;  // found only by the wide search
    };
    // Nearest point on the mesh: first close by, then within a wide box.
    Snap snap(Vector3 p) const;
    /// The memo's entry: it stands until the next snapDestination.
    const Snap& snapDestination(Vector3 p);
    void clearMesh();

    // One update, in order (agent_paths.cpp, then crowd_motion.cpp).
    /// Asks for the lines of `kSpan` of the agents a few places after i, and for their objects
    /// (loops over agents_ wait on memory more than they compute).
    template <Span kSpan>
    void prefetchAgents(size_t i) const {
        if (i + 16 < agents_.size())
            prefetchBytes<kSpan.bytes>(reinterpret_cast<const char*>(agents_[i + 16]) + kSpan.from);
        if (i + 8 < objects_.size()) prefetchBytes<128>(objects_[i + 8]);
    }
    void prepareAgents(float dt);
    void warnMeshless();
    /// What the path refreshes look at: a path waited for (pending_), a refresh wanted.
    static constexpr uint8_t kWantsPath = 1, kWantsRefresh = 2;
    static uint8_t refreshWants(const NavMeshAgent& a) {
        return (a.pending_ ? kWantsPath : 0) | (a.refreshWanted_ ? kWantsRefresh : 0);
    }
    void refreshPaths();
    void refreshPath(NavMeshAgent& a);
    void steerWaiting(float dt);
    void separateAndMove(float dt);
    void moveAgents(float dt);
    [[gnu::always_inline]] inline void writeTransform(NavMeshAgent& a, Transform& t, float dt);  // in moveAgents
    void dropUnusedFields();
    void place(NavMeshAgent& a, Vector3 p);
    void putAt(NavMeshAgent& a, const Snap& s);
    [[gnu::always_inline]] inline void moveOnSurface(NavMeshAgent& a, Vector3 to, float dt);  // in moveAgents
    void moveOverMesh(NavMeshAgent& a, Vector3 from, Vector3 to, float dt);
    std::shared_ptr<FlowField> fieldTo(int poly, Vector3 seed);

    // Log lines gathered over an update: one line per kind, naming the first agent.
    struct Report {
        int count = 0;
        std::string first;
    };
    enum ReportKind {
        NoMesh,
        PlacedNearest,
        NotPlaced,
        DestinationNearest,
        DestinationOff,
        Unreachable,
        BadSettings,
        ReportKinds
    };
    void report(ReportKind kind, NavMeshAgent& a, std::string text);
    void flushReports();

    DetourMesh mesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    dtQueryFilter filter_;
    NavGraph graph_;
    std::map<int, std::shared_ptr<FlowField>> fields_;  // by target polygon
    std::vector<NavMeshAgent*> agents_;
    // agents_[i]'s object: the passes reach it without reading the agent's first line, which
    // holds nothing else they need.
    std::vector<GameObject*> objects_;
    size_t refreshCursor_ = 0;
    int64_t frame_ = 0;
    Report reports_[ReportKinds];

    // Destination snaps memoised by exact point: a horde sets the same point every frame.
    struct SnapMemo {
        Vector3 point;
        Snap snap;
        bool valid = false;
    };
    std::vector<SnapMemo> snapMemo_;
    const SnapMemo* lastSnap_ = nullptr;  // the entry snapDestination found last

    // Scratch for one update.
    // One agent's share of an update, in the agent list's order.
    // Both its velocities are flat (y is +0: flat() and steerPath make them so), and only x
    // and z are kept: 32 bytes, two to a line.
    struct Motion {
        enum Mode : uint8_t { Steered, Pushed, Held, Off } mode = Off;
        float wantX = 0, wantZ = 0;          // the velocity its path asks for
        float velocityX = 0, velocityZ = 0;  // from before the update
        float speed = 0, acceleration = 0;   // the body's radius and height are in bodies_
        float stepCap = Mathf::Infinity;     // m/s that end the step at the stop, on the last leg
        Vector3 want() const { return {wantX, 0.0f, wantZ}; }
        Vector3 velocity() const { return {velocityX, 0.0f, velocityZ}; }
        void setVelocity(Vector3 flat) { velocityX = flat.x, velocityZ = flat.z; }
    };
    static_assert(sizeof(Motion) == 32);
    // An agent on the mesh's result: where the crowd lets it step, and its new velocity.
    struct Step {
        Vector3 to;
        Vector3 velocity;
    };
    /// What the agent wants this update: its settings (and its body's size), then its path's
    /// wish (inline in crowd_motion.cpp's per-agent passes, the only callers).
    [[gnu::always_inline]] inline void steerSettings(NavMeshAgent& a, Motion& m, float& radius, float& height);
    [[gnu::always_inline]] inline void steerPath(NavMeshAgent& a, Motion& m, float dt);
    [[gnu::noinline, gnu::cold]] void reportBadSettings(NavMeshAgent& a);
    std::vector<Motion> motion_;
    std::vector<Step> steps_;              // in list order, written by separateAndMove for the bodies
    std::vector<uint8_t> wants_;           // refreshWants() of each agent, from prepareAgents()
    std::vector<AgentGrid::Body> bodies_;  // of the agents on the mesh, gathered by prepareAgents()
    std::vector<uint32_t> waiting_;        // agents that wanted a refresh: steered after refreshPaths()
    float maxRadius_ = 0;                  // of those bodies
    AgentGrid grid_;
};

}  // namespace horde
