/*
 * Runs a game world: step advances the scene's components, the systems and the routine scheduler
 * by one frame in a fixed order. Components are listed by componentAdded, woken by
 * enableComponent, started by startPending and taken out by retireComponent. Destroy and the scene
 * requests just queue their work, which step carries out after the hook passes. While building_ is
 * above zero new components are listed but not woken, so that a tree is complete before its hooks
 * run. Code that may run hooks or loaders makes this world current_ and then puts the outer one
 * back.
 */
#include "platform/engine/world.h"

#include "platform/engine/prefetch.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/engine/json_file.h"
#include "platform/engine/loggable_text.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scheduler.h"

namespace horde {

namespace {
// Worlds alive, oldest first: when the current one goes, the newest other one is current.
std::vector<World*>& liveWorlds() {
    // Built at first use, so a world made by a static initialiser elsewhere finds it ready.
    static std::vector<World*> w;
    return w;
}

struct SystemRegistration {
    std::type_index type;
    SystemFactory factory;
};
std::vector<SystemRegistration>& systemRegistrations() {
    // Registrations may come from static initialisers in an order the language leaves open; a
    // local static exists by the first call.
    static std::vector<SystemRegistration> r;
    return r;
}

// Keeps rounding noise out of the trace: 0.30000000000000004 becomes 0.3.
double roundMicro(double t) { return std::round(t * 1e6) / 1e6; }

// A template may copy another; a chain longer than this is a mistake (or hostile).
constexpr size_t kMaxTemplateNesting = 16;

// Climbs from the working directory to the nearest folder that holds assets/build.json, so the
// program can be started from a subfolder of the project. The fallback path is returned without a
// check that it exists.
std::string findAssetRoot() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::path p = fs::current_path(ec); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "assets" / "build.json", ec)) return (p / "assets").string();
        // The parent of a root directory is the root itself, so without this test the climb would
        // not end.
        if (p == p.parent_path()) break;
    }
#ifdef HORDE_SOURCE_DIR
    return std::string(HORDE_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}
}  // namespace

void registerSystem(std::type_index type, SystemFactory factory) {
    systemRegistrations().push_back({type, std::move(factory)});
}

// The place is the order of registration, not the order in which systems run. It matches
// systemsInPlace_, which the constructor fills before it sorts systems_. An unregistered type
// gives SIZE_MAX.
size_t World::systemPlace(const std::type_info& type) {
    const auto& regs = systemRegistrations();
    for (size_t i = 0; i < regs.size(); ++i)
        if (regs[i].type == std::type_index(type)) return i;
    return SIZE_MAX;
}

// Records changes of state, not repeated reports: a second press of a held name leaves its downAt
// frame alone. For a tap within frame 10, downAt is 10 and the release is put aside; releaseTaps
// then repeats it in frame 11, where the frames differ, and upAt becomes 11.
void InputState::setHeld(std::string_view name, bool down, int64_t frame) {
    std::string key(name);
    // A new press cancels a release still waiting from a tap, or the next frame would let go of a
    // name that is down again.
    if (down) releaseNextFrame.erase(key);
    bool was = held[key];
    if (down == was) return;
    // A press let go within its own frame (a tap shorter than a frame) counts as held for that
    // frame and is let go at the start of the next, as the window's devices do.
    if (!down) {
        auto at = downAt.find(key);
        if (at != downAt.end() && at->second == frame) {
            releaseNextFrame.insert(std::move(key));
            return;
        }
    }
    held[key] = down;
    (down ? downAt : upAt)[key] = frame;
}

void InputState::releaseTaps(int64_t frame) {
    std::set<std::string, std::less<>> taps;
    // Taken out whole before the loop, because setHeld can itself put names into releaseNextFrame.
    taps.swap(releaseNextFrame);
    for (const std::string& key : taps) setHeld(key, false, frame);
}

// --- Random -------------------------------------------------------------------------------
// PCG32: small, fast and the same on every platform.

void RandomGenerator::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to run through its full period; seed 5 gives 11.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL + seed;
    next();
}

uint32_t RandomGenerator::next() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by 0 to 31 bits. For a rotation of 0 the mask turns the left shift of 32,
    // which is undefined for a 32-bit value, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

// Keeps the upper 24 bits, which a float holds exactly, and divides by the largest such number, so
// both 0 and 1 can come out.
float RandomGenerator::value() { return static_cast<float>(next() >> 8) / 16777215.0f; }

float RandomGenerator::range(float lo, float hi) { return lo + (hi - lo) * value(); }

// hi is excluded: range(0, 10) gives 0 to 9, and an empty or reversed range gives lo without
// drawing a number.
int RandomGenerator::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first because hi - lo can overflow an int: from -2000000000 to 2000000000 the span
    // is 4000000000, which fits 32 unsigned bits.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    // For span 10 the remainder is 5 and the limit 4294967290, a multiple of 10, so each result
    // has equally many draws behind it. A rejected draw still advances the generator, so one call
    // may use up several numbers.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;  // reject the biased tail
    uint32_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

// --- World --------------------------------------------------------------------------------

