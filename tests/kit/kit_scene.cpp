/*
 * Builds a scene as JSON text, loads it into a fixture and keeps pointers to the player, its rifle
 * and the camera rig so that tests can drive them directly. Keys and axes go to the fixture, and
 * their effect shows once the test advances the simulation. A bullet that enters the board's
 * trigger callback is counted and its position stored; the accessors look that component up in the
 * scene on each call.
 */
#include "kit/kit_scene.h"

#include <gtest/gtest.h>

#include "platform/physics.h"

namespace horde::test {

namespace {
/// Counts the bullets (objects tagged "Bullet") that meet its object, and where.
class BulletBoard : public Component {
    HORDE_COMPONENT(BulletBoard)
public:
    int hits = 0;
    Vector3 last;
    void OnTriggerEnter(Collider& other) override {
        // Anything else that touches the board is left out of the count.
        if (!other.gameObject()->CompareTag("Bullet")) return;
        ++hits;
        // This is where the bullet's collider is when the callback runs, not a computed contact
        // point.
        last = other.transform().position();
    }
};
}  // namespace

// Lets the scene text create the component by its type name; no fields or methods are exposed.
HORDE_REGISTER(BulletBoard, Component) {}

std::string kitRange(const std::string& extra) {
    // The extra objects come first in the array, so each needs its trailing comma; an empty string
    // leaves the JSON valid. The ground's top is at -0.1 + 0.1 = 0, and the board's near face at
    // 20 - 0.25 = 19.75.
    return R"({"objects": [)" + extra + R"(
  {"name": "Ground", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "size": [80, 0.2, 80]}]},
  {"name": "Player", "tag": "Player", "layer": 9,
   "components": [
     {"type": "CharacterController", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
     {"type": "Animator", "controller": "animation/player.json"},
     {"type": "HumanoidRig"},
     {"type": "QorCharacterController", "WeaponInUseRightHand": "/Player/Pivot/Rifle", "PivotItemRotation": "/Player/Pivot",
      "MyPivotCamera": "/CameraRig"},
     {"type": "QorHealth"}],
   "children": [{"name": "Pivot", "position": [0.22, 1.38, 0.12], "children": [
     {"name": "Rifle", "position": [0, 0, 0.3],
      "components": [{"type": "Weapon", "BulletsAmounts": 30, "BulletsPerMagazine": 30, "TotalBullets": 45, "FireRate": 0.1,
                      "ReloadTime": 1, "BulletPrefab": "templates/kit_bullet.json", "Muzzle": "/Player/Pivot/Rifle/Muzzle"}],
      "children": [{"name": "Muzzle", "position": [0, 0, 0.4]}]}]}]},
  {"name": "CameraRig",
   "components": [{"type": "QorCameraController", "FollowTarget": "/Player", "rotxtarget": 0, "CameraCollisionLayerMask": [0],
                   "CrosshairRaycastLayerMask": [0, 8]}],
   "children": [{"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]},
  {"name": "Board", "layer": 8, "position": [0, 1.5, 20],
   "components": [{"type": "BoxCollider", "size": [4, 3, 0.5]}, {"type": "BulletBoard"}]}
]})";
}

KitRange::KitRange(const std::string& extra) {
    if (!f.loadSceneText(kitRange(extra))) {
        // A constructor cannot use the ASSERT macros, so the failure is recorded and the three
        // pointers stay null.
        ADD_FAILURE() << f.lastError();
        return;
    }
    player = f.find("/Player")->GetComponent<QorCharacterController>();
    rifle = f.find("/Player/Pivot/Rifle")->GetComponent<Weapon>();
    camera = f.find("/CameraRig")->GetComponent<QorCameraController>();
}

void KitRange::hold(const std::string& name, bool down) { f.key(name, down); }

void KitRange::axis(const std::string& name, float value) { f.axis(name, value); }

int KitRange::hits() const { return f.find("/Board")->GetComponent<BulletBoard>()->hits; }

}  // namespace horde::test

namespace horde::test {
Vector3 KitRange::lastHit() const { return f.find("/Board")->GetComponent<BulletBoard>()->last; }
}  // namespace horde::test
