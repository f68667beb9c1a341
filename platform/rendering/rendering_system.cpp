// The rendering platform's frame share: particles advance and debug lines expire.
#include <algorithm>

#include "platform/rendering.h"

namespace horde {

HORDE_SYSTEM(RenderingSystem);

RenderingSystem& RenderingSystem::of() {
    // Registered for every world by HORDE_SYSTEM above, so always present.
    return *World::current().system<RenderingSystem>();
}

void Camera::OnEnable() { RenderingSystem::of().cameras.add(this); }
void Camera::OnDisable() { RenderingSystem::of().cameras.remove(this); }
void Light::OnEnable() { RenderingSystem::of().lights.add(this); }
void Light::OnDisable() { RenderingSystem::of().lights.remove(this); }
void Renderer::OnEnable() { RenderingSystem::of().renderers.add(this); }
void Renderer::OnDisable() { RenderingSystem::of().renderers.remove(this); }
void ParticleSystem::OnEnable() { RenderingSystem::of().particleSystems.add(this); }
void ParticleSystem::OnDisable() { RenderingSystem::of().particleSystems.remove(this); }

void RenderingSystem::postUpdate() {
    World& w = World::current();
    // Copy: a simulation step never changes the list, but keep the pass safe if it did.
    auto systems = particleSystems.items();
    for (ParticleSystem* ps : systems)
        ps->Simulate(ps->useUnscaledTime ? w.time().unscaledDeltaTime : w.time().deltaTime);
    double now = w.time().time;
    debugLines_.erase(
        std::remove_if(debugLines_.begin(), debugLines_.end(), [&](const DebugLine& l) { return l.until < now; }),
        debugLines_.end());
}

void RenderingSystem::dump(Value& out) const {
    Value lines = Value::array();
    for (const DebugLine& l : debugLines_) {
        Value v = Value::object();
        v.set("from", Codec<Vector3>::write(l.from));
        v.set("to", Codec<Vector3>::write(l.to));
        v.set("color", Codec<Color>::write(l.color));
        v.set("until", l.until);
        lines.push(std::move(v));
    }
    out.set("debugLines", std::move(lines));
}

void RenderingSystem::sceneUnloading(Scene&) {
    debugLines_.clear();
    materials_.clear();
}

namespace Debug {
void DrawLine(Vector3 from, Vector3 to, Color color, float duration) {
    World& w = World::current();
    if (auto* rs = w.system<RenderingSystem>()) {
        // Keep a bound on lines that nobody draws (headless runs of long scenes).
        if (rs->debugLines().size() >= 65536) return;
        rs->debugLines().push_back({from, to, color, w.time().time + std::max(duration, 0.0f)});
    }
}
void DrawRay(Vector3 from, Vector3 direction, Color color, float duration) {
    DrawLine(from, from + direction, color, duration);
}
}  // namespace Debug

}  // namespace horde