World::World(WorldOptions options)
    : options_(std::move(options)), random_(options_.seed), scheduler_(std::make_unique<Scheduler>()) {
    liveWorlds().push_back(this);
    current_ = this;
    assetRoot_ = options_.assetRoot.empty() ? findAssetRoot() : options_.assetRoot;
    scene_ = std::make_unique<Scene>();
    scene_->name_ = "Untitled";
    loadBuildTable();
    // Loops over a copy, so a factory that registers a further system cannot invalidate the loop.
    auto regs = systemRegistrations();
    for (auto& r : regs) {
        systems_.push_back(r.factory());
        systemsInPlace_.push_back(systems_.back().get());
    }
    // Moves the owning pointers and not the systems, so the raw pointers in systemsInPlace_ stay
    // valid. Systems of equal order keep their order of registration.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

World::~World() {
    current_ = this;
    flushEcho();
    // The scene goes while systems and scheduler still exist, since its OnDestroy hooks and the
    // systems' sceneUnloading calls may use them.
    unloadScene();
    // The unload stopped the routines before it ran the OnDestroy hooks, and those hooks may have
    // started new ones.
    scheduler_->stopAll();
    templateNames_.clear();
    templates_.clear();
    systems_.clear();
    auto& live = liveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // Hands over to the newest world left, so code that asks for the current world does not reach
    // this one after its end.
    current_ = live.empty() ? nullptr : live.back();
}

World& World::fallback() {
    static World world;  // code run outside any world (static initialisers, tools)
    return world;
}

// Fills the scene table in document order; a scene's build index is its position there. A missing
// file is accepted silently, a malformed one is logged and leaves the table empty.
void World::loadBuildTable() {
    std::string text, error;
    std::string file = assetRoot_ + "/build.json";
    if (!readTextFile(file, text, error)) return;  // no table: scenes open by path only
    Value doc;
    if (!parseJson(text, doc, error)) {
        log(LogLevel::Error, file + ": " + error);
        return;
    }
    const Value* scenes = doc.find("scenes");
    if (!scenes || !scenes->isArray()) {
        log(LogLevel::Error, file + ": /scenes: expected an array of {name, path}");
        return;
    }
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Value& s = (*scenes)[i];
        const Value* name = s.find("name");
        const Value* path = s.find("path");
        if (!name || !name->isString() || !path || !path->isString()) {
            log(LogLevel::Error, file + ": /scenes/" + std::to_string(i) + ": expected {name, path}");
            // One bad entry drops the whole table: skipping it would shift the build index of the
            // scenes after it.
            sceneTable_.clear();
            return;
        }
        sceneTable_.push_back({name->asString(), path->asString()});
    }
}

int World::sceneIndexByName(std::string_view name) const {
    for (size_t i = 0; i < sceneTable_.size(); ++i)
        if (sceneTable_[i].name == name) return static_cast<int>(i);
    return -1;
}

void World::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        log(LogLevel::Warning, "time scale must be a finite number >= 0; kept " + std::to_string(time_.timeScale));
        return;
    }
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    if (tracing()) trace("timescale", {{"value", scale}});
}

// --- Frame --------------------------------------------------------------------------------

// Inline in the passes that call it thousands of times a frame; what a throw costs is out of line.
[[gnu::always_inline]] inline void World::callHook(Component& c, void (Component::*hook)(), const char* name) {
    // Game code that throws loses that one call, not the run.
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        hookFailed(c, name, e.what());
    } catch (...) {
        hookFailed(c, name, nullptr);
    }
}

void World::hookFailed(Component& c, const char* name, const char* what) {
    std::string text = std::string(name) + " of " + c.typeInfo().name + " on " + c.gameObject_->path() + " failed";
    if (what) text += std::string(": ") + what;
    log(LogLevel::Error, std::move(text));
}

// Calls one frame hook on the listed components in list order. Marks run parallel to the list and
// hold the asleep flag and a cached answer to whether the object is active, so that a pass need
// not climb the parents of each object each frame.
void World::runComponents(int list, void (Component::*hook)(), const char* name) {
    const std::vector<Component*>& components = hookLists_[list];
    std::vector<uint8_t>& marks = hookMarks_[list];
    // The active marks of an older hierarchy are dropped; one that changes during the pass is
    // asked of the objects themselves until the next pass.
    const uint64_t epoch = GameObject::hierarchyEpoch();
    if (hookEpoch_[list] != epoch) {
        // Keeps the asleep bit, which setHookAsleep owns, and clears the cached activity for this
        // pass to ask afresh.
        for (uint8_t& m : marks) m &= kHookAsleep;
        hookEpoch_[list] = epoch;
    }
    auto active = [&](size_t i, const GameObject& o) {
        if (GameObject::hierarchyEpoch() != epoch) return o.activeInHierarchy();
        if (!(marks[i] & kHookActiveKnown)) marks[i] |= kHookActiveKnown | (o.activeInHierarchy() ? kHookActive : 0);
        return (marks[i] & kHookActive) != 0;
    };
    size_t n = components.size();  // components added by the pass wait for the next one
    // A crowd's components lie far apart in memory: ask for the first lines of the components
    // eight calls ahead and, once those have arrived, for what they will read four calls ahead.
    constexpr size_t kComponentsAhead = 8, kReadsAhead = 4;
    // Goes by index, because a hook may add components and make the vector reallocate. Positions
    // hold through the pass: a component that leaves puts a null in its slot, and step packs the
    // lists after the passes.
    for (size_t i = 0; i < n; ++i) {
        if (i + kComponentsAhead < n && !(marks[i + kComponentsAhead] & kHookAsleep))
            prefetchLines(components[i + kComponentsAhead], Component::kPrefetchLead);
        if (i + kReadsAhead < n && !(marks[i + kReadsAhead] & kHookAsleep))
            if (const Component* next = components[i + kReadsAhead]) next->prefetch();
        // Tested before the component is read, so a sleeping one costs a look at its mark and no
        // access to its own memory.
        if (marks[i] & kHookAsleep) continue;
        Component* c = components[i];
        if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !active(i, *c->gameObject_)) continue;
        callHook(*c, hook, name);
    }
}

void World::startPending() {
    // Start may enable further components; those start in this pass too.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        // A component that was switched off since it was queued is dropped here. As started_ is
        // still false, enableComponent queues it again when it is next enabled.
        Component* c = toStart_[i].get();
        if (!c || c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not run again, and neither is one that
        // queues its own component a second time.
        c->started_ = true;
        callHook(*c, &Component::Start, "Start");
    }
    // Given back: a burst of spawns (a whole horde at once) would keep its size for good.
    toStart_.clear();
    toStart_.shrink_to_fit();
}

