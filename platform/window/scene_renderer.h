// Draws a world's cameras: sky or clear, the shadow map of the main directional light, instanced
// meshes (one draw call per primitive shape, whatever the materials), line renderers, particles
// and, through a hook, world-space UI.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/rendering.h"
#include "platform/window/flat_batch.h"
#include "platform/window/geometry.h"
#include "platform/window/gl.h"

namespace horde {

/// What one frame cost.
struct FrameStats {
    int drawCalls = 0;
    int instances = 0;      // meshes drawn, all cameras
    int shadowCasters = 0;  // meshes drawn into the shadow map
    int culled = 0;         // meshes outside a camera's view
};

/// One mesh to draw this frame, with everything the passes need.
struct MeshItem {
    Matrix4x4 model;
    Color color;
    Color emission;
    Vector3 centre;
    float radius = 0;
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    int layer = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

class SceneRenderer {
public:
    bool init(std::string& error);
    ~SceneRenderer();
    /// Draws every enabled camera of the current world into the bound framebuffer.
    void draw(World& world, int width, int height);
    /// Called per camera after its scene, with its view-projection (world-space canvases).
    std::function<void(Camera&, const Matrix4x4& viewProj)> drawOverlay;
    /// Extra meshes gathered each frame (rigs drawn from their bones), with the main camera's
    /// place and its pixels per unit at unit distance for their detail.
    std::function<void(std::vector<MeshItem>&, Vector3 eye, float pixelsPerUnit)> gatherExtra;
    /// The player's display settings: the sun's shadow map, and the fraction of the window's
    /// pixels the world is drawn at (then stretched over the window; the UI stays sharp).
    bool shadows = true;
    float resolutionScale = 1;
    bool drawDebugLines = false;
    /// Scene-view markers (spawn boxes, spawn points), collected from the scene each frame while
    /// set: the developer overlay's "gizmos" box.
    bool drawGizmos = false;
    FrameStats stats;
    FlatBatch& flat() { return flat_; }

private:
    struct MeshBuffers {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    void gather(const Camera* main, int height);
    void drawShadowMap(const Camera& camera, const Light& light, int height);
    void drawCamera(Camera& camera, int width, int height);
    /// Draws the items that pass the filters, one instanced call per shape and detail level.
    /// Detail follows each item's size in pixels as seen from `eye` (`pixelsPerUnit` at unit
    /// distance), made coarser by `coarser` levels.
    void drawMeshes(const Matrix4x4& viewProj, LayerMask mask, bool transparent, bool shadowPass, Vector3 eye,
                    float pixelsPerUnit, int coarser);
    void drawLinesAndParticles(Camera& camera, const Matrix4x4& viewProj);
    const Light* mainLight() const;
    /// Binds the offscreen target the world is drawn into below full resolution.
    void bindScaledTarget(int width, int height);
    std::vector<Gizmo> gizmos_;  // this frame's markers, when drawGizmos

    gl::Program meshProgram_, shadowProgram_, skyProgram_;
    FlatBatch flat_;
    static constexpr size_t kMeshSlots = static_cast<size_t>(PrimitiveMesh::Count) * kDetailLevels;
    std::array<MeshBuffers, kMeshSlots> meshes_{};  // shape × detail level
    GLuint instanceBuffer_ = 0, emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    GLuint scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    int shadowSize_ = 2048;
    Matrix4x4 lightViewProj_;
    float shadowStrength_ = 0;
    bool shadowSoft_ = true;
    std::vector<MeshItem> items_;
    std::vector<float> instanceData_;
};

}  // namespace horde
