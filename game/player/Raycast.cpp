/*
 * Fires once per press of "Fire1". Shooting sets the line and casts the ray, then ClearLine brings
 * both ends of the line together at the muzzle after a short wait. The renderer stays enabled
 * throughout; a line of zero length stands for no shot.
 */
#include "game/player/Raycast.h"

#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(Raycast, Component) {
    t.field("BulletPos", &Raycast::BulletPos);
    t.field("EndPoint", &Raycast::EndPoint);
    t.field("Line", &Raycast::Line);
    t.field("Damage", &Raycast::Damage);
    t.field("Blood", &Raycast::Blood);
    t.method("Shooting", &Raycast::Shooting);
}

void Raycast::Start() {
    Line = GetComponent<LineRenderer>();
    if (!BulletPos) Log::Error("Raycast on " + gameObject()->path() + ": no BulletPos; this gun will not shoot");
}

void Raycast::Update() {
    if (!Input::GetButtonDown("Fire1")) return;
    Shooting();
    StartCoroutine(ClearLine());
}

void Raycast::Shooting() {
    GameObject* muzzle = BulletPos.get();
    if (!muzzle) return;
    Vector3 from = muzzle->transform().position();
    if (LineRenderer* line = Line.get()) {
        line->SetPosition(0, from);
        // Without an EndPoint both ends coincide and no line is seen, but the ray is still cast.
        line->SetPosition(1, EndPoint ? EndPoint->transform().position() : from);
    }
    // Targets may have been moved by hand this frame: the ray must see where they are now.
    Physics::SyncTransforms();
    RaycastHit hit;
    // The ray follows the muzzle's forward; EndPoint shapes only the visible line.
    if (!Physics::Raycast(Ray(from, muzzle->transform().forward()), hit, range) || !hit.collider) return;
    GameObject* struck = hit.collider->gameObject();
    // The tag is read from the object that owns the collider, so a collider on a child object
    // needs the tag itself.
    if (!struck->CompareTag("Zombie")) return;
    struck->SendMessage("EnemyDamage", std::any(Damage), SendMessageOptions::RequireReceiver);
    // The copy faces along the surface normal, away from what was hit.
    if (GameObject* blood = Blood.get())
        Instantiate(*blood, hit.point, Quaternion::LookRotation(hit.normal, Vector3::up()));
}

Routine Raycast::ClearLine() {
    co_await WaitForSeconds(0.1f);
    // Both references are read after the wait because either object may be gone by then. The line
    // ends where the muzzle is now, not where the shot began.
    LineRenderer* line = Line.get();
    GameObject* muzzle = BulletPos.get();
    if (!line || !muzzle) co_return;
    Vector3 at = muzzle->transform().position();
    line->SetPosition(0, at);
    line->SetPosition(1, at);
}

}  // namespace horde