// Advances the world by dt seconds. A negative or non-finite dt counts as 0: the frame still runs
// and is counted, with the clocks standing still. atFrameStart runs after the clocks are set and
// before the first hook, so input it supplies is seen by the whole frame.
void World::step(double dt, const std::function<void()>& atFrameStart) {
    World* outer = current_;
    current_ = this;
    inFrame_ = true;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    time_.unscaledDeltaTime = static_cast<float>(dt);
    // The cap comes before the scale: with a maximum of 0.1 and scale 2, a dt of 0.5 gives 0.2.
    // The unscaled clock takes the full 0.5.
    time_.deltaTime = static_cast<float>(std::min(dt, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale);
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    ++time_.frameCount;
    // Set before hooks run, so that waits begun in this frame count from this frame's time.
    scheduler_->setClock(time_.time, time_.unscaledTime, time_.frameCount);
    input_.releaseTaps(time_.frameCount);
    if (atFrameStart) atFrameStart();

    startPending();

    // Time is saved up and spent in whole fixed steps: at 0.02 a step, a frame of 0.05 runs two
    // steps and leaves about 0.01 for the next frame.
    time_.fixedAccumulator += time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding left the sum a hair short. The limit of
    // eight keeps a long frame from causing ever longer ones.
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime && steps < 8) {
        time_.inFixedStep = true;
        runComponents(0, &Component::FixedUpdate, "FixedUpdate");
        for (auto& s : systems_) s->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.fixedAccumulator -= time_.fixedDeltaTime;
        ++steps;
    }
    // Drops the backlog that eight steps could not clear, down to one step at most. At 0.02 a
    // step, 0.3 seconds leave 0.14 after eight steps, cut to 0.02.
    if (steps == 8)
        time_.fixedAccumulator = std::min(time_.fixedAccumulator, static_cast<double>(time_.fixedDeltaTime));

    // Components that a fixed step brought in get their Start before their first Update.
    startPending();
    runComponents(1, &Component::Update, "Update");
    scheduler_->resumeFrame(time_.time, time_.unscaledTime, time_.frameCount);
    for (auto& s : systems_) s->postUpdate();
    // Comes after Update, the routines and the systems' postUpdate, so a LateUpdate sees where
    // those have put things.
    runComponents(2, &Component::LateUpdate, "LateUpdate");
    runComponents(3, &Component::OnGUI, "OnGUI");
    for (auto& s : systems_) s->render();
    scheduler_->resumeEndOfFrame();
    // The hook passes are over, so no loop over the components is under way when objects are
    // freed.
    flushDestroyed();

    if (requestedScene_) {
        int index = *requestedScene_;
        // Cleared before the load, because the new scene's Awake and Start run inside it and may
        // ask for another scene. That request has to survive until the end of the next frame.
        requestedScene_.reset();
        // A direct request wins over a background one still waiting, which is dropped.
        asyncScene_.reset();
        loadSceneNow(index);
    } else if (asyncScene_ && time_.frameCount > asyncRequestFrame_) {
        int index = *asyncScene_;
        asyncScene_.reset();
        loadingInBackground_ = true;
        loadSceneNow(index);
        loadingInBackground_ = false;
    }
    input_.mouseDelta = {};
    // The pointer's turn lasts its frame; an axis it left at rest is dropped again.
    for (auto [name, turn] : {std::pair{"Mouse X", input_.pointerTurn.x}, std::pair{"Mouse Y", input_.pointerTurn.y}}) {
        if (turn == 0) continue;
        auto it = input_.axes.find(name);
        if (it == input_.axes.end()) continue;
        // Takes back the pointer's share alone: an axis at 3 with a turn of 2 stays at 1, held by
        // whatever else set it.
        it->second -= turn;
        if (it->second == 0) input_.axes.erase(it);
    }
    input_.pointerTurn = {};
    // Compact the update lists now and then.
    for (int list = 0; list < 4; ++list) {
        std::vector<Component*>& components = hookLists_[list];
        if (components.size() <= 64) continue;
        size_t live = 0;
        for (auto* c : components) live += c != nullptr;
        // Packs when fewer than half the slots are in use: 49 live of 100 are packed, 50 are not.
        // Lists of up to 64 slots are left as they are.
        if (live * 2 >= components.size()) continue;
        std::vector<Component*> packed;
        std::vector<uint8_t> packedMarks;
        packed.reserve(live);
        packedMarks.reserve(live);
        for (size_t i = 0; i < components.size(); ++i)
            if (Component* c = components[i]) {
                // componentGone and setHookAsleep find a slot by this index, so it has to move
                // with the component, as does its mark. The order of calls is unchanged.
                c->hookIndex_[list] = static_cast<int32_t>(packed.size());
                packed.push_back(c);
                packedMarks.push_back(hookMarks_[list][i]);
            }
        components = std::move(packed);
        hookMarks_[list] = std::move(packedMarks);
    }
    inFrame_ = false;
    // A world stepped while none was current stays current afterwards.
    current_ = outer ? outer : this;
}

// Each bit of hook stands for the list of the same number: 0 FixedUpdate, 1 Update, 2 LateUpdate,
// 3 OnGUI, as step passes them. The slot must still hold this very component, or the change is
// ignored.
void World::setHookAsleep(Component& c, FrameHook hook, bool asleep) {
    for (int list = 0; list < 4; ++list) {
        if (!(hook & (1u << list))) continue;
        int32_t i = c.hookIndex_[list];
        if (i >= 0 && static_cast<size_t>(i) < hookLists_[list].size() && hookLists_[list][i] == &c)
            hookMarks_[list][i] =
                static_cast<uint8_t>((hookMarks_[list][i] & ~kHookAsleep) | (asleep ? kHookAsleep : 0));
    }
}

void World::objectsMoved() {
    for (auto& s : systems_) s->objectsMoved();
}

// --- Scenes -------------------------------------------------------------------------------

