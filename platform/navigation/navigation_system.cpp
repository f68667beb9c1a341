/*
 * Holds one scene's nav mesh and the agents that walk on it. Loading a scene clears the old mesh,
 * finds a surface and bakes its triangles; a good bake gives the query, the mesh and the graph,
 * which are replaced together because references and polygon indices mean nothing on another mesh.
 * Point lookups go through snap, and destinations through a memo of it. After each update
 * postUpdate runs the agents' passes in a fixed order, then writes the problems they gathered as
 * one line per kind.
 */
#include "platform/navigation/navigation_system.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "platform/navigation/scene_geometry.h"

namespace horde {

HORDE_SYSTEM(NavigationSystem);

namespace {
// Half sizes of the boxes searched for the nearest polygon: first around the point (a body's
// height above the floor or so), then wide, for points well off the mesh.
constexpr float kNearExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr float kWideExtents[3] = {25.0f, 50.0f, 25.0f};
constexpr size_t kSnapMemoSize = 256;
}  // namespace

NavigationSystem::NavigationSystem() : query_(nullptr, dtFreeNavMeshQuery), snapMemo_(kSnapMemoSize) {}

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, so their pointers back to it are cleared.
    for (NavMeshAgent* a : agents_) a->system_ = nullptr;
}

// --- The mesh -------------------------------------------------------------------------------

void NavigationSystem::sceneLoading(Scene& scene) {
    // Cleared before the search, so a scene without a usable surface is left with no mesh instead
    // of the last scene's.
    clearMesh();
    NavMeshSurface* surface = nullptr;
    World::current().forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components()) {
            auto* s = dynamic_cast<NavMeshSurface*>(c.get());
            if (!s || !s->enabled()) continue;
            if (!surface) surface = s;
            else
                Log::Warning("NavMeshSurface on '" + o.path() + "' is ignored: '" + surface->gameObject()->path() +
                             "' already sets this scene's nav mesh");
        }
    });
    if (!surface) return;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    collectStaticTriangles(scene, surface->layers, vertices, indices);
    NavMeshBuildSettings s{surface->agentRadius, surface->agentHeight, surface->agentClimb, surface->agentSlope,
                           surface->voxelSize};
    if (!bake(vertices, indices, s)) return;
}

void NavigationSystem::sceneUnloading(Scene&) { clearMesh(); }

// Undoes everything tied to the current mesh but keeps the agents and their destinations: an agent
// with a destination is marked dirty so that it is resolved again on the next mesh.
void NavigationSystem::clearMesh() {
    fields_.clear();
    for (NavMeshAgent* a : agents_) {
        a->field_.reset();
        a->placed_ = false;
        a->polyRef_ = 0;
        a->poly_ = a->targetPoly_ = a->pathPoly_ = -1;
        a->cornerCount_ = 0;
        a->hasPath_ = false;
        a->destinationDirty_ = a->hasDestination_;
    }
    query_.reset();
    mesh_.reset();
    graph_ = NavGraph();
    // The memo holds polygon references of the mesh just freed, so its entries must not answer for
    // the next one.
    for (auto& m : snapMemo_) m.valid = false;
    lastSnap_ = nullptr;
}

// The old mesh is gone even when the new bake fails.
bool NavigationSystem::bake(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                            const NavMeshBuildSettings& s) {
    clearMesh();
    std::string error;
    DetourMesh mesh = bakeNavMesh(vertices, indices, s, error);
    if (!mesh) {
        Log::Warning("No nav mesh for this scene: " + error);
        return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh.get(), 2048))) {
        Log::Error("No nav mesh for this scene: the query could not be set up");
        query_.reset();
        return false;
    }
    // The query keeps a raw pointer to the mesh; moving the owner leaves the mesh at the same
    // address, so the pointer stays good.
    mesh_ = std::move(mesh);
    graph_.build(*mesh_);
    return true;
}

// A result with ref 0 means not found. The far flag is set once the near box has missed, so it is
// also set when both boxes miss.
NavigationSystem::Snap NavigationSystem::snap(Vector3 p) const {
    Snap out;
    if (!query_ || !p.isFinite()) return out;
    float nearest[3];
    for (const float* extents : {kNearExtents, kWideExtents}) {
        dtPolyRef ref = 0;
        query_->findNearestPoly(&p.x, extents, &filter_, &ref, nearest);
        if (ref) {
            out.ref = ref;
            out.poly = graph_.indexOf(ref);
            out.point = Vector3(nearest[0], nearest[1], nearest[2]);
            return out;
        }
        out.far = true;
    }
    return out;
}

// Points are compared by their bytes, so 0 and -0 count as different points, and a NaN matches
// itself and is not searched for again.
const NavigationSystem::Snap& NavigationSystem::snapDestination(Vector3 p) {
    // A horde sets one point in a frame: the entry found last is tried first.
    if (lastSnap_ && std::memcmp(&lastSnap_->point, &p, sizeof p) == 0) return lastSnap_->snap;
    uint32_t bits[3];
    static_assert(sizeof bits == sizeof(Vector3));
    std::memcpy(bits, &p, sizeof bits);
    // Two points that share a slot replace each other, which costs a new search but cannot give a
    // wrong answer.
    SnapMemo& m = snapMemo_[(bits[0] * 73856093u ^ bits[1] * 19349663u ^ bits[2] * 83492791u) % kSnapMemoSize];
    if (!m.valid || std::memcmp(&m.point, &p, sizeof p) != 0) m = {p, snap(p), true};
    lastSnap_ = &m;
    return m.snap;
}

