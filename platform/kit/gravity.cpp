/*
 * Pushes rigid bodies along the line from a centre point and stands kit characters up along it.
 * SimulateGravityPoint fills the collider list that AlignQorkitCharacterUpOrientation can then
 * take. Neither keeps state between calls, so the effect lasts only while they are called every
 * frame.
 */
#include "platform/kit/gravity.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/character.h"
#include "platform/physics.h"

namespace horde {

namespace {
// Closer than this to the centre there is no usable direction (and k would blow up).
constexpr float kNoDirection = 1e-4f;
bool usable(float v) { return std::isfinite(v); }
}  // namespace

void QorGravity::SimulateGravityPoint(Vector3 center, std::vector<Collider*>& rblist, float Radious, float GravityForce,
                                      bool AlignRigidBodies, float DistanceToStopAligning, float AlignForce,
                                      const std::vector<std::string>& TagsToIgnore) {
    // Cleared before the checks, so a refused call leaves an empty list and not the colliders of
    // an earlier one.
    rblist.clear();
    if (!(usable(Radious) && Radious > 0) || !usable(GravityForce) || !usable(center.x) || !usable(center.y) ||
        !usable(center.z))
        return;
    rblist = Physics::OverlapSphere(center, Radious);
    const float dt = Time::deltaTime();
    for (Collider* c : rblist) {
        const std::string& tag = c->gameObject()->tag();
        // Ignored colliders are spared the force and the turning but stay in rblist.
        if (std::find(TagsToIgnore.begin(), TagsToIgnore.end(), tag) != TagsToIgnore.end()) continue;
        Rigidbody* body = c->GetComponent<Rigidbody>();
        if (!body) continue;
        const Vector3 out = body->position() - center;
        const float d = out.magnitude();
        if (d < kNoDirection) continue;
        const Vector3 n = out / d;
        // Mass 2 at distance 4 with Radious 10 gives k = 2 / 40 = 0.05. With GravityForce -10 and
        // a frame of 0.02 s, the force is -20 × 0.05 = -1 along n, towards the centre.
        const float k = body->mass / (d * Radious);
        body->AddForce(n * (GravityForce * 100 * dt) * k, ForceMode::Force);
        if (d > DistanceToStopAligning && AlignRigidBodies) {
            Transform& t = body->transform();
            const Quaternion target = Quaternion::FromToRotation(t.up(), n) * t.rotation();
            const float rate = k * AlignForce * dt;
            // The share is clamped to 1 so that a heavy or very near body stops at the target
            // instead of turning past it.
            if (usable(rate)) t.setRotation(Quaternion::Lerp(t.rotation(), target, Mathf::Clamp01(rate)));
        }
    }
}

void QorGravity::AlignQorkitCharacterUpOrientation(Vector3 center, const std::vector<Collider*>& colliders,
                                                   float DistanceToAlign) {
    for (Collider* c : colliders) {
        QorCharacterBrain* character = c->GetComponent<QorCharacterBrain>();
        if (!character) continue;
        const Vector3 out = character->transform().position() - center;
        const float d = out.magnitude();
        if (d < DistanceToAlign && d >= kNoDirection) character->HoldUpDirection(out / d);
    }
}

}  // namespace horde