void World::requestScene(int index) {
    if (index < 0 || index >= static_cast<int>(sceneTable_.size())) {
        log(LogLevel::Error, "Scene with build index " + std::to_string(index) + " is not in the scene table");
        return;
    }
    if (tracing())
        trace("scene",
              {{"event", "requested"}, {"index", index}, {"name", sceneTable_[index].name}, {"background", false}});
    // Overwrites an earlier request, so the last one made in a frame is loaded.
    requestedScene_ = index;
}

void World::requestScene(std::string_view name) {
    int index = sceneIndexByName(name);
    if (index < 0) {
        log(LogLevel::Error, "Scene '" + std::string(name) + "' is not in the scene table");
        return;
    }
    requestScene(index);
}

void World::requestSceneAsync(int index) {
    if (index < 0 || index >= static_cast<int>(sceneTable_.size())) {
        log(LogLevel::Error, "Scene with build index " + std::to_string(index) + " is not in the scene table");
        return;
    }
    if (tracing())
        trace("scene",
              {{"event", "requested"}, {"index", index}, {"name", sceneTable_[index].name}, {"background", true}});
    // The background request already waiting is kept, unlike with requestScene, where the latest
    // wins.
    if (!asyncScene_) {
        asyncScene_ = index;
        asyncRequestFrame_ = time_.frameCount;
    }
}

// Loads at once instead of at the frame's end. The new scene is built in full before the old one
// is touched, so after a failed load the current scene runs on; the error is logged and also
// copied to error when the caller passed one.
bool World::loadSceneNow(int index, std::string* error) {
    if (index < 0 || index >= static_cast<int>(sceneTable_.size())) {
        std::string e = "Scene with build index " + std::to_string(index) + " is not in the scene table";
        log(LogLevel::Error, e);
        if (error) *error = e;
        return false;
    }
    World* outer = current_;
    current_ = this;
    std::string err;
    // Keeps the components from waking as they are added; switchScene wakes them together once the
    // old scene is gone.
    ++building_;
    std::unique_ptr<Scene> next = SceneLoader::loadScene(*this, assetRoot_ + "/" + sceneTable_[index].path, err);
    --building_;
    bool ok = next != nullptr;
    if (ok) {
        next->buildIndex_ = index;
        next->name_ = sceneTable_[index].name;
        switchScene(std::move(next));
    } else {
        log(LogLevel::Error, err);
        if (error) *error = err;
    }
    current_ = outer ? outer : this;
    return ok;
}

bool World::loadSceneFileNow(const std::string& path, std::string* error) {
    World* outer = current_;
    current_ = this;
    std::string err;
    ++building_;
    std::unique_ptr<Scene> next = SceneLoader::loadScene(*this, path, err);
    --building_;
    bool ok = loadBuilt(std::move(next), path, err, error);
    current_ = outer ? outer : this;
    return ok;
}

bool World::loadSceneTextNow(const std::string& text, const std::string& path, std::string* error) {
    World* outer = current_;
    current_ = this;
    std::string err;
    ++building_;
    std::unique_ptr<Scene> next = SceneLoader::loadSceneText(*this, path, text, err);
    --building_;
    bool ok = loadBuilt(std::move(next), path, err, error);
    current_ = outer ? outer : this;
    return ok;
}

bool World::loadBuilt(std::unique_ptr<Scene> next, const std::string& path, const std::string& err,
                      std::string* error) {
    if (!next) {
        log(LogLevel::Error, err);
        if (error) *error = err;
        return false;
    }
    // A document of the scene table opened by its path takes its place in the table.
    next->buildIndex_ = -1;
    for (size_t i = 0; i < sceneTable_.size(); ++i) {
        std::error_code ec;
        // Compares the files themselves and not the spelling of the paths, so a relative and an
        // absolute path to one file match. A file that cannot be looked up sets ec and counts as
        // no match.
        if (std::filesystem::equivalent(assetRoot_ + "/" + sceneTable_[i].path, path, ec)) {
            next->buildIndex_ = static_cast<int>(i);
            next->name_ = sceneTable_[i].name;
        }
    }
    switchScene(std::move(next));
    return true;
}

// Empties the scene but leaves the Scene object in place. The systems hear of it first, while the
// objects are still whole.
void World::unloadScene() {
    if (!scene_) return;
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    // End every routine first, so that none runs against a half-destroyed scene.
    scheduler_->stopAll();
    // Taken out of the scene first, so OnDestroy hooks that search it no longer find these
    // objects.
    auto roots = std::move(scene_->roots_);
    scene_->roots_.clear();
    // Runs the hooks of all the trees before any is freed, so one object's OnDestroy can still
    // reach another root.
    for (auto& r : roots) destroyObjectTree(*r);
    roots.clear();
    // What is still queued for destruction or Start belonged to the scene that has gone.
    pendingDestroy_.clear();
    toStart_.clear();
}

// Order matters: the old scene ends, the new one is put in place, systems prepare in sceneLoading,
// objects wake, and systems hear sceneLoaded before the first Start runs.
void World::switchScene(std::unique_ptr<Scene> next) {
    unloadScene();
    scene_ = std::move(next);
    GameObject::hierarchyChanged();
    time_.sceneStartTime = time_.time;
    for (auto& s : systems_) s->sceneLoading(*scene_);
    // Works from a list of its own, since Awake and OnEnable may create roots and so change the
    // scene's list. Those new roots are woken by the call that makes them.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : scene_->roots_) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* o = r.get(); o && o->activeInHierarchy()) activateTree(*o);
    if (tracing())
        trace("scene", {{"event", "loaded"},
                        {"index", scene_->buildIndex_},
                        {"name", scene_->name_},
                        {"background", loadingInBackground_}});
    for (auto& s : systems_) s->sceneLoaded(*scene_);
    // The scene's objects start before its first frame, at the time it loaded, so that their
    // routines count from the load.
    startPending();
}

