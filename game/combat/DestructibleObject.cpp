/*
 * Trigger and collision callbacks decide whether a hit counts and pass it to destroyRoutine, which
 * schedules the fracture and starts the optional slow motion. After TimeToFracture,
 * FractureThisObject puts the broken copy in place and removes the prop. IsFractured is set only
 * at that last step and stops whatever arrives afterwards.
 */
#include "game/combat/DestructibleObject.h"

#include "platform/kit.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(DestructibleObject, Component) {
    using D = DestructibleObject;
    t.field("Strength", &D::Strength);
    t.field("FracturedObject", &D::FracturedObject);
    t.field("PositionOffset", &D::PositionOffset);
    t.field("TimeToDestroy", &D::TimeToDestroy);
    t.field("DoSlowmotionWhenDestroy", &D::DoSlowmotionWhenDestroy);
    t.field("DoSlowmotionWhenPlayerIsJumping", &D::DoSlowmotionWhenPlayerIsJumping);
    t.field("TimeToFracture", &D::TimeToFracture);
    t.field("DestructionFX", &D::DestructionFX);
    t.method("FractureThisObject", &D::FractureThisObject);
}

namespace {
constexpr float kBreakingSpeed = 5;  // m/s: a body striking faster breaks the prop
}

void DestructibleObject::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->CompareTag("Bullet")) destroyRoutine();
}

void DestructibleObject::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (other && other->CompareTag("Bullet")) destroyRoutine();
    // The striking body's speed as the two met, before the contact slowed it.
    if (collision.rigidbody) {
        const Rigidbody* own = GetComponent<Rigidbody>();
        // The relative velocity is measured against this prop, so its own velocity is added back;
        // a prop without a body adds zero. A body striking a still prop at 6 m/s breaks it, one at
        // exactly 5 does not.
        const Vector3 velocity = collision.relativeVelocity + (own ? own->velocity() : Vector3());
        if (velocity.magnitude() > kBreakingSpeed) destroyRoutine();
    }
}

void DestructibleObject::OnCollisionStay(const Collision& collision) {
    GameObject* other = collision.gameObject();
    if (other && other->CompareTag("Bullet")) destroyRoutine();
}

void DestructibleObject::destroyRoutine() {
    if (IsFractured) return;
    if (FracturedObject) {
        // The call is made by name, so this string must stay the same as the name registered
        // above.
        Invoke("FractureThisObject", TimeToFracture);
        if (const GameObject* fx = DestructionFX.get())
            Instantiate(*fx, transform().position(), transform().rotation(), &transform());
    } else {
        Log::Warning("There is no 'Fractured Object' linked in " + name());
    }
    if (DoSlowmotionWhenDestroy) QorSlowmotion::DoSlowMotion(0.1f, 5);
    if (DoSlowmotionWhenPlayerIsJumping) {
        const auto* player = World::current().FindObjectOfType<QorCharacterController>();
        if (player && player->IsJumping) QorSlowmotion::DoSlowMotion(0.1f, 5);
    }
}

void DestructibleObject::FractureThisObject() {
    // Several hits can each schedule a call before the first one runs; this check lets only the
    // first make a broken copy.
    if (IsFractured || gameObject()->destroyed()) return;
    const GameObject* fractured = FracturedObject.get();
    if (!fractured) return;
    const Transform& t = transform();
    // PositionOffset is added along the world axes and does not turn with the prop.
    GameObject* broken = Instantiate(*fractured, t.position() + PositionOffset, t.rotation());
    Destroy(gameObject(), 0.01f);
    Destroy(broken, TimeToDestroy);
    IsFractured = true;
}

void DestructibleObject::dumpExtra(Value& out) const { out.set("IsFractured", Value(IsFractured)); }

}  // namespace horde
