// The rendering platform's frame share: particles advance and debug lines expire.
#include <algorithm>

#include "platform/rendering.h"

namespace horde {

HORDE_SYSTEM(RenderingSystem);

RenderingSystem& RenderingSystem::of() {
    // Registered for every world by HORDE_SYSTEM above, so always present.
    return *World::current().system<RenderingSystem>();
}

// The system's lists hold plain pointers, so each OnEnable needs its matching OnDisable before the
// component goes away. A disabled particle system is off the list and stays frozen in postUpdate.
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
    expireDebugLines(w.time().time);
}

// While the lines are in order of expiry, a binary search just moves expired_ forward and nothing
// is erased. Otherwise the list is compacted and its order tested again, so the fast path can
// return. A line whose until equals now is kept.
void RenderingSystem::expireDebugLines(double now) {
    auto expired = [now](const DebugLine& l) { return l.until < now; };
    if (byUntil_) {
        expired_ =
            std::partition_point(debugLines_.begin() + expired_, debugLines_.end(), expired) - debugLines_.begin();
    } else {
        // The prefix goes first because compaction moves elements, and expired_ would then cover
        // live lines.
        dropExpiredLines();
        debugLines_.erase(std::remove_if(debugLines_.begin(), debugLines_.end(), expired), debugLines_.end());
        byUntil_ = std::is_sorted(debugLines_.begin(), debugLines_.end(),
                                  [](const DebugLine& a, const DebugLine& b) { return a.until < b.until; });
    }
    if (expired_ == debugLines_.size()) clearDebugLines();
}

void RenderingSystem::dropExpiredLines() {
    // The lines before expired_ are already dead; erasing them shifts the live ones down, so the
    // index must return to zero with them.
    debugLines_.erase(debugLines_.begin(), debugLines_.begin() + expired_);
    expired_ = 0;
}

void RenderingSystem::clearDebugLines() {
    debugLines_.clear();
    expired_ = 0;
    // An empty list counts as sorted, which puts expiry back on its fast path.
    byUntil_ = true;
}

void RenderingSystem::addDebugLine(const DebugLine& line) {
    // The limit counts live lines only; further ones are dropped silently until some expire.
    if (debugLines_.size() - expired_ >= 65536) return;
    // Reclaims the dead prefix just when the vector would have to grow, so the cost of shifting is
    // paid rarely.
    if (debugLines_.size() == debugLines_.capacity() && expired_ > 0) dropExpiredLines();
    // Only the last line needs checking: after 3 and 5, adding 4 breaks the order, while another 5
    // does not.
    if (debugLines_.size() > expired_ && line.until < debugLines_.back().until) byUntil_ = false;
    debugLines_.push_back(line);
}

void RenderingSystem::keepDebugLines(bool keep) {
    if (keepLines_ && !keep) clearDebugLines();
    keepLines_ = keep;
}

void RenderingSystem::dump(Value& out) const {
    Value lines = Value::array();
    for (const DebugLine& l : debugLines()) {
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
    clearDebugLines();
    // Empties the cache only. Renderers still holding a material keep it, while the next load by
    // name reads the file again and yields a new object.
    materials_.clear();
}

}  // namespace horde