// Tries the path under the asset root first and then as given. Under the root it is normalised, so
// that "a/../b" and "b" share one cached template.
GameObject* World::loadTemplate(const std::string& assetPath, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path underAssets = fs::path(assetRoot_) / assetPath;
    if (fs::is_regular_file(underAssets, ec))
        return loadTemplateFile(underAssets.lexically_normal().string(), assetPath, error);
    return loadTemplateFile(assetPath, assetPath, error);
}

// Loads a file once and hands out the same root from then on. The world keeps ownership; callers
// copy the template and do not free it.
GameObject* World::loadTemplateFile(const std::string& file, const std::string& name, std::string* error) {
    auto it = templates_.find(file);
    if (it != templates_.end()) return it->second.root.get();
    // templatesLoading_ is the chain of files being read now. If A copies B and B copies A, the
    // second A is found here, before the recursion can run on.
    if (std::find(templatesLoading_.begin(), templatesLoading_.end(), file) != templatesLoading_.end()) {
        if (error) *error = "template " + name + " includes itself";
        return nullptr;
    }
    if (templatesLoading_.size() >= kMaxTemplateNesting) {
        if (error) *error = "templates nested deeper than " + std::to_string(kMaxTemplateNesting) + " levels";
        return nullptr;
    }
    World* outer = current_;
    current_ = this;
    templatesLoading_.push_back(file);
    std::string err;
    ++building_;
    std::unique_ptr<GameObject> t = SceneLoader::loadTemplate(*this, file, err);
    --building_;
    templatesLoading_.pop_back();
    current_ = outer ? outer : this;
    if (!t) {
        if (error) *error = err;
        return nullptr;
    }
    GameObject* raw = t.get();
    // Keyed by address, which stays valid because templates_ owns the root and moving its pointer
    // does not move the object.
    templateNames_[raw] = name;
    templates_[file] = {std::move(t), name};
    return raw;
}

std::string World::templateName(const GameObject& t) const {
    auto it = templateNames_.find(&t);
    return it == templateNames_.end() ? std::string() : it->second;
}

// --- Objects ------------------------------------------------------------------------------

void World::registerObject(Object&) {}

void World::adopt(std::unique_ptr<GameObject> root) {
    root->transform_.parent_ = nullptr;
    GameObject::hierarchyChanged();
    root->scene_ = scene_.get();
    root->world_ = this;
    scene_->roots_.push_back(std::move(root));
}

// Takes the object out of its parent's list or the scene's roots and passes ownership to the
// caller, who frees it by dropping the result. Null means it was not in that list.
std::unique_ptr<GameObject> World::detach(GameObject& o) {
    auto& list = o.parent() ? o.parent()->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &o) {
            // Moved out before the erase, which would otherwise free the object.
            std::unique_ptr<GameObject> self = std::move(*it);
            list.erase(it);
            o.transform_.parent_ = nullptr;
            GameObject::hierarchyChanged();
            return self;
        }
    return nullptr;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto o = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = o.get();
    raw->world_ = this;
    raw->scene_ = scene_.get();
    if (parent) {
        raw->transform_.parent_ = &parent->gameObject();
        parent->gameObject().children_.push_back(std::move(o));
        GameObject::hierarchyChanged();
    } else {
        adopt(std::move(o));
    }
    return raw;
}

void World::componentAdded(Component& c) {
    GameObject* o = c.gameObject_;
    // Templates stay unlisted, so their components get no frame hooks and searches do not find
    // them.
    if (o->isTemplate_) return;
    c.listed_ = true;
    const TypeInfo& type = c.typeInfo();
    // The registered hook set is trusted for that exact C++ class. A class derived from it without
    // a registration of its own may override other hooks, so it goes into all four lists.
    uint8_t hooks = type.cppType && *type.cppType == typeid(c) ? type.frameHooks : uint8_t{kAllFrameHooks};
    for (int list = 0; list < 4; ++list)
        if (hooks & (1u << list)) {
            c.hookIndex_[list] = static_cast<int32_t>(hookLists_[list].size());
            hookLists_[list].push_back(&c);
            hookMarks_[list].push_back(0);
        }
    // A rising number that gives firstOfKind and allOfKind their order across types.
    c.created_ = ++componentsCreated_;
    // Remembered so that componentGone looks in the same list; typeid asked from a base class's
    // destructor would name the base.
    c.listedType_ = &typeid(c);
    TypeList& typeList = byType_[std::type_index(*c.listedType_)];
    c.typeSlot_ = static_cast<int32_t>(typeList.components.size());
    typeList.components.push_back(&c);
    // During a build the waking is left to the activateTree call that follows it.
    if (building_ == 0 && o->activeInHierarchy()) enableComponent(c);
}

// Removes the component from the hook lists and its type list. A repeated call does nothing, as
// the indices are then -1.
void World::componentGone(Component& c) {
    for (int list = 0; list < 4; ++list) {
        int32_t i = c.hookIndex_[list];
        std::vector<Component*>& components = hookLists_[list];
        // A null instead of an erase keeps the slots of the others valid, also for a pass that is
        // running now.
        if (i >= 0 && static_cast<size_t>(i) < components.size() && components[i] == &c) components[i] = nullptr;
        c.hookIndex_[list] = -1;
    }
    c.listed_ = false;
    if (c.typeSlot_ < 0) return;
    auto it = byType_.find(std::type_index(*c.listedType_));
    if (it != byType_.end()) {
        TypeList& list = it->second;
        auto slot = static_cast<size_t>(c.typeSlot_);
        if (slot < list.components.size() && list.components[slot] == &c) {
            list.components[slot] = nullptr;
            // Packed once mostly empty; the order stays.
            if (++list.removed > 32 && list.removed * 2 > list.components.size()) {
                size_t n = 0;
                for (Component* x : list.components)
                    if (x) {
                        x->typeSlot_ = static_cast<int32_t>(n);
                        list.components[n++] = x;
                    }
                list.components.resize(n);
                list.removed = 0;
            }
        }
    }
    c.typeSlot_ = -1;
}

