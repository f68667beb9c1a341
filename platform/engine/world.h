// The world: one running game. It owns the scene, the template assets, time, the log, the trace,
// the random generator, input state and the platform systems, and runs the frame loop.
// Game code reaches it through the facades below (Time, Random, Log, SceneManager, Input),
// which act on World::current().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/value.h"

namespace horde {

class Scheduler;
struct SceneLoadError;

class Scene {
public:
    const std::string& name() const { return name_; }
    /// Place in the scene table, or -1 for a scene opened by path.
    int buildIndex() const { return buildIndex_; }
    const std::string& path() const { return path_; }
    const std::vector<std::unique_ptr<GameObject>>& rootObjects() const { return roots_; }

private:
    friend class World;
    friend class SceneLoader;
    friend class DocumentBuilder;
    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    int64_t frame;
    double time;
};

/// A platform's share of the frame. Systems are registered once per program with
/// HORDE_SYSTEM and created for every world; each phase runs systems in ascending order().
class System {
public:
    virtual ~System() = default;
    virtual int order() const { return 0; }
    /// After a scene's objects are built and before they wake (a nav mesh bakes here).
    virtual void sceneLoading(Scene&) {}
    /// After a scene is loaded and its objects have woken, before its first frame.
    virtual void sceneLoaded(Scene&) {}
    /// Before the scene's objects are destroyed.
    virtual void sceneUnloading(Scene&) {}
    /// One physics step of `dt` seconds (after the components' FixedUpdate).
    virtual void fixedStep(float /*dt*/) {}
    /// After Update and the routine pass: agents move, animators evaluate.
    virtual void postUpdate() {}
    /// After LateUpdate: drawing, UI layout, sound mixing.
    virtual void render() {}
    /// Extra members of the dump's top level.
    virtual void dump(Value& /*out*/) const {}
    /// Objects were moved from outside the frame's code (a script's move event): what queries
    /// read is brought up to date now.
    virtual void objectsMoved() {}
};

using SystemFactory = std::function<std::unique_ptr<System>()>;
void registerSystem(std::type_index type, SystemFactory factory);

/// Time of the running world. Game time advances by frame time × time scale.
struct TimeState {
    double time = 0;              // game time since the run began
    double unscaledTime = 0;      // frame durations summed
    double sceneStartTime = 0;    // game time when the current scene loaded
    float deltaTime = 0;          // this frame, scaled
    float unscaledDeltaTime = 0;  // this frame, unscaled
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedAccumulator = 0;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Input as the game reads it: keys and named buttons by name, named axes, the pointer.
/// The runner or the window writes it at the start of each frame.
struct InputState {
    std::map<std::string, bool, std::less<>> held;       // keys and buttons
    std::map<std::string, int64_t, std::less<>> downAt;  // frame a key or button went down
    std::map<std::string, int64_t, std::less<>> upAt;    // frame it went up
    std::map<std::string, float, std::less<>> axes;
    Vector2 mousePosition;  // pixels from the bottom-left corner
    Vector2 mouseDelta;
    Vector2 screenSize{1280, 720};
    /// What scripted pointer motion added to "Mouse X"/"Mouse Y" this frame (taken off again
    /// when the frame ends, as a window's motion lasts one frame).
    Vector2 pointerTurn;
    /// "Mouse X"/"Mouse Y" units per pixel of pointer motion, in the window and in scripts.
    static constexpr float kPointerTurnPerPixel = 0.1f;
    void setHeld(std::string_view name, bool down, int64_t frame);
    /// Lets go of the taps of the previous frame (see setHeld); at the start of every frame.
    void releaseTaps(int64_t frame);
    std::set<std::string, std::less<>> releaseNextFrame;  // released within the frame they went down
};

/// One seeded generator: float ranges include both ends, integer ranges exclude the top.
class RandomGenerator {
public:
    explicit RandomGenerator(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    /// Uniform in [0, 1], both ends included.
    float value();
    float range(float lo, float hi);
    /// Uniform in [lo, hi), or lo when hi <= lo.
    int range(int lo, int hi);

private:
    uint64_t state_ = 0, inc_ = 0;
};

struct WorldOptions {
    std::string assetRoot;  // the folder holding build.json; empty: found from the working folder
    uint64_t seed = 1;
    bool echoLog = false;       // also write log lines to stderr
    bool collapseEcho = false;  // runs of one line echoed once with a count (a player's console)
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    /// The world whose frame is running (or the last one created).
    static World& current() { return current_ ? *current_ : fallback(); }
    static World* currentOrNull() { return current_; }

