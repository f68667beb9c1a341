// The rendering platform: cameras, lights, materials, mesh renderers, line renderers, particle
// systems and debug lines, as the game sets them. They are plain data here; the window's
// OpenGL backend draws them, and headless runs keep them as data (camera projections work in
// both, against the screen size of the input state).
#pragma once

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace horde {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

}  // namespace horde

HORDE_ENUM(horde::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
HORDE_ENUM(horde::LightType, "Directional", "Point", "Spot");
HORDE_ENUM(horde::LightShadows, "None", "Hard", "Soft");

namespace horde {

// --- Materials -----------------------------------------------------------------------------

/// Surface properties shared by the renderers that use it. The main colour is "_Color"; the
/// keyword "_EMISSION" switches on the glow of colour "_EmissionColor".
class Material {
public:
    explicit Material(std::string name = "Default") : name(std::move(name)) {}
    std::string name;
    Color color = Color::white();

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    /// Colour properties by name; "_Color" is `color`. Unknown names read as black.
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float v);
    float GetFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    /// The light the surface gives off: "_EmissionColor" while "_EMISSION" is on, else black.
    Color emission() const;
    Value toValue() const;

private:
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

/// A renderer's material slots, as a scene sets them: a material asset name
/// ("materials/zombie.json" or "zombie", shared by every renderer that names it), an inline
/// definition {"name", "color", "emissionColor", "keywords"}, a colour [r,g,b,a] (an inline
/// material of that colour), or an array of these for several slots.
struct MaterialSlots {
    std::vector<std::shared_ptr<Material>> shared;
    std::vector<bool> owned;  // slot holds this renderer's own copy

    static std::string typeName() { return "material"; }
    static bool fromValue(const Value& v, MaterialSlots& out, ReadContext& ctx);
    Value toValue() const;
    /// A copied renderer shares its original's materials and owns none of them.
    static void copyValue(const MaterialSlots& s, MaterialSlots& d, const CopyMap&);
};

/// The shared material of an asset name in the current world, loaded on first use from
/// assets/materials/; nullptr with `error` set when there is no such asset or it is malformed.
std::shared_ptr<Material> LoadMaterial(std::string_view name, std::string* error = nullptr);

/// Enabled components of one kind, kept by the rendering system so that per-frame passes never
/// walk the whole scene. T has a member `int enabledSlot = -1`.
template <class T>
class EnabledList {
public:
    void add(T* c) {
        if (c->enabledSlot >= 0) return;
        c->enabledSlot = static_cast<int>(items_.size());
        items_.push_back(c);
    }
    void remove(T* c) {
        int i = c->enabledSlot;
        if (i < 0 || i >= static_cast<int>(items_.size()) || items_[i] != c) return;
        items_[i] = items_.back();
        items_[i]->enabledSlot = i;
        items_.pop_back();
        c->enabledSlot = -1;
    }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

// --- Cameras and lights --------------------------------------------------------------------

/// A view of the scene. Screen points are pixels from the bottom-left corner of the screen
/// (the input state's screen size) with z the distance in front of the camera.
class Camera : public Component {
    HORDE_COMPONENT(Camera)
public:
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    LayerMask cullingMask = LayerMask::all();
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in scene units
    float depth = 0;             // cameras draw in ascending depth

    /// The enabled camera of the object tagged "MainCamera", or nullptr.
    static Camera* main();
    /// Enabled cameras of the scene in drawing order.
    static std::vector<Camera*> allCameras();

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// The ray from the near plane through a screen point (x, y; z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    /// Viewport points run 0..1 across the screen.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    float aspect() const;
    Vector2 pixelSize() const;
    /// World to camera space, with the camera looking along +z.
    Matrix4x4 worldToCameraMatrix() const;
    /// Camera space (+z ahead) to clip space with OpenGL's depth range.
    Matrix4x4 projectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
    int enabledSlot = -1;  // place in the rendering system's list
};

class Light : public Component {
    HORDE_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;      // point and spot lights
    float spotAngle = 30;  // degrees
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 1;

    void OnEnable() override;
    void OnDisable() override;
    int enabledSlot = -1;  // place in the rendering system's list
};

/// Scene-wide look: ambient light and the sky that cameras clearing to the skybox show.
/// The first one in the scene counts; without one the defaults below hold.
class RenderSettings : public Component {
    HORDE_COMPONENT(RenderSettings)
public:
    Color ambientLight{0.36f, 0.38f, 0.44f, 1.0f};
    Color skyColor{0.33f, 0.5f, 0.75f, 1.0f};
    Color horizonColor{0.72f, 0.78f, 0.85f, 1.0f};
    Color groundColor{0.25f, 0.24f, 0.22f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.55f, 1.0f};
    float fogDensity = 0.01f;

    /// The scene's settings, or the defaults when it has none.
    static const RenderSettings& current();
};

// --- Renderers -----------------------------------------------------------------------------

/// Base of everything drawn with materials.
class Renderer : public Component {
    HORDE_COMPONENT(Renderer)
public:
    MaterialSlots slots;  // the scene's field "material"; see the accessors below
    bool castShadows = true;
    bool receiveShadows = true;

    /// Slot 0 as shared with other renderers (a default white material when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    std::vector<std::shared_ptr<Material>> sharedMaterials() const { return slots.shared; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
    /// This renderer's own copy of slot 0, made on first use; other renderers are unaffected.
    Material& material();
    /// This renderer's own copies of every slot.
    std::vector<Material*> materials();
    /// Replaces the slots with this renderer's own copies of `ms`.
    void setMaterials(const std::vector<std::shared_ptr<Material>>& ms);
    int materialCount() const { return static_cast<int>(slots.shared.size()); }
    /// Whether a camera with this mask draws it (the object's layer).
    bool visibleTo(LayerMask mask) const { return mask.contains(gameObject()->layer()); }

    void OnEnable() override;
    void OnDisable() override;
    int enabledSlot = -1;  // place in the rendering system's list

private:
    Material& own(size_t slot);
};

/// A primitive mesh: "Cube", "Sphere", "Capsule", "Cylinder", "Plane" (10 × 10, facing up) or
/// "Quad" (1 × 1, facing -z), unit sized and centred like the colliders of the same name.
class MeshRenderer : public Renderer {
    HORDE_COMPONENT(MeshRenderer)
public:
    std::string mesh = "Cube";
    /// Offset and scale of the mesh in the object's space (a shape that is not the object's).
    Vector3 meshCenter;
    Vector3 meshScale = Vector3::one();

    static bool isPrimitive(std::string_view name);
};

/// Draws the humanoid rig (HumanoidRig) of its object from its bones: a limb between each
/// bone and the next, a head and hands. Material slot 0 is the skin (head, forearms, hands),
/// slot 1, when set, the clothes (torso, upper arms, legs). Far away the rig is drawn with fewer
/// limbs.
class SkinnedMeshRenderer : public Renderer {
    HORDE_COMPONENT(SkinnedMeshRenderer)
public:
    /// Scales the thickness of every limb (1: the rig's usual build).
    float limbThickness = 1;
};

/// A strip through points, facing the camera.
class LineRenderer : public Renderer {
    HORDE_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int n);
    /// Sets point i (ignored outside 0..count-1).
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& ps) { positions = ps; }
    /// Point i in world space.
    Vector3 worldPosition(int index) const;
};

enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
}  // namespace horde
HORDE_ENUM(horde::ParticleShape, "Sphere", "Hemisphere", "Cone", "Box");
namespace horde {

/// One live particle, in world space.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;
};