bool World::findable(const Component& c, bool includeInactive) const {
    if (c.destroyed_) return false;
    // Destroy marks just the object it was given, so the parents have to be asked as well.
    for (const GameObject* o = c.gameObject_; o; o = o->parent())
        if (o->destroyPending_) return false;  // on its way out with its subtree
    return includeInactive || c.gameObject_->activeInHierarchy();
}

// Finds the earliest created match. Each list holds one exact class, so testing a single sample
// decides for the whole list, derived classes included.
Component* World::firstOfKind(KindTest isKind, bool includeInactive) const {
    Component* best = nullptr;
    for (auto& [type, list] : byType_) {
        Component* sample = nullptr;
        for (Component* c : list.components)
            if (c) {
                sample = c;
                break;
            }
        if (!sample || !isKind(sample)) continue;
        for (Component* c : list.components) {
            // Lists run in creation order. With a best of 12, a list going 5, 20 is left at 20 if
            // 5 was not findable.
            if (best && c && c->created_ > best->created_) break;  // later than what we have
            if (c && findable(*c, includeInactive)) {
                best = c;
                break;
            }
        }
    }
    return best;
}

void World::allOfKind(KindTest isKind, bool includeInactive, std::vector<Component*>& out) const {
    for (auto& [type, list] : byType_) {
        Component* sample = nullptr;
        for (Component* c : list.components)
            if (c) {
                sample = c;
                break;
            }
        if (!sample || !isKind(sample)) continue;
        for (Component* c : list.components)
            if (c && findable(*c, includeInactive)) out.push_back(c);
    }
    // Matches were gathered type by type and are put in creation order here. The sort covers all
    // of out, including what the caller had in it before.
    std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) { return a->created_ < b->created_; });
}

void World::enableComponent(Component& c) {
    if (c.destroyed_) return;
    if (!c.awoken_) {
        // Set before the call, so Awake runs once even if it throws or leads back here.
        c.awoken_ = true;
        callHook(c, &Component::Awake, "Awake");
    }
    // Awake may have switched it or its object off.
    if (c.enabledCalled_ || !c.enabled_ || c.destroyed_ || !c.gameObject_->activeInHierarchy()) return;
    c.enabledCalled_ = true;
    callHook(c, &Component::OnEnable, "OnEnable");
    // Start comes once in a component's life, so one enabled again after it has started is not
    // queued.
    if (!c.started_) toStart_.emplace_back(&c);
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    callHook(c, &Component::OnDisable, "OnDisable");
}

// Ends a component's life without freeing it: OnDisable if it was enabled, then OnDestroy if it
// was ever awake, then removal from the lists. The caller frees it.
void World::retireComponent(Component& c) {
    if (c.destroyed_) return;
    disableComponent(c);
    // Set before OnDestroy, so a hook that destroys its own component again returns at the top.
    c.destroyed_ = true;
    if (c.awoken_) callHook(c, &Component::OnDestroy, "OnDestroy");
    componentGone(c);
}

static void collectActive(GameObject& o, std::vector<Ref<GameObject>>& out) {
    // Parents come before their children. The starting object is added unchecked; a child that is
    // switched off is skipped with all below it.
    out.emplace_back(&o);
    for (auto& ch : o.children())
        if (ch->activeSelf()) collectActive(*ch, out);
}

// Wakes the tree from a list gathered beforehand, because hooks may rearrange it. An object that
// an earlier hook switched off is passed over when its turn comes.
void World::activateTree(GameObject& root) {
    if (root.isTemplate_) return;
    std::vector<Ref<GameObject>> objects;
    collectActive(root, objects);
    for (auto& ref : objects) {
        GameObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        // Index loop: a hook may add components; destruction waits for the frame's end.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy(); ++i)
            enableComponent(*o->components_[i]);
    }
}

// Sends OnDisable and then ends the object's routines, including any that the hook has just
// started.
void World::deactivateTree(GameObject& root) {
    std::vector<Ref<GameObject>> objects;
    collectActive(root, objects);
    for (auto& ref : objects) {
        GameObject* o = ref.get();
        if (!o) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) disableComponent(*o->components_[i]);
        scheduler_->stopOwnedByObject(*o);
    }
}

// Copies the objects and creates blank components, noting each pair of original and copy; field
// values follow in copyObject. Without a parent the caller owns the returned object.
GameObject* World::copyTree(const GameObject& src, GameObject* parent, CopyMap& map,
                            std::vector<std::pair<const Component*, Component*>>& comps) {
    std::unique_ptr<GameObject> o(new GameObject(src.name_));
    GameObject* raw = o.get();
    raw->tag_ = src.tag_;
    raw->transform_.layer_ = src.transform_.layer_;
    raw->activeSelf_ = src.activeSelf_;
    raw->world_ = this;
    raw->scene_ = scene_.get();
    src.transform_.settle();  // a live object's deferred pose is part of what is copied
    raw->transform_.localPosition_ = src.transform_.localPosition_;
    raw->transform_.localRotation_ = src.transform_.localRotation_;
    raw->transform_.localScale_ = src.transform_.localScale_;
    map.add(&src, raw);
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(std::move(o));
    } else {
        o.release();  // owned by the caller through the returned pointer
    }
    for (auto& c : src.components_) {
        // A type that has no factory cannot be made anew, so its components are missing from the
        // copy.
        if (!c->typeInfo().create) continue;
        std::unique_ptr<Component> copy = c->typeInfo().create();
        copy->gameObject_ = raw;
        copy->enabled_ = c->enabled_;
        Component* craw = copy.get();
        raw->components_.push_back(std::move(copy));
        componentAdded(*craw);
        map.add(c.get(), craw);
        comps.emplace_back(c.get(), craw);
    }
    for (auto& ch : src.children_) copyTree(*ch, raw, map, comps);
    GameObject::hierarchyChanged();
    return raw;
}