    // --- Frame ---------------------------------------------------------------------------
    /// Plays one frame that lasted `unscaledSeconds` (see docs/engine.md for the order).
    void step(double unscaledSeconds) { step(unscaledSeconds, nullptr); }
    /// The same, calling `atFrameStart` once the frame's clock has advanced and before any
    /// component runs (the runner applies input events there).
    void step(double unscaledSeconds, const std::function<void()>& atFrameStart);
    /// True while a frame is being played.
    bool inFrame() const { return inFrame_; }
    TimeState& time() { return time_; }
    void setTimeScale(float scale);
    /// Tells the systems that objects were moved by hand (System::objectsMoved).
    void objectsMoved();
    /// Leaves a component out of one per-frame pass (a FrameHook bit) until woken, keeping its
    /// place in the pass's order: for components whose hook has nothing to do for a while (a
    /// silent audio source), so that a crowd of them costs the pass nothing.
    void setHookAsleep(Component& c, FrameHook hook, bool asleep);

    // --- Scenes ----------------------------------------------------------------------------
    /// The scene table from build.json: scene names and document paths, by index.
    struct SceneEntry {
        std::string name;
        std::string path;  // relative to the asset root
    };
    const std::vector<SceneEntry>& sceneTable() const { return sceneTable_; }
    const std::string& assetRoot() const { return assetRoot_; }
    /// Loads a scene now (for runners and tests); false with the error logged and `error` set.
    bool loadSceneNow(int index, std::string* error = nullptr);
    bool loadSceneFileNow(const std::string& path, std::string* error = nullptr);
    /// Loads a scene from document text as if it were the file at `path`.
    bool loadSceneTextNow(const std::string& text, const std::string& path, std::string* error = nullptr);
    /// Replaces the current scene at the end of this frame.
    void requestScene(int index);
    void requestScene(std::string_view name);
    /// Loads in the background: the switch happens at the end of the next frame.
    void requestSceneAsync(int index);
    Scene& activeScene() { return *scene_; }
    int sceneIndexByName(std::string_view name) const;
    /// Asks whoever runs the world (window, runner) to end after this frame.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- Objects ---------------------------------------------------------------------------
    /// A new empty object at the scene root (or under `parent`), active, woken at once.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    /// An independent copy of `original` (a template or a scene object) and its subtree;
    /// references inside the copy point into the copy.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    /// Removes an object (with its children) or a component at the end of the frame, or after
    /// `delay` seconds of game time.
    void Destroy(Object* target, float delay = 0.0f);
    /// An object by path ("/Canvas/Panel"), "#id", or by name anywhere (active objects only).
    GameObject* Find(std::string_view pathOrName) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindById(uint32_t id) const;
    /// The first-created component of type T (or derived) in the scene (for a loaded scene:
    /// in document order); components of inactive objects only if asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        return static_cast<T*>(
            firstOfKind([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, includeInactive));
    }
    /// Every such component, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Component*> found;
        allOfKind([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, includeInactive, found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(static_cast<T*>(c));
        return out;
    }
    /// Every object of the scene, depth first in hierarchy order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    /// The first object in that order for which `pred` holds; the walk stops there.
    GameObject* findObject(const std::function<bool(GameObject&)>& pred) const;
    /// The loaded template at an asset path under the asset root, or a file path (loading it on
    /// first use); nullptr with `error` set when it cannot be loaded.
    GameObject* loadTemplate(const std::string& assetPath, std::string* error = nullptr);
    /// Loads the template document at `file` (once per file); `name` is how spawn records name
    /// it (the asset path as the first document wrote it).
    GameObject* loadTemplateFile(const std::string& file, const std::string& name, std::string* error = nullptr);
    /// The asset path a template was loaded by, or "" for objects that are not a loaded template.
    std::string templateName(const GameObject& t) const;
    /// The camera object tagged "MainCamera", if any.
    GameObject* mainCamera() const;

    // --- Services --------------------------------------------------------------------------
    void log(LogLevel level, std::string text);
    /// The same; the console names `source` ("[info] ZombieWaveManager: 13") where the text
    /// alone would not say where it comes from. Traces and captured lines keep the text only.
    void log(LogLevel level, std::string text, const Component* source);
    const std::vector<LogLine>& logLines() const { return logLines_; }
    RandomGenerator& random() { return random_; }
    InputState& input() { return input_; }
    Scheduler& scheduler() { return *scheduler_; }
    /// Writes trace records (JSON Lines) to `out`, or stops when null.
    void setTrace(std::ostream* out) { trace_ = out; }
    bool tracing() const { return trace_ != nullptr; }
    /// Writes one record: frame, time, real, kind, then `members` in order.
    void trace(std::string_view kind, Value::Object members);
    /// Every object with its components and reflected fields, and the systems' extras.
    Value dump() const;

    template <class S>
    S* system() const {
        // The type's place among the registered systems, found once: hashing the type on every
        // call showed in a crowd's frame, where every zombie draws its rays.
        static size_t place = SIZE_MAX;
        if (place == SIZE_MAX) place = systemPlace(typeid(S));  // not found yet: asked again
        return place < systemsInPlace_.size() ? static_cast<S*>(systemsInPlace_[place]) : nullptr;
    }
    /// Where a system type was registered (SIZE_MAX: never).
    static size_t systemPlace(const std::type_info& type);

    // Engine internals used by objects and components.
    void registerObject(Object& o);
    void adopt(std::unique_ptr<GameObject> root);  // as a root of the current scene
    std::unique_ptr<GameObject> detach(GameObject& o);
    void componentAdded(Component& c);
    void componentGone(Component& c);
    void activateTree(GameObject& root);    // wake and enable what is now active
    void deactivateTree(GameObject& root);  // disable what is now inactive
    void enableComponent(Component& c);     // wakes it if needed, then enables it if enabled
    void disableComponent(Component& c);
    bool inScene(const GameObject& o) const { return !o.isTemplate(); }
    uint32_t nextObjectId() { return ++lastId_; }

private:
    friend class SceneLoader;
    friend class DocumentBuilder;
    bool quitRequested_ = false;
    /// Writes a line to the console, collapsing runs of the same line into one count.
    void echo(LogLevel level, const std::string& line);
    void flushEcho();
    void logLine(LogLevel level, std::string text, bool echoed);
    std::string lastEcho_;
    LogLevel lastEchoLevel_ = LogLevel::Info;
    int64_t echoRepeats_ = 0;
    std::set<std::string, std::less<>> echoedErrors_;
    struct PendingDestroy {
        double at;
        uint64_t seq;
        Handle target;
    };
    void callHook(Component& c, void (Component::*hook)(), const char* name);
    /// Logs a hook that threw (`what` null for an exception of no standard type).
    void hookFailed(Component& c, const char* name, const char* what);
    void runComponents(int list, void (Component::*hook)(), const char* name);
    /// Live components by their exact C++ type, in creation order (null: removed). One
    /// component of a list tells whether the whole list is of a kind.
    struct TypeList {
        std::vector<Component*> components;
        size_t removed = 0;
    };
    using KindTest = bool (*)(Component*);
    Component* firstOfKind(KindTest isKind, bool includeInactive) const;
    void allOfKind(KindTest isKind, bool includeInactive, std::vector<Component*>& out) const;
    bool findable(const Component& c, bool includeInactive) const;
    void retireComponent(Component& c);  // disable, then OnDestroy; it leaves the update list
    void startPending();
    void flushDestroyed();
    void destroyNow(Object& target);
    void destroyObjectTree(GameObject& o);
    void switchScene(std::unique_ptr<Scene> next);
    void unloadScene();
    GameObject* copyTree(const GameObject& src, GameObject* parent, CopyMap& map,
                         std::vector<std::pair<const Component*, Component*>>& comps);
    /// copyTree, then the reflected fields remapped into the copy; the caller owns the root.
    std::unique_ptr<GameObject> copyObject(const GameObject& original);
    GameObject* instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation);
    void loadBuildTable();
    bool loadBuilt(std::unique_ptr<Scene> next, const std::string& path, const std::string& err, std::string* error);