/// Spawn bursts, blood sprays and the like: particles emitted in bursts and over time, moved by
/// their speed and gravity, fading out over their lifetime. Simulated every frame in both
/// headless runs and the window, with a generator of its own so that effects never disturb the
/// game's random numbers.
class ParticleSystem : public Component {
    HORDE_COMPONENT(ParticleSystem)
public:
    float duration = 1;  // seconds of emission per cycle
    bool loop = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 3;
    float startSize = 0.15f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
    float gravityModifier = 0;
    float rateOverTime = 0;  // particles a second while emitting
    int burstCount = 20;     // particles at the start of each cycle
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.2f;
    float shapeAngle = 25;  // cone half-angle, degrees
    bool useUnscaledTime = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    int enabledSlot = -1;  // place in the rendering system's list

    void Play();
    /// Ends emission; live particles play out unless `clear`.
    void Stop(bool clear);
    void Stop() { Stop(false); }
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now.
    void Emit(int count);
    /// Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances the system by `dt` seconds (the rendering system calls it once a frame).
    void Simulate(float dt);
    void dumpExtra(Value& out) const override;

private:
    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    uint64_t rng_ = 0;
    float random01();
};

// --- Debug drawing -------------------------------------------------------------------------

/// Lines drawn for one frame (or `duration` seconds) over the scene; the developer overlay shows
/// them. No effect on play. (Defined below, inline: a crowd draws thousands a frame, mostly with
/// nothing keeping them.)
namespace Debug {
inline void DrawLine(Vector3 from, Vector3 to, Color color = Color::white(), float duration = 0);
inline void DrawRay(Vector3 from, Vector3 direction, Color color = Color::white(), float duration = 0);
}  // namespace Debug

