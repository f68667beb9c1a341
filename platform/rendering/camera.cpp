// Camera projections (identical headless and in the window) and the lights' reflection.
#include <algorithm>
#include <cmath>

#include "platform/rendering.h"

namespace horde {

// Converts points between the world, the camera's own space and the screen, and registers the
// fields of cameras, lights and scene settings. The point conversions compute directly from the
// transform and the field of view or orthographic size, while the matrices express the same view
// for drawing. Both paths share tanHalfFov, halfHeight and aspect, so a change to the projection
// in one has to be made in the other as well.
HORDE_REGISTER(Camera, Component) {
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("depth", &Camera::depth);
}

HORDE_REGISTER(Light, Component) {
    t.field("lightType", &Light::type);  // "type" names the component in documents
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("spotAngle", &Light::spotAngle);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
}

HORDE_REGISTER(RenderSettings, Component) {
    t.field("ambientLight", &RenderSettings::ambientLight);
    t.field("skyColor", &RenderSettings::skyColor);
    t.field("horizonColor", &RenderSettings::horizonColor);
    t.field("groundColor", &RenderSettings::groundColor);
    t.field("fog", &RenderSettings::fog);
    t.field("fogColor", &RenderSettings::fogColor);
    t.field("fogDensity", &RenderSettings::fogDensity);
}

// Works without a world too: the defaults are a single static object, built on first need and
// shared by later calls.
const RenderSettings& RenderSettings::current() {
    if (World* w = World::currentOrNull())
        if (auto* rs = w->FindObjectOfType<RenderSettings>()) return *rs;
    static const RenderSettings defaults;
    return defaults;
}

namespace {
float tanHalfFov(const Camera& c) {
    // The tangent grows without bound towards 180 degrees and is zero at 0, where the projections
    // would divide by zero.
    float fov = Mathf::Clamp(c.fieldOfView, 0.01f, 179.0f);
    return std::tan(fov * 0.5f * Mathf::Deg2Rad);
}
float halfHeight(const Camera& c) { return std::fmax(std::fabs(c.orthographicSize), 1e-6f); }
}  // namespace

Camera* Camera::main() {
    Camera* found = nullptr;
    // The lowest instance id wins among several tagged cameras. List order would not do, since
    // EnabledList::remove moves the last item into the gap.
    for (Camera* c : RenderingSystem::of().cameras.items())
        if (c->gameObject()->CompareTag("MainCamera") && (!found || c->instanceId() < found->instanceId())) found = c;
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = RenderingSystem::of().cameras.items();
    // Equal depths fall back to the instance id, so the drawing order does not depend on the order
    // of enabling.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->instanceId() < b->instanceId();
    });
    return out;
}

Vector2 Camera::pixelSize() const {
    Vector2 s = World::current().input().screenSize;
    // At least one pixel each way keeps aspect() and the divisions by screen size finite.
    return {std::fmax(s.x, 1.0f), std::fmax(s.y, 1.0f)};
}

float Camera::aspect() const {
    Vector2 s = pixelSize();
    return s.x / s.y;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Unit scale is used on purpose: the object's own scale must not stretch the view.
    return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    float n = std::fmax(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, as f - n is a divisor below.
    float f = std::fmax(farClipPlane, n + 1e-3f);
    Matrix4x4 p;
    p.m[0] = p.m[5] = p.m[10] = p.m[15] = 0;
    if (orthographic) {
        float h = halfHeight(*this);
        p.at(0, 0) = 1.0f / (h * aspect());
        p.at(1, 1) = 1.0f / h;
        p.at(2, 2) = 2.0f / (f - n);
        p.at(2, 3) = -(f + n) / (f - n);
        p.at(3, 3) = 1;
    } else {
        float t = tanHalfFov(*this);
        p.at(0, 0) = 1.0f / (t * aspect());
        p.at(1, 1) = 1.0f / t;
        // Maps depth n to -1 and f to 1 after the division by w, which the last row sets to the
        // camera-space z. With n = 1 and f = 3 the terms are 2 and -3: z = 1 gives -1 / 1, z = 3
        // gives 3 / 3.
        p.at(2, 2) = (f + n) / (f - n);
        p.at(2, 3) = -2.0f * f * n / (f - n);
        p.at(3, 2) = 1;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = transform().rotation().inverse() * (world - transform().position());
    float x, y;
    if (orthographic) {
        float h = halfHeight(*this);
        x = c.x / (h * aspect());
        y = c.y / h;
    } else {
        float t = tanHalfFov(*this);
        // Keeps the sign while avoiding a division by zero in the camera's plane. Points behind
        // the camera come out mirrored, so callers must check that the returned z is positive.
        float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
        x = c.x / (z * t * aspect());
        y = c.y / (z * t);
    }
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    Vector2 s = pixelSize();
    return {v.x * s.x, v.y * s.y, v.z};
}

// Undoes WorldToScreenPoint. On an 800 by 800 screen with a 90 degree field of view, x = 600 gives
// nx = 0.5, and at z = 2 the point lies 1 to the right. In perspective, z = 0 gives the camera's
// position for every pixel.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Vector2 s = pixelSize();
    float nx = screen.x / s.x * 2.0f - 1.0f, ny = screen.y / s.y * 2.0f - 1.0f;
    Vector3 c;
    if (orthographic) {
        float h = halfHeight(*this);
        c = {nx * h * aspect(), ny * h, screen.z};
    } else {
        float t = tanHalfFov(*this);
        c = {nx * t * aspect() * screen.z, ny * t * screen.z, screen.z};
    }
    return transform().position() + transform().rotation() * c;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform().forward());
    // A second point one unit deeper gives the direction, which works even when the near plane is
    // at 0 and the origin is the camera itself.
    Vector3 far = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1.0f});
    return Ray(origin, far - origin);
}

}  // namespace horde
