// Particle effects: bursts and steady emission, moved by speed and gravity, fading out.
#include <algorithm>
#include <cmath>

#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(ParticleSystem, Component) {
    t.field("duration", &ParticleSystem::duration);
    t.field("loop", &ParticleSystem::loop);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("endColor", &ParticleSystem::endColor);
    t.field("gravityModifier", &ParticleSystem::gravityModifier);
    t.field("rateOverTime", &ParticleSystem::rateOverTime);
    t.field("burstCount", &ParticleSystem::burstCount);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("shape", &ParticleSystem::shape);
    t.field("shapeRadius", &ParticleSystem::shapeRadius);
    t.field("shapeAngle", &ParticleSystem::shapeAngle);
    t.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.method("Play", &ParticleSystem::Play);
    // The cast picks the overload without arguments, since the name alone would be ambiguous.
    t.method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
}

void ParticleSystem::Awake() {
    // Seeding from the instance id gives each system its own sequence, repeatable for the same id.
    // It must precede Play, whose burst already draws random numbers.
    rng_ = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(instanceId()) * 0xBF58476D1CE4E5B9ull);
    if (playOnAwake) Play();
}

float ParticleSystem::random01() {
    // splitmix64: cheap, and independent of the game's generator.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 24 bits, which a float holds exactly, so the result is in [0, 1) and cannot
    // round up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

// Restarts the cycle and drops any fraction of a particle still owed. Live particles stay, so they
// count against the limit for this burst.
void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    // Clamps the request to the room left: with a limit of 100 and 95 alive, a burst of 30 adds 5.
    // A negative limit counts as zero.
    count = std::min(count, std::max(maxParticles, 0) - particleCount());
    if (count <= 0) return;
    Vector3 origin = transform().position();
    Quaternion rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        // A direction in the shape, in the object's space (+z ahead for the cone).
        float u = random01() * 2.0f - 1.0f, a = random01() * 2.0f * Mathf::PI;
        float s = std::sqrt(std::fmax(0.0f, 1.0f - u * u));
        Vector3 dir{s * std::cos(a), s * std::sin(a), u};
        Vector3 offset = dir * (shapeRadius * random01());
        switch (shape) {
        case ParticleShape::Sphere: break;
        case ParticleShape::Hemisphere: dir.z = std::fabs(dir.z); break;
        case ParticleShape::Cone: {
            // The square root spreads directions evenly over the cone's disc instead of crowding
            // the axis. The clamp at 89 degrees keeps the tangent finite.
            float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad) * std::sqrt(random01());
            dir = Vector3{std::cos(a) * spread, std::sin(a) * spread, 1.0f}.normalized();
            // Reuses the angle a, so a particle starting off the axis also flies outward on that
            // side.
            offset = Vector3{std::cos(a), std::sin(a), 0} * (shapeRadius * random01());
            break;
        }
        case ParticleShape::Box:
            // Each axis covers -shapeRadius to +shapeRadius, which makes shapeRadius half the
            // box's edge.
            offset = Vector3{random01() - 0.5f, random01() - 0.5f, random01() - 0.5f} * (2.0f * shapeRadius);
            dir = Vector3::forward();
            break;
        }
        Particle p;
        p.position = origin + rot * offset;
        p.velocity = rot * dir * (startSpeed * (0.75f + 0.5f * random01()));
        // The floor keeps lifetime above zero, because Simulate divides by it.
        p.lifetime = std::fmax(startLifetime * (0.8f + 0.4f * random01()), 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    Vector3 g = Vector3{0, -9.81f, 0} * gravityModifier;
    for (auto& p : particles_) {
        // Velocity is updated before position, so a step moves with its new speed. Emission comes
        // last: dead particles have already freed their room, and new ones start at age zero.
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.color = Color::Lerp(startColor, endColor, p.age / p.lifetime);
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (!emitting_) return;
    cycleTime_ += dt;
    if (rateOverTime > 0) {
        // Carries the fraction between steps: at 10 per second and a step of 0.16, 1.6 is owed,
        // one is emitted and 0.6 stays. Particles refused by the limit are not owed later.
        emitDebt_ += rateOverTime * dt;
        int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (cycleTime_ >= duration) {
        if (loop) {
            // Keeps the overshoot so that cycles do not drift: 5.3 with a duration of 5 goes on
            // from 0.3. A step spanning several cycles still gives one burst.
            cycleTime_ = std::fmod(cycleTime_, std::fmax(duration, 1e-3f));
            Emit(burstCount);
        } else {
            emitting_ = false;
        }
    }
}

void ParticleSystem::dumpExtra(Value& out) const {
    out.set("isPlaying", isPlaying());
    out.set("particleCount", particleCount());
}

}  // namespace horde