struct DebugLine {
    Vector3 from, to;
    Color color;
    double until;  // game time
};

/// The rendering platform's share of the frame: particles advance, debug lines expire, and
/// material assets are kept for the world.
class RenderingSystem : public System {
public:
    /// The current world's rendering system.
    static RenderingSystem& of();
    int order() const override { return 100; }
    void postUpdate() override;
    void sceneUnloading(Scene&) override;
    /// Adds `debugLines`, the lines drawn and not yet expired, to the dump.
    void dump(Value& out) const override;

    EnabledList<Camera> cameras;
    EnabledList<Light> lights;
    EnabledList<Renderer> renderers;
    EnabledList<ParticleSystem> particleSystems;

    /// The lines drawn and not yet expired, in the order they were drawn.
    std::span<const DebugLine> debugLines() const {
        return {debugLines_.data() + expired_, debugLines_.size() - expired_};
    }
    /// Draws a line until its time; none beyond 65,536 at once (headless runs nobody watches).
    void addDebugLine(const DebugLine& line);
    /// Whether drawn lines are kept (they are unless told otherwise). A game window that shows
    /// no lines turns this off, so that a crowd's sight lines cost nothing; lines drawn while it
    /// is off are never seen, and turning it off forgets those kept.
    void keepDebugLines(bool keep);
    bool keepsDebugLines() const { return keepLines_; }
    std::shared_ptr<Material> material(std::string_view name, std::string* error);

private:
    void expireDebugLines(double now);
    void dropExpiredLines();  // takes the expired prefix out of the vector
    void clearDebugLines();
    // Lines mostly expire in the order they were drawn: while their times never decrease from
    // one to the next (`byUntil_`), the expired ones are a prefix, found by a binary search and
    // dropped when the vector would grow, so that an expiry reads none of them.
    std::vector<DebugLine> debugLines_;
    size_t expired_ = 0;
    bool byUntil_ = true;
    bool keepLines_ = true;
    std::vector<std::pair<std::string, std::shared_ptr<Material>>> materials_;
};

namespace Debug {
inline void DrawLine(Vector3 from, Vector3 to, Color color, float duration) {
    World& w = World::current();
    if (auto* rs = w.system<RenderingSystem>(); rs && rs->keepsDebugLines())
        rs->addDebugLine({from, to, color, w.time().time + std::max(duration, 0.0f)});
}
inline void DrawRay(Vector3 from, Vector3 direction, Color color, float duration) {
    DrawLine(from, from + direction, color, duration);
}
}  // namespace Debug

// --- Scene-view markers ----------------------------------------------------------------------

/// Components that mark something in the scene view (a spawn box, a spawn point) derive from this
/// too. Only the developer overlay asks for the markers, when its "gizmos" box is ticked; play
/// never calls OnDrawGizmos.
class GizmoDrawer {
public:
    virtual ~GizmoDrawer() = default;
    /// Draws with the Gizmos functions.
    virtual void OnDrawGizmos() = 0;
};

/// One marker, in world space.
struct Gizmo {
    enum class Shape { WireCube, Sphere, WireSphere, Icon };
    Shape shape = Shape::WireCube;
    Vector3 center;
    Vector3 size;  // the cube's extent; a sphere's radius in x
    Color color;
    std::string icon;  // the icon's picture name
};

namespace Gizmos {
/// The colour of the markers drawn next.
inline Color color = Color::white();
void DrawWireCube(Vector3 center, Vector3 size);
/// A solid sphere of `radius` metres.
void DrawSphere(Vector3 center, float radius);
/// The outline of a sphere of `radius` metres.
void DrawWireSphere(Vector3 center, float radius);
void DrawIcon(Vector3 center, std::string name);
/// Asks every active, enabled marking component of the world's scene to draw, and returns the
/// markers in scene order.
std::vector<Gizmo> Collect(World& world);
}  // namespace Gizmos

}  // namespace horde