std::unique_ptr<GameObject> World::copyObject(const GameObject& original) {
    CopyMap map;
    std::vector<std::pair<const Component*, Component*>> comps;
    ++building_;
    std::unique_ptr<GameObject> root(copyTree(original, nullptr, map, comps));
    // Fields are copied in a second pass, when each object and component of the tree has its copy
    // in the map. A field of the first component may refer to the last child, which did not exist
    // during the first pass.
    for (auto& [from, to] : comps)
        for (const FieldInfo* f : from->typeInfo().allFields())
            f->copy(static_cast<const void*>(from), static_cast<void*>(to), map);
    --building_;
    return root;
}

GameObject* World::instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                               const Quaternion* rotation) {
    World* outer = current_;
    current_ = this;
    std::unique_ptr<GameObject> root = copyObject(original);
    GameObject* raw = root.get();
    if (parent) {
        raw->transform_.parent_ = &parent->gameObject();
        parent->gameObject().children_.push_back(std::move(root));
        GameObject::hierarchyChanged();
    } else {
        adopt(std::move(root));
    }
    // Placed before it wakes, so that Awake sees its final pose.
    if (position) raw->transform_.setPosition(*position);
    if (rotation) raw->transform_.setRotation(*rotation);
    // Written before the tree wakes, so the spawn record precedes whatever the copy's own hooks
    // trace.
    if (tracing()) {
        Value::Object rec{{"object", raw->path()}, {"id", raw->instanceId()}};
        std::string name = templateName(original);
        if (!name.empty()) rec.emplace_back("template", name);
        trace("spawn", std::move(rec));
    }
    if (raw->activeInHierarchy()) activateTree(*raw);
    current_ = outer ? outer : this;
    return raw;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return instantiate(original, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return instantiate(original, parent, &position, &rotation);
}

// Queues the target; nothing is freed until flushDestroyed. The delay runs on game time and so
// stands still at time scale 0. Null is ignored and a template is refused.
void World::Destroy(Object* target, float delay) {
    if (!target) return;
    if (auto* o = dynamic_cast<GameObject*>(target)) {
        if (o->isTemplate_) {
            log(LogLevel::Error, "Destroying a template is not permitted (" + o->name() + ")");
            return;
        }
        // Hides the object and its subtree from component searches at once, although it lives on
        // until the end of the frame.
        if (delay <= 0) o->destroyPending_ = true;
    }
    // -1 is due at any time and sorts ahead of the delayed entries.
    double at = delay > 0 ? time_.time + delay : -1.0;
    // A handle is kept and not a pointer, since the target may be gone before its time comes.
    pendingDestroy_.push_back({at, ++destroySeq_, ObjectTable::handleOf(target)});
}

void World::flushDestroyed() {
    if (pendingDestroy_.empty()) return;
    std::vector<PendingDestroy> due, later;
    for (auto& p : pendingDestroy_) (p.at <= time_.time + 1e-6 ? due : later).push_back(p);
    // Put back before any hook runs: an OnDestroy may call Destroy, and that entry then waits for
    // the next flush.
    pendingDestroy_ = std::move(later);
    std::sort(due.begin(), due.end(),
              [](const auto& a, const auto& b) { return a.at != b.at ? a.at < b.at : a.seq < b.seq; });
    // A target whose parent went earlier in this loop no longer resolves and is skipped.
    for (auto& p : due)
        if (Object* o = ObjectTable::resolve(p.target)) destroyNow(*o);
}

// Runs the ending hooks from the parent down and stops routines, but frees nothing; destroyNow and
// unloadScene drop the tree afterwards, so the hooks still see it whole.
void World::destroyObjectTree(GameObject& o) {
    // Index loops: OnDestroy may add components or children, which then go too.
    for (size_t i = 0; i < o.components_.size(); ++i) retireComponent(*o.components_[i]);
    scheduler_->stopOwnedByObject(o);
    for (size_t i = 0; i < o.children_.size(); ++i) destroyObjectTree(*o.children_[i]);
}

void World::destroyNow(Object& target) {
    if (auto* o = dynamic_cast<GameObject*>(&target)) {
        // Traced first, while the object still has its parents and therefore its full path.
        if (tracing()) trace("destroy", {{"object", o->path()}, {"id", o->instanceId()}});
        destroyObjectTree(*o);
        std::unique_ptr<GameObject> self = detach(*o);
        self.reset();
        return;
    }
    auto* c = dynamic_cast<Component*>(&target);
    if (!c || c->destroyed_) return;
    retireComponent(*c);
    // Routines and delayed calls refer to the component, so both end before the erase below frees
    // it.
    scheduler_->stopOwnedBy(*c);
    scheduler_->cancelInvoke(*c, "");
    auto& list = c->gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

// Visits parents before children and leaves out a subtree whose top is waiting for destruction.
// Index loops let fn add objects, which are then visited too if they land behind the current
// position.
void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.destroyPending_) return;
        fn(o);
        for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (size_t i = 0; i < scene_->roots_.size(); ++i) walk(*scene_->roots_[i]);
}

static GameObject* findInTree(GameObject& o, const std::function<bool(GameObject&)>& pred) {
    if (o.destroyed()) return nullptr;
    if (pred(o)) return &o;
    for (size_t i = 0; i < o.children().size(); ++i)
        if (GameObject* found = findInTree(*o.children()[i], pred)) return found;
    return nullptr;
}

GameObject* World::findObject(const std::function<bool(GameObject&)>& pred) const {
    for (size_t i = 0; i < scene_->roots_.size(); ++i)
        if (GameObject* found = findInTree(*scene_->roots_[i], pred)) return found;
    return nullptr;
}

GameObject* World::FindById(uint32_t id) const {
    return findObject([&](GameObject& o) { return o.instanceId() == id; });
}