// The search box reaches further than maxDistance at its corners, so the distance is tested again:
// with a limit of 1, a point off by 0.9 in both x and z is 1.27 away and is refused. The negated
// comparison also refuses NaN.
bool NavigationSystem::samplePosition(Vector3 source, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    if (!query_ || !source.isFinite() || !(maxDistance >= 0)) return false;
    float d = std::min(maxDistance, 1e6f), extents[3] = {d, d, d}, nearest[3];
    dtPolyRef ref = 0;
    query_->findNearestPoly(&source.x, extents, &filter_, &ref, nearest);
    if (!ref) return false;
    Vector3 p(nearest[0], nearest[1], nearest[2]);
    if (Vector3::Distance(p, source) > maxDistance) return false;
    hit = {p, Vector3::up(), Vector3::Distance(p, source), true};
    return true;
}

// The ray starts at the source's snapped point, so distances are measured from there and not from
// the source itself.
bool NavigationSystem::raycast(Vector3 source, Vector3 target, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    Snap from = snap(source);
    if (!from.ref || !target.isFinite()) return false;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[64];
    int count = 0;
    query_->raycast(from.ref, &from.point.x, &target.x, &filter_, &t, normal, path, &count, 64);
    // Detour gives FLT_MAX when the ray reaches its end unhindered. Otherwise t is the fraction
    // travelled: 0.25 on a 10 m ray is a hit at 2.5 m.
    if (t == FLT_MAX || t >= 1.0f) {
        hit = {target, Vector3::zero(), Vector3::Distance(from.point, target), false};
        return false;
    }
    Vector3 at = Vector3::LerpUnclamped(from.point, target, t);
    hit = {at, Vector3(normal[0], normal[1], normal[2]), Vector3::Distance(from.point, at), true};
    return true;
}

// --- The update -----------------------------------------------------------------------------

void NavigationSystem::postUpdate() {
    frame_ = World::current().time().frameCount;
    if (!mesh_) {
        warnMeshless();
        flushReports();
        return;
    }
    float dt = Time::deltaTime();
    // Agents waiting for a path are steered after refreshPaths, so they can use the new path in
    // the same update. With dt at 0 paths are still refreshed, but no agent moves.
    prepareAgents(dt);  // also steers the agents that want no new path
    refreshPaths();
    steerWaiting(dt);
    if (dt > 0) {
        separateAndMove(dt);
        moveAgents(dt);
    }
    dropUnusedFields();
    flushReports();
}

void NavigationSystem::warnMeshless() {
    for (NavMeshAgent* a : agents_) {
        if (a->warned_ & WarnedNoMesh) continue;
        a->warned_ |= WarnedNoMesh;
        report(NoMesh, *a, "the scene has no nav mesh (a NavMeshSurface bakes one); the agent stays where it is");
    }
}

// --- Agents ---------------------------------------------------------------------------------

void NavigationSystem::add(NavMeshAgent& a) {
    // An agent's slot_ is its index in both agents_ and objects_, so the two lists must grow and
    // shrink together.
    a.system_ = this;
    a.slot_ = static_cast<int32_t>(agents_.size());
    a.placed_ = false;
    agents_.push_back(&a);
    objects_.push_back(a.gameObject());
}

void NavigationSystem::remove(NavMeshAgent& a) {
    // The slot test makes a second removal, or that of an agent never added, do nothing.
    if (a.slot_ < 0 || a.slot_ >= static_cast<int32_t>(agents_.size()) || agents_[a.slot_] != &a) return;
    // The last agent fills the gap: removing slot 1 of 5 moves agent 4 there. When a is itself the
    // last, this writes its slot again, so slot_ is set to -1 only afterwards.
    agents_[a.slot_] = agents_.back();
    agents_[a.slot_]->slot_ = a.slot_;
    agents_.pop_back();
    objects_[a.slot_] = objects_.back();
    objects_.pop_back();
    a.slot_ = -1;
    a.system_ = nullptr;
    a.field_.reset();
}

// Only the first report of a kind keeps its text; later ones just add to the count until
// flushReports: three agents give one line ending in "(and 2 more agents)".
void NavigationSystem::report(ReportKind kind, NavMeshAgent& a, std::string text) {
    Report& r = reports_[kind];
    if (r.count++ == 0) r.first = "NavMeshAgent on '" + a.gameObject()->path() + "': " + std::move(text);
}

void NavigationSystem::flushReports() {
    for (Report& r : reports_) {
        if (r.count == 0) continue;
        std::string line = r.first;
        if (r.count > 1) line += " (and " + std::to_string(r.count - 1) + " more agents)";
        Log::Warning(std::move(line));
        r = Report{};
    }
}

void NavigationSystem::dump(Value& out) const {
    Value nav = Value::object();
    nav.set("polygons", graph_.polygonCount());
    nav.set("agents", static_cast<int64_t>(agents_.size()));
    nav.set("flowFields", static_cast<int64_t>(fields_.size()));
    out.set("navMesh", std::move(nav));
}

}  // namespace horde
