/*
 * Fires a hit-scan gun whose rate is paced by one flag, canShot. Start sets it only for a usable
 * gun, Update fires while it is set, and ShotEffect clears it during a shot cycle and sets it
 * again at the end. Shoot casts the ray, places both ends of the line, sends the damage to what
 * was hit and reports the shot to the object tagged "GameController". ShotEffect plays the sound
 * and shows the line for the first step of the cycle.
 */
#include "game/player/PlayerShooting.h"

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/soldier_ai.h"

namespace horde {

HORDE_REGISTER(PlayerShooting, Component) {
    t.field("shotOrigin", &PlayerShooting::shotOrigin);
    t.field("drawShotOrigin", &PlayerShooting::drawShotOrigin);
    t.field("shotMask", &PlayerShooting::shotMask);
    t.field("weaponMode", &PlayerShooting::weaponMode);
    t.field("RPM", &PlayerShooting::RPM);
    t.method("PlayerDead", &PlayerShooting::PlayerDead);
}

void PlayerShooting::Start() {
    laserLine = GetComponent<LineRenderer>();
    // The line runs from the muzzle to the shot's end: two points, whatever the scene gave it.
    if (laserLine && laserLine->positionCount() != 2) laserLine->setPositionCount(2);
    gunAudio = GetComponent<AudioSource>();
    // A gun that cannot aim or has no fire rate stays unready, and says why once.
    if (RPM <= 0) {
        Log::Error("PlayerShooting on " + gameObject()->path() + ": RPM must be positive (it is " +
                   std::to_string(RPM) + "); this gun will not fire");
        // Leaves canShot false, so Update does nothing, and keeps a zero RPM away from the
        // division below.
        return;
    }
    if (!shotOrigin) {
        Log::Error("PlayerShooting on " + gameObject()->path() + ": shotOrigin is not set; this gun will not fire");
        return;
    }
    canShot = true;
    // Half the time between shots: 600 RPM gives 60 / 600 = 0.1 s per shot and a step of 0.05 s.
    halfShotDuration = 60.0f / static_cast<float>(RPM) * 0.5f;
}

void PlayerShooting::Update() {
    if (!canShot) return;
    if (weaponMode == WeaponMode::SEMI ? Input::GetButtonDown("Fire1") : Input::GetButton("Fire1")) Shoot();
}

void PlayerShooting::Shoot() {
    GameObject* origin = shotOrigin.get();
    if (!origin) return;  // the shot origin was removed during play
    StartCoroutine(ShotEffect());

    Vector3 from = origin->transform().position();
    Vector3 direction = origin->transform().forward();
    GameObject* muzzle = drawShotOrigin.get();
    LineRenderer* line = muzzle ? laserLine.get() : nullptr;  // no muzzle, no line
    if (line) line->SetPosition(0, muzzle->transform().position());

    // Brings the physics scene up to date with transforms changed this frame, so the ray tests
    // current positions.
    Physics::SyncTransforms();
    RaycastHit hit;
    if (Physics::Raycast(Ray(from, direction), hit, weaponRange, shotMask)) {
        if (line) line->SetPosition(1, hit.point);
        if (hit.collider) {
            HealthManager::DamageInfo info(hit.point, direction, bulletDamage, hit.collider, nullptr);
            // Sent upwards so that a collider on a child object reaches a receiver on a parent. No
            // receiver is required, since the ray may strike plain scenery.
            hit.collider->gameObject()->SendMessageUpwards("HitCallback", info,
                                                           SendMessageOptions::DontRequireReceiver);
        }
    } else if (line) {
        // On a miss the line runs the full weaponRange along the shot direction, starting at the
        // muzzle and not at the ray's origin.
        line->SetPosition(1, muzzle->transform().position() + direction * weaponRange);
    }

    // Reached on a hit and on a miss alike; the position sent is the shot's origin, not the point
    // it struck.
    if (GameObject* controller = World::current().FindWithTag("GameController"))
        controller->SendMessage("RootAlertNearby", from, SendMessageOptions::DontRequireReceiver);
}

Routine PlayerShooting::ShotEffect() {
    const float h = halfShotDuration;
    if (AudioSource* audio = gunAudio.get()) audio->Play();
    LineRenderer* line = drawShotOrigin ? laserLine.get() : nullptr;  // no muzzle, no line
    if (line) line->setEnabled(true);
    canShot = false;
    co_await WaitForSeconds(h);
    // Fetched again after the wait, as the line renderer may have been destroyed meanwhile.
    if (LineRenderer* shown = laserLine.get()) shown->setEnabled(false);
    co_await WaitForSeconds(h);
    // AUTO is ready after two steps and SEMI after four: at 600 RPM that is 0.1 s and 0.2 s, so
    // faster presses in SEMI do not fire.
    if (weaponMode == WeaponMode::AUTO) {
        canShot = true;
        co_return;
    }
    co_await WaitForSeconds(h);
    co_await WaitForSeconds(h);
    canShot = true;
}

// Adds the private canShot, which is not a registered field, to the dumped state.
void PlayerShooting::dumpExtra(Value& out) const { out.set("canShot", canShot); }

}  // namespace horde