    WorldOptions options_;
    std::string assetRoot_;
    std::vector<SceneEntry> sceneTable_;
    std::unique_ptr<Scene> scene_;
    struct LoadedTemplate {
        std::unique_ptr<GameObject> root;
        std::string name;
    };
    std::map<std::string, LoadedTemplate> templates_;  // by file
    std::unordered_map<const GameObject*, std::string> templateNames_;
    std::vector<std::string> templatesLoading_;
    static inline World* current_ = nullptr;  // asked for on every call that needs the world
    static World& fallback();
    /// Per frame hook (FrameHook bit order), the live components that take part, in creation
    /// order (null: removed).
    std::vector<Component*> hookLists_[4];
    // Beside hookLists_, a byte a component: left out until woken (kHookAsleep), and whether its
    // object is active in the hierarchy as of hookEpoch_ (kHookActiveKnown, kHookActive), so that
    // a pass over a crowd reads no object of a component only to find it still active.
    enum : uint8_t { kHookAsleep = 1, kHookActiveKnown = 2, kHookActive = 4 };
    std::vector<uint8_t> hookMarks_[4];
    uint64_t hookEpoch_[4] = {};  // GameObject::hierarchyEpoch() the active marks hold for
    std::unordered_map<std::type_index, TypeList> byType_;
    uint64_t componentsCreated_ = 0;
    std::vector<Ref<Component>> toStart_;  // enabled, not yet started
    std::vector<PendingDestroy> pendingDestroy_;
    uint64_t destroySeq_ = 0;
    std::optional<int> requestedScene_;
    std::optional<int> asyncScene_;
    bool loadingInBackground_ = false;
    int64_t asyncRequestFrame_ = 0;
    TimeState time_;
    InputState input_;
    RandomGenerator random_;
    std::unique_ptr<Scheduler> scheduler_;
    std::vector<LogLine> logLines_;
    std::ostream* trace_ = nullptr;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> systemsInPlace_;  // in registration order (systemPlace)
    uint32_t lastId_ = 0;
    int building_ = 0;        // >0 while a document or a copy is being built: hooks wait
    int loadDepth_ = 0;       // documents being built (a scene and the templates it loads)
    size_t loadObjects_ = 0;  // objects they have created so far
    std::string loadScene_;   // the scene they belong to
    bool inFrame_ = false;
};

// --- Facades for game code -----------------------------------------------------------------

namespace Time {
/// This frame's scaled duration; inside a physics-step update, the step's duration.
inline float deltaTime() {
    const TimeState& t = World::current().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
inline float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
inline float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
/// Game time in seconds since the run began.
inline float time() { return static_cast<float>(World::current().time().time); }
inline float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
inline float timeSinceLevelLoad() {
    auto& t = World::current().time();
    return static_cast<float>(t.time - t.sceneStartTime);
}
inline float timeScale() { return World::current().time().timeScale; }
inline void setTimeScale(float s) { World::current().setTimeScale(s); }
inline int64_t frameCount() { return World::current().time().frameCount; }
}  // namespace Time

namespace Random {
/// Uniform in [lo, hi], both ends included.
inline float Range(float lo, float hi) { return World::current().random().range(lo, hi); }
/// Uniform in [lo, hi), or lo when hi <= lo.
inline int Range(int lo, int hi) { return World::current().random().range(lo, hi); }
inline float value() { return World::current().random().value(); }
}  // namespace Random

namespace Log {
inline void Info(std::string text) { World::current().log(LogLevel::Info, std::move(text)); }
inline void Info(std::string text, const Component* source) {
    World::current().log(LogLevel::Info, std::move(text), source);
}
inline void Warning(std::string text) { World::current().log(LogLevel::Warning, std::move(text)); }
inline void Error(std::string text) { World::current().log(LogLevel::Error, std::move(text)); }
}  // namespace Log

namespace SceneManager {
/// Replaces the current scene at the end of this frame.
inline void LoadScene(int index) { World::current().requestScene(index); }
inline void LoadScene(std::string_view name) { World::current().requestScene(name); }
/// Loads in the background; the switch happens in a later frame.
inline void LoadSceneAsync(int index) { World::current().requestSceneAsync(index); }
inline Scene& GetActiveScene() { return World::current().activeScene(); }
}  // namespace SceneManager

/// Object helpers shaped like the game's vocabulary.
inline GameObject* Instantiate(const GameObject& original, Vector3 p, Quaternion r, Transform* parent = nullptr) {
    return World::current().Instantiate(original, p, r, parent);
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::current().Instantiate(original, parent);
}
inline void Destroy(Object* target, float delay = 0.0f) { World::current().Destroy(target, delay); }

}  // namespace horde

/// Registers a platform system type (created for every world) from its source file.
#define HORDE_SYSTEM(Type)                                                                               \
    [[maybe_unused]] static const bool hordeSystem_##Type = [] {                                         \
        ::horde::registerSystem(std::type_index(typeid(Type)), [] { return std::make_unique<Type>(); }); \
        return true;                                                                                     \
    }()
