/*
 * Draws the world with OpenGL: one shadow map for the strongest directional light, then each
 * camera's view. draw() first collects the meshes into items_, which the shadow pass and the
 * cameras share, so gathering must come before both. drawMeshes filters that list for one pass,
 * sorts it into buckets by shape and detail level, and issues one instanced draw per bucket.
 * Lines, gizmos and particles go through flat_ as camera-facing quads after the meshes. init()
 * must succeed, with a GL context current, before the first draw(); at reduced resolution the
 * result is stretched onto the window at the end.
 */
#include "platform/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/window/shaders.h"

namespace horde {

namespace {
// 16 + 4 + 4 floats, read by the vertex shader as six four-float attributes at locations 2 to 7.
// The packing in drawMeshes and the attribute pointers must agree with it.
constexpr int kInstanceFloats = 24;  // model matrix, colour, emission

/// The six planes of a view-projection's frustum, for sphere tests.
struct Frustum {
    // Each plane is a normal and an offset, positive on the inner side.
    float planes[6][4];
    explicit Frustum(const Matrix4x4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                // A point is inside when -w <= x, y, z <= w in clip space, so each plane is the
                // matrix's last row plus or minus one of the others. For i = 0 and sign = 0 this
                // is w + x >= 0, the left side.
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + s * m.at(i, c);
                // With unit normals the plane equation yields a distance in world units, which
                // visible() can compare with a radius.
                float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (len > 0)
                    for (int c = 0; c < 4; ++c) p[c] /= len;
            }
    }
    // Rejects a sphere only when it lies wholly behind one plane. One just outside a corner may
    // pass, which costs a draw but never loses a visible item.
    bool visible(Vector3 c, float r) const {
        for (auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
        return true;
    }
};

// Depth runs along +z: nearZ maps to -1 and farZ to 1, so the view matrix must look down its
// positive z axis. Only these four entries are written; the rest rely on a default Matrix4x4 being
// the identity.
Matrix4x4 orthographic(float halfWidth, float halfHeight, float nearZ, float farZ) {
    Matrix4x4 p;
    p.at(0, 0) = 1.0f / halfWidth;
    p.at(1, 1) = 1.0f / halfHeight;
    p.at(2, 2) = 2.0f / (farZ - nearZ);
    p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return p;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Vector3 rgb(Color c) { return {c.r, c.g, c.b}; }
/// Pixels covered by one unit at unit distance in front of the camera.
float pixelsPerUnit(const Camera& c, int height) {
    if (c.orthographic) return 1e6f;  // no perspective shrinking: always full detail
    // Half the height over the tangent of half the field of view: 1080 pixels at 60 degrees give
    // 540 / 0.577, about 935. The clamp keeps the tangent above zero and finite.
    return static_cast<float>(height) * 0.5f /
           std::tan(Mathf::Clamp(c.fieldOfView, 0.01f, 179.0f) * 0.5f * Mathf::Deg2Rad);
}

// The longest of the three axis columns, so a scale of (2, -3, 1) gives 3. Squares are compared
// and the root is taken once.
float maxScale(const Matrix4x4& m) {
    float best = 0;
    for (int c = 0; c < 3; ++c)
        best = std::max(best, m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
    return std::sqrt(best);
}
}  // namespace

// Builds the programs, one vertex array per shape and detail level, and the shadow map. On false,
// `error` says why and the renderer must not be used.
bool SceneRenderer::init(std::string& error) {
    if (!meshProgram_.build(shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    if (!shadowProgram_.build(shaders::kShadowVertex, shaders::kShadowFragment, error)) return false;
    if (!skyProgram_.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
    if (!flat_.init(error)) return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    // Slot k holds shape k / kDetailLevels at level k % kDetailLevels; drawMeshes computes its
    // bucket index by the same rule.
    for (size_t k = 0; k < meshes_.size(); ++k) {
        Geometry g = buildPrimitive(static_cast<PrimitiveMesh>(k / kDetailLevels), static_cast<int>(k % kDetailLevels));
        MeshBuffers& m = meshes_[k];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &m.indices);
        // The vertex array records the index buffer binding, so this must happen while m.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint16_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(g.indices.size());
        // Attribute pointers capture the buffer bound at the time of the call. Binding the shared
        // instance buffer here makes attributes 2 to 7 read from it, while 0 and 1 stay on the
        // mesh's own vertices.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(2 + a));
            glVertexAttribPointer(static_cast<GLuint>(2 + a), 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                                  reinterpret_cast<void*>(static_cast<size_t>(a) * 4 * sizeof(float)));
            // Advances once per instance instead of once per vertex.
            glVertexAttribDivisor(static_cast<GLuint>(2 + a), 1);
        }
        glBindVertexArray(0);
    }

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling compares a reference depth with the stored one and returns how much of it passes,
    // so the shader has to read this through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth only; without these two calls some drivers report it incomplete
    // for want of a colour buffer.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

// The GL context must still be current here. Deleting name 0 is ignored by GL, so a scaled target
// that was never needed does no harm.
SceneRenderer::~SceneRenderer() {
    for (auto& m : meshes_) {
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &scaledFbo_);
    glDeleteRenderbuffers(1, &scaledColor_);
    glDeleteRenderbuffers(1, &scaledDepth_);
}

// Creates the reduced-size target on first use and leaves it bound for drawing. Storage is
// allocated again only when the size changes, so a steady scale costs just the bind.
void SceneRenderer::bindScaledTarget(int width, int height) {
    if (!scaledFbo_) {
        glGenFramebuffers(1, &scaledFbo_);
        glGenRenderbuffers(1, &scaledColor_);
        glGenRenderbuffers(1, &scaledDepth_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
    if (width != scaledWidth_ || height != scaledHeight_) {
        glBindRenderbuffer(GL_RENDERBUFFER, scaledColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
        scaledWidth_ = width;
        scaledHeight_ = height;
    }
}

// Rebuilds items_ for the frame. `height` is the height really rendered, so that detail follows
// the reduced resolution too.
void SceneRenderer::gather(const Camera* main, int height) {
    // Bounding radii of the unscaled shapes, computed on the first call and kept, since building
    // geometry each frame would be wasteful.
    static const std::array<float, static_cast<size_t>(PrimitiveMesh::Count)> radii = [] {
        std::array<float, static_cast<size_t>(PrimitiveMesh::Count)> r{};
        for (size_t k = 0; k < r.size(); ++k)
            r[k] = buildPrimitive(static_cast<PrimitiveMesh>(k)).boundingRadius;  // same at every level
        return r;
    }();
    items_.clear();
    const TypeInfo& meshType = MeshRenderer::staticType();
    for (Renderer* r : RenderingSystem::of().renderers.items()) {
        // The list mixes renderer types; this check is what makes the static_cast below valid.
        if (!r->typeInfo().isA(meshType)) continue;
        auto* mr = static_cast<MeshRenderer*>(r);
        MeshItem it;
        it.mesh = primitiveByName(mr->mesh);
        // The mesh's own offset and scale apply first, in local space, and then the object's
        // transform.
        it.model = mr->transform().localToWorldMatrix() *
                   Matrix4x4::TRS(mr->meshCenter, Quaternion::identity(), mr->meshScale);
        it.centre = it.model.MultiplyPoint(Vector3::zero());
        it.radius = radii[static_cast<size_t>(it.mesh)] * maxScale(it.model);
        it.layer = mr->gameObject()->layer();
        it.castShadows = mr->castShadows;
        it.receiveShadows = mr->receiveShadows;
        const auto& slots = mr->slots.shared;
        it.color = mr->sharedMaterial()->color;
        it.emission = Color(0, 0, 0, 0);
        // Emission adds up over the filled slots, while colour comes from the shared material
        // alone: slots emitting (0.2, 0, 0) and (0, 0.5, 0) give (0.2, 0.5, 0).
        for (auto& m : slots)
            if (m) it.emission = it.emission + m->emission();
        if (slots.empty()) it.emission = mr->sharedMaterial()->emission();
        items_.push_back(it);
    }
    // Extra items choose their detail for the main camera, and other cameras draw the same ones.
    // Without a camera there is no eye to measure from, so the hook is skipped.
    if (gatherExtra && main) gatherExtra(items_, main->transform().position(), pixelsPerUnit(*main, height));
}

// On equal intensity the earlier light wins, because the comparison is strict. Null when there is
// no directional light. draw() and drawCamera() both ask here, so the shadow map and the shading
// use the same light.
const Light* SceneRenderer::mainLight() const {
    const Light* best = nullptr;
    for (const Light* l : RenderingSystem::of().lights.items())
        if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
    return best;
}

// One pass over items_: filter and cull, bucket, upload, draw. `coarser` is added to the detail
// level. In the shadow pass `eye` is still the camera's position, so casters are sized as the
// viewer sees them.
void SceneRenderer::drawMeshes(const Matrix4x4& viewProj, LayerMask mask, bool transparent, bool shadowPass,
                               Vector3 eye, float pixelsPerUnit, int coarser) {
    Frustum frustum(viewProj);
    std::array<std::vector<uint32_t>, kMeshSlots> buckets;
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const MeshItem& it = items_[i];
        if (!mask.contains(it.layer)) continue;
        // An alpha of 0.5 or more casts a shadow, while anything under 0.999 is drawn in the
        // transparent pass. An item at 0.7 therefore does both, and one at 0.3 casts none.
        if (shadowPass ? !it.castShadows || it.color.a < 0.5f : (it.color.a < 0.999f) != transparent) continue;
        if (!frustum.visible(it.centre, it.radius)) {
            if (!shadowPass) ++stats.culled;
            continue;
        }
        // Pixels across the item's bounding sphere, as the camera sees it.
        float pixels = it.radius * pixelsPerUnit / std::max((it.centre - eye).magnitude(), 1e-3f);
        // Radius 0.5 at distance 10 with 935 pixels per unit gives about 47, so level 1, or level
        // 2 with `coarser` at 1. The min() below stops at the coarsest level there is.
        int detail = (pixels > 64 ? 0 : pixels > 24 ? 1 : pixels > 10 ? 2 : 3) + coarser;
        buckets[static_cast<size_t>(it.mesh) * kDetailLevels + static_cast<size_t>(std::min(detail, kDetailLevels - 1))]
            .push_back(i);
    }
    // One upload for the whole pass (re-specifying a buffer between draws makes a software
    // renderer finish the draws before it), then one draw per bucket at its offset.
    size_t total = 0;
    for (auto& b : buckets) total += b.size();
    if (total == 0) return;
    instanceData_.resize(total * kInstanceFloats);
    float* out = instanceData_.data();
    for (auto& b : buckets)
        for (uint32_t i : b) {
            const MeshItem& it = items_[i];
            std::copy(it.model.m, it.model.m + 16, out);
            // The alpha of the emission carries the receive-shadows flag. The copy below reads
            // eight floats from the first one on, so Color must stay exactly four packed floats.
            Color c[2] = {it.color, {it.emission.r, it.emission.g, it.emission.b, it.receiveShadows ? 1.0f : 0.0f}};
            std::copy(&c[0].r, &c[0].r + 8, out + 16);
            out += kInstanceFloats;
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
    // Index of the bucket's first instance in the upload. It holds only because this loop visits
    // the buckets in the order in which they were packed.
    size_t first = 0;
    for (size_t k = 0; k < buckets.size(); ++k) {
        auto& b = buckets[k];
        if (b.empty()) continue;
        glBindVertexArray(meshes_[k].vao);
        // Moves the instance attributes to this bucket's data: with first = 3, attribute a = 1
        // starts at (3 * 24 + 4) * 4 = 304 bytes. The instance buffer must still be bound;
        // switching vertex arrays does not unbind it.
        for (int a = 0; a < 6; ++a)
            glVertexAttribPointer(
                static_cast<GLuint>(2 + a), 4, GL_FLOAT, GL_FALSE, kInstanceFloats * sizeof(float),
                reinterpret_cast<void*>((first * kInstanceFloats + static_cast<size_t>(a) * 4) * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[k].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(b.size()));
        ++stats.drawCalls;
        (shadowPass ? stats.shadowCasters : stats.instances) += static_cast<int>(b.size());
        first += b.size();
    }
    glBindVertexArray(0);
}

void SceneRenderer::drawShadowMap(const Camera& camera, const Light& light, int height) {
    // Cover the first stretch of the view with one orthographic map, snapped to whole texels so
    // that shadow edges do not crawl as the camera moves.
    float distance = std::min(camera.farClipPlane, 60.0f);
    // With a far plane of 60 or more the map is 60 units wide, centred 30 units ahead of the
    // camera.
    float radius = distance * 0.5f;
    Vector3 centre = camera.transform().position() + camera.transform().forward() * radius;
    Quaternion rot = light.transform().rotation();
    Quaternion inv = rot.inverse();
    // Snapping happens in the light's axes, where x and y run along the map's texel grid. With
    // texels of 0.03, x = 1.00 becomes 0.99. Depth has no grid, so z is left alone.
    Vector3 ls = inv * centre;
    float texel = 2.0f * radius / static_cast<float>(shadowSize_);
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = rot * ls;
    // Three radii back with a depth range of six puts the centre in the middle, so casters well
    // outside the view towards the light still reach the map.
    Vector3 eye = centre - rot * Vector3::forward() * (radius * 3.0f);
    Matrix4x4 view = Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
    lightViewProj_ = orthographic(radius, radius, 0.0f, radius * 6.0f) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);  // thin and single-sided shapes still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light; otherwise lit surfaces would shadow
    // themselves in speckles.
    glPolygonOffset(1.5f, 2.0f);
    shadowProgram_.use();
    shadowProgram_.set("uLightViewProj", lightViewProj_);
    // Culled layers cast no shadow either; casters are drawn a level coarser than seen.
    drawMeshes(lightViewProj_, camera.cullingMask, false, true, camera.transform().position(),
               pixelsPerUnit(camera, height), 1);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Renders one frame into the default framebuffer. The order matters: gather, shadow map, then the
// cameras, which read both.
void SceneRenderer::draw(World& world, int width, int height) {
    stats = {};
    flat_.drawCalls = 0;
    // Below full scale the world is drawn into a smaller target: fewer pixels to shade, which
    // is what costs on a software renderer.
    const float scale = std::isfinite(resolutionScale) ? Mathf::Clamp(resolutionScale, 0.1f, 1.0f) : 1.0f;
    const int fullWidth = width, fullHeight = height;
    width = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    height = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled = width != fullWidth || height != fullHeight;
    const Light* sun = mainLight();
    Camera* main = Camera::main();
    auto cameras = Camera::allCameras();
    // Without a main camera the first one stands in for fitting shadows and choosing detail.
    if (!main && !cameras.empty()) main = cameras.front();
    gather(main, height);
    gizmos_.clear();
    if (drawGizmos) gizmos_ = Gizmos::Collect(world);
    // Reset each frame, so that a strength from an earlier frame does not outlive its shadow map.
    shadowStrength_ = 0;
    if (shadows && sun && main && sun->shadows != LightShadows::None && sun->shadowStrength > 0) {
        drawShadowMap(*main, *sun, height);
        shadowStrength_ = Mathf::Clamp01(sun->shadowStrength);
        shadowSoft_ = sun->shadows == LightShadows::Soft;
    }
    // Must follow the shadow pass, which leaves framebuffer 0 bound when it ends.
    if (scaled) bindScaledTarget(width, height);
    glViewport(0, 0, width, height);
    // Clearing is otherwise left to drawCamera, so with no camera the old picture would remain.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) drawCamera(*cam, width, height);
    stats.drawCalls += flat_.drawCalls;
    if (!scaled) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches colour only, smoothed. The full-size viewport is then restored for whatever draws
    // to the window next.
    glBlitFramebuffer(0, 0, width, height, 0, 0, fullWidth, fullHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fullWidth, fullHeight);
}

// Clears as the camera asks, then draws opaque meshes, transparent meshes, lines and particles,
// and finally the overlay hook. Later steps rely on the depth that the opaque meshes wrote.
void SceneRenderer::drawCamera(Camera& camera, int width, int height) {
    Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
    const RenderSettings& env = RenderSettings::current();
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so writing must be on before the depth buffer is cleared.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case CameraClearFlags::Skybox:
        // The sky paints over the colour, so only depth needs clearing. With the depth test off GL
        // writes no depth either, and the sky stays behind everything drawn later.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        skyProgram_.use();
        skyProgram_.set("uInvViewProj", viewProj.inverse());
        skyProgram_.set("uSky", rgb(env.skyColor));
        skyProgram_.set("uHorizon", rgb(env.horizonColor));
        skyProgram_.set("uGround", rgb(env.groundColor));
        // No attributes are read for these three vertices, but a core profile still needs some
        // vertex array bound to draw.
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        break;
    case CameraClearFlags::SolidColor: {
        Color c = camera.backgroundColor;
        glClearColor(c.r, c.g, c.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    // Keeps the colour already there, so this camera's picture is laid over the previous one.
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }

    const Light* sun = mainLight();
    meshProgram_.use();
    meshProgram_.set("uViewProj", viewProj);
    meshProgram_.set("uLightViewProj", lightViewProj_);
    Vector3 sunDir = sun ? sun->transform().forward() : Vector3::down();
    // Without a sun the light is black and its direction only a placeholder.
    Color sunColor = sun ? sun->color * sun->intensity : Color(0, 0, 0, 0);
    meshProgram_.set("uLightDir", sunDir);
    meshProgram_.set("uLightColor", rgb(sunColor));
    meshProgram_.set("uAmbientSky", rgb(env.ambientLight));
    meshProgram_.set("uAmbientGround", rgb(env.ambientLight * 0.55f));
    meshProgram_.set("uShadowStrength", shadowStrength_);
    meshProgram_.set("uShadowSoft", shadowSoft_ ? 1 : 0);
    meshProgram_.set("uShadowTexel", 1.0f / static_cast<float>(shadowSize_));
    // Texture unit 1, where the shadow map is bound below.
    meshProgram_.set("uShadowMap", 1);
    meshProgram_.set("uCameraPos", camera.transform().position());
    meshProgram_.set(
        "uFog", env.fog ? Color(env.fogColor.r, env.fogColor.g, env.fogColor.b, env.fogDensity) : Color(0, 0, 0, 0));
    int points = 0;
    for (const Light* l : RenderingSystem::of().lights.items()) {
        // The first four point or spot lights in list order are used and later ones ignored.
        // Directional lights other than the main one add nothing.
        if (l->type == LightType::Directional || points == 4) continue;
        Vector3 p = l->transform().position();
        std::string i = std::to_string(points);
        glUniform4f(meshProgram_.location(("uPointPosRange[" + i + "]").c_str()), p.x, p.y, p.z,
                    std::fmax(l->range, 1e-3f));
        meshProgram_.set(("uPointColor[" + i + "]").c_str(), rgb(l->color * l->intensity));
        // Point lights shine all round: a cone whose half angle's cosine is below -1.
        Vector3 dir = l->transform().forward();
        // spotAngle is the full cone, so 60 degrees gives cos 30, about 0.866.
        float cosHalf = l->type == LightType::Spot
                            ? std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad)
                            : -2.0f;
        glUniform4f(meshProgram_.location(("uPointCone[" + i + "]").c_str()), dir.x, dir.y, dir.z, cosHalf);
        ++points;
    }
    meshProgram_.set("uPointCount", points);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    Vector3 eye = camera.transform().position();
    float ppu = pixelsPerUnit(camera, height);
    drawMeshes(viewProj, camera.cullingMask, false, false, eye, ppu, 0);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not cut
    // out what is drawn behind them afterwards.
    glDepthMask(GL_FALSE);
    meshProgram_.use();
    drawMeshes(viewProj, camera.cullingMask, true, false, eye, ppu, 0);
    // The quads that follow may be wound either way, so culling would drop some of them.
    glDisable(GL_CULL_FACE);
    drawLinesAndParticles(camera, viewProj);
    if (drawOverlay) drawOverlay(camera, viewProj);
    flat_.flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Queues camera-facing triangles in flat_: flat-coloured strips first, then round sprites.
void SceneRenderer::drawLinesAndParticles(Camera& camera, const Matrix4x4& viewProj) {
    Vector3 eye = camera.transform().position();
    Vector3 right = camera.transform().right(), up = camera.transform().up();
    flat_.begin(viewProj);
    flat_.setMode(FlatMode::Color);
    // Draws a segment as two triangles, widened at right angles to both the segment and the line
    // of sight. Widths are full widths, so half goes to each side.
    auto strip = [&](Vector3 a, Vector3 b, float wa, float wb, Color ca, Color cb) {
        Vector3 side = Vector3::Cross(b - a, eye - a).normalized();
        // The cross product vanishes when the segment has no length or points straight at the eye;
        // the camera's right then serves as the side.
        if (side == Vector3::zero()) side = right;
        Vector3 sa = side * (wa * 0.5f), sb = side * (wb * 0.5f);
        flat_.vertex(a - sa, 0, 0, ca);
        flat_.vertex(b - sb, 1, 0, cb);
        flat_.vertex(b + sb, 1, 1, cb);
        flat_.vertex(a - sa, 0, 0, ca);
        flat_.vertex(b + sb, 1, 1, cb);
        flat_.vertex(a + sa, 0, 1, ca);
    };
    const TypeInfo& lineType = LineRenderer::staticType();
    for (Renderer* r : RenderingSystem::of().renderers.items()) {
        if (!r->typeInfo().isA(lineType) || !r->visibleTo(camera.cullingMask)) continue;
        auto* line = static_cast<LineRenderer*>(r);
        int n = line->positionCount();
        Color tint = line->sharedMaterial()->color;
        // With fewer than two points the loop does not run, so n - 1 is never zero. For three
        // points and i = 1, t goes from 0.5 to 1, and widths of 0.2 to 0.4 give 0.3 to 0.4.
        for (int i = 0; i + 1 < n; ++i) {
            float t0 = static_cast<float>(i) / static_cast<float>(n - 1),
                  t1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
            strip(line->worldPosition(i), line->worldPosition(i + 1), Mathf::Lerp(line->startWidth, line->endWidth, t0),
                  Mathf::Lerp(line->startWidth, line->endWidth, t1),
                  times(Color::Lerp(line->startColor, line->endColor, t0), tint),
                  times(Color::Lerp(line->startColor, line->endColor, t1), tint));
        }
    }
    if (drawDebugLines)
        for (const DebugLine& l : RenderingSystem::of().debugLines())
            strip(l.from, l.to, 0.03f, 0.03f, l.color, l.color);
    for (const Gizmo& g : gizmos_) {
        if (g.shape != Gizmo::Shape::WireCube) continue;
        const Vector3 h = g.size * 0.5f;
        // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 is (+x,
        // -y, +z). Starting edges only where the bit is clear draws each edge once.
        auto corner = [&](int i) {
            return g.center + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        };
        // The twelve edges: corners that differ in one axis bit.
        for (int i = 0; i < 8; ++i)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(i & bit)) strip(corner(i), corner(i | bit), 0.04f, 0.04f, g.color, g.color);
    }
    for (const Gizmo& g : gizmos_) {
        // A sphere's outline seen from any side is a circle facing the camera.
        if (g.shape != Gizmo::Shape::WireSphere) continue;
        constexpr int kSegments = 48;
        auto around = [&](int i) {
            const float a = 2 * Mathf::PI * static_cast<float>(i) / kSegments;
            return g.center + (right * std::cos(a) + up * std::sin(a)) * g.size.x;
        };
        // The last step ends at around(48), a full turn, which closes the circle. Here size.x is
        // the radius, whereas a cube's size is its full edge length.
        for (int i = 0; i < kSegments; ++i) strip(around(i), around(i + 1), 0.04f, 0.04f, g.color, g.color);
    }

    flat_.setMode(FlatMode::RoundSprite);
    for (const Gizmo& g : gizmos_) {
        // A sphere seen from any side is a disc; an icon is drawn as a small disc of its own.
        if (g.shape == Gizmo::Shape::WireCube || g.shape == Gizmo::Shape::WireSphere) continue;
        // Icons ignore the gizmo's size and colour: they are 0.3 in radius and a nearly opaque
        // white.
        const float radius = g.shape == Gizmo::Shape::Sphere ? g.size.x : 0.3f;
        const Vector3 r = right * radius, u = up * radius;
        flat_.quad(g.center - r - u, g.center + r - u, g.center + r + u, g.center - r + u,
                   g.shape == Gizmo::Shape::Sphere ? g.color : Color(1, 1, 1, 0.8f));
    }
    for (ParticleSystem* ps : RenderingSystem::of().particleSystems.items()) {
        // The layer belongs to the system's object, so a system is shown or hidden as a whole.
        if (!camera.cullingMask.contains(ps->gameObject()->layer())) continue;
        for (const Particle& p : ps->particles()) {
            Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            flat_.quad(p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u, p.color);
        }
    }
    // Draws what is queued now, so that it lands beneath the overlay, which drawCamera calls next.
    flat_.flush();
}

}  // namespace horde