// Takes three forms: "#42" is an instance id, "/A/B/C" a path from a root, and anything else the
// name of an active object anywhere in the scene. No match gives null.
GameObject* World::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    if (path[0] == '#') {
        uint32_t id = 0;
        for (char c : path.substr(1)) {
            if (c < '0' || c > '9') return nullptr;
            // Builds the number digit by digit: "42" gives 4, then 4 * 10 + 2.
            id = id * 10 + static_cast<uint32_t>(c - '0');
        }
        return FindById(id);
    }
    if (path[0] == '/') {
        path.remove_prefix(1);
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // For "/A/B/C" the root must be named A and is asked for "B/C". Roots may share a name, so
        // when one lacks the rest the next is tried. Unlike the search by name, this does not ask
        // whether the root is active.
        for (auto& r : scene_->roots_) {
            if (r->name_ != first || r->destroyPending_) continue;
            if (slash == std::string_view::npos) return r.get();
            if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    return findObject([&](GameObject& o) { return o.name_ == path && o.activeInHierarchy(); });
}

GameObject* World::FindWithTag(std::string_view tag) const {
    return findObject([&](GameObject& o) { return o.tag_ == tag && o.activeInHierarchy(); });
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.tag_ == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

GameObject* World::mainCamera() const { return FindWithTag("MainCamera"); }

// --- Log, trace, dump ---------------------------------------------------------------------

namespace {
const char* const kLevelNames[] = {"info", "warning", "error"};
}

// With collapsing on, the lines A, A, A, B print A, then A with "repeated 2 times", then B.
// Counting comes before the check for errors already shown, so an error repeated back to back is
// still counted.
void World::echo(LogLevel level, const std::string& line) {
    if (options_.collapseEcho && line == lastEcho_ && level == lastEchoLevel_) {
        ++echoRepeats_;
        return;
    }
    // An error the player was shown once this run (a download failing on every menu visit)
    // is not shown again; the trace keeps every one.
    if (options_.collapseEcho && level == LogLevel::Error && !echoedErrors_.insert(line).second) return;
    flushEcho();
    std::cerr << "[" << kLevelNames[static_cast<int>(level)] << "] " << line << "\n";
    lastEcho_ = line;
    lastEchoLevel_ = level;
    echoRepeats_ = 0;
}

void World::flushEcho() {
    if (echoRepeats_ > 0)
        std::cerr << "[" << kLevelNames[static_cast<int>(lastEchoLevel_)] << "] " << lastEcho_ << " (repeated "
                  << echoRepeats_ << (echoRepeats_ == 1 ? " time)\n" : " times)\n");
    echoRepeats_ = 0;
}

void World::log(LogLevel level, std::string text, const Component* source) {
    // Log lines quote input (names, strings, documents): one line each, no terminal escapes.
    text = oneLineText(text, std::string::npos);  // callers cut what they quote
    if (options_.echoLog && source) echo(level, source->typeInfo().name + ": " + text);
    // The echo above carries the component's type name, so logLine must not echo again; the trace
    // and the stored lines keep the text without it.
    logLine(level, std::move(text), !source);
}

void World::log(LogLevel level, std::string text) { logLine(level, std::move(text), true); }

void World::logLine(LogLevel level, std::string text, bool echoed) {
    const char* const* names = kLevelNames;
    text = oneLineText(text, std::string::npos);  // unchanged when clean (as from log above)
    if (options_.echoLog && echoed) echo(level, text);
    if (tracing()) trace("log", {{"level", names[static_cast<int>(level)]}, {"text", text}});
    logLines_.push_back({level, std::move(text), time_.frameCount, time_.time});
}

// Writes one JSON object per line: frame, both clocks and kind first, then the members in the
// order given. Does nothing when there is no trace output.
void World::trace(std::string_view kind, Value::Object members) {
    if (!trace_) return;
    Value::Object rec;
    rec.reserve(members.size() + 4);
    rec.emplace_back("frame", static_cast<int64_t>(time_.frameCount));
    rec.emplace_back("time", roundMicro(time_.time));
    rec.emplace_back("real", roundMicro(time_.unscaledTime));
    rec.emplace_back("kind", std::string(kind));
    for (auto& m : members) rec.push_back(std::move(m));
    std::string line = Value(std::move(rec)).toJson();
    line += '\n';
    *trace_ << line;
}

// Describes the scene as one value: a flat list of objects, parents before children, each with its
// components and their registered fields, then the input, the time scale and what the systems add.
// Objects waiting for destruction are left out.
Value World::dump() const {
    Value objects = Value::array();
    forEachObject([&](GameObject& o) {
        Value e = Value::object();
        e.set("path", o.path());
        e.set("id", o.instanceId());
        e.set("name", o.name());
        e.set("tag", o.tag());
        e.set("layer", o.layer());
        e.set("active", o.activeSelf());
        e.set("position", Codec<Vector3>::write(o.transform().position()));
        e.set("rotation", Codec<Vector3>::write(o.transform().eulerAngles()));
        Value comps = Value::array();
        for (auto& c : o.components()) {
            Value cv = Value::object();
            cv.set("type", c->typeInfo().name);
            cv.set("enabled", c->enabled());
            for (const FieldInfo* f : c->typeInfo().allFields())
                cv.set(f->name, f->write(static_cast<const void*>(c.get())));
            c->dumpExtra(cv);
            comps.push(std::move(cv));
        }
        e.set("components", std::move(comps));
        objects.push(std::move(e));
    });
    Value out = Value::object();
    out.set("objects", std::move(objects));
    // What the input script has done so far, to check a script against what the game saw.
    Value held = Value::array();
    // A released name stays in the map as false, so the flag has to be checked.
    for (auto& [name, down] : input_.held)
        if (down) held.push(name);
    Value axes = Value::object();
    for (auto& [name, v] : input_.axes) axes.set(name, v);
    Value input = Value::object();
    input.set("held", std::move(held));
    input.set("axes", std::move(axes));
    input.set("mouse", Codec<Vector2>::write(input_.mousePosition));
    out.set("input", std::move(input));
    out.set("timeScale", time_.timeScale);
    for (auto& s : systems_) s->dump(out);
    return out;
}

}  // namespace horde
