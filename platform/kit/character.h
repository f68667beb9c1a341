// The character kit's character. QorCharacterBrain is a character's body: it moves on its
// CharacterController, walks, runs, crouches and jumps, holds items in its hands, aims and fires
// the weapon in its right hand, dies with its QorHealth, and drives its animator with the names
// of its AnimatorParameters. Something must tell it what to do each frame: QorCharacterController
// does so from the player's input and the kit's camera.
#pragma once

#include "platform/engine.h"
#include "platform/kit/QorAnimatorParameters.h"
#include "platform/kit/items.h"

namespace horde {

class Animator;
class CharacterController;
class QorCameraController;
class QorHealth;
class Vehicle;

/// A character's inventory: what it carries and what lies within reach to pick up.
class QorInventory : public Component {
    HORDE_COMPONENT(QorInventory)
public:
    Ref<Item> ItemToPickUp;  // the item that would be picked up now, or none
    /// Metres: each frame the nearest loose item (one no character holds) this close to the
    /// inventory's object becomes ItemToPickUp; 0 leaves ItemToPickUp to the scene or a script.
    float PickUpRange = 1.5f;

    void Update() override;
};

/// What a character is told to do in one frame.
struct CharacterIntent {
    Vector3 move;    // world direction on the ground, length 0..1
    Vector3 facing;  // world direction to face while in firing mode (ground plane)
    bool run = false;
    bool crouchPressed = false;  // toggles crouching
    bool jumpPressed = false;
    bool aim = false;
    bool fire = false;         // trigger held
    bool firePressed = false;  // trigger went down this frame
    bool reloadPressed = false;
};

class QorCharacterBrain : public Component {
    HORDE_COMPONENT(QorCharacterBrain)
public:
    QorAnimatorParameters AnimatorParameters;

    // Held items. A weapon in a hand is also that hand's holdable item.
    Ref<Weapon> WeaponInUseRightHand;
    Ref<Weapon> WeaponInUseLeftHand;
    Ref<HoldableItem> HoldableItemInUseRightHand;
    Ref<HoldableItem> HoldableItemInUseLeftHand;
    Ref<QorInventory> Inventory;

    // Body parts and pivots.
    Ref<GameObject> HumanoidSpine;      // the spine bone; taken from the rig when unset
    Ref<GameObject> PivotItemRotation;  // held items turn about it; its position is the aim origin
    Ref<QorCameraController> MyPivotCamera;

    // Movement settings (metres, seconds, degrees).
    float WalkSpeed = 2.6f;
    float RunSpeed = 5.5f;
    float CrouchSpeed = 1.4f;
    float AimingSpeed = 2.2f;
    float Acceleration = 18;             // m/s² towards the wanted speed
    float JumpForce = 5;                 // upward speed of a jump, m/s
    float TurnSpeed = 720;               // degrees a second
    float TimeToDisableFireMode = 1.5f;  // firing mode lingers this long after the last shot
    float IdleTurnAngle = 60;            // a standing character turns to the aim once it is this far off

    // State, written by the character and read (some written) by add-ons.
    Vector3 LookAtPosition;               // where the character looks and aims
    Vector3 UpDirection = Vector3::up();  // the character stands along it (gravity add-ons turn it)
    bool FiringMode = false;
    bool FiringModeIK = false;
    float CurrentTimeToDisableFireMode = 0;
    bool IsMoving = false;
    bool IsRunning = false;
    bool IsCrouched = false;
    bool IsGrounded = true;
    bool IsAiming = false;
    bool IsJumping = false;
    bool IsDriving = false;
    bool IsRagdolled = false;
    bool IsDead = false;
    bool IsItemEquiped = false;
    bool RootMotion = false;
    bool RootMotionRotation = false;
    Ref<Vehicle> VehicleInArea;  // a free vehicle within reach to get into (DriveVehicles), or none

    /// Equips `item` in the right hand (null empties the hand).
    void EquipRightHand(HoldableItem* item);
    Animator* animator() const;
    Vector3 velocity() const { return velocity_; }
    /// A gravity point sets UpDirection to `up` for this frame. Once no point has held it for a
    /// frame, the character turns back to the world's up (kUpReturnSpeed a second).
    void HoldUpDirection(Vector3 up);
    static constexpr float kUpReturnSpeed = 120;  // degrees a second

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;
    void dumpExtra(Value& out) const override;

protected:
    /// One frame of the body's life under `intent`.
    void Tick(const CharacterIntent& intent);

private:
    void syncHeldItems();
    void updateFiring(const CharacterIntent& intent, float dt);
    void updateMovement(const CharacterIntent& intent, float dt);
    /// Movement while UpDirection is tilted away from the world's up: along the ground under the
    /// feet, falling along -UpDirection.
    void updateTiltedMovement(Vector3 move, float speed, bool jump, Vector3 up, float dt);
    void updateAnimator();
    void die();
    void pointHeldItems();

    Ref<Animator> anim_;
    Ref<CharacterController> body_;
    Ref<QorHealth> health_;
    Vector3 velocity_;                               // world m/s
    Quaternion tiltFrame_ = Quaternion::identity();  // the turn from the world's up to UpDirection, taken step by step
    Vector3 tiltFrameUp_ = Vector3::up();
    int64_t upHeldFrame_ = -1;  // the last frame a gravity point held UpDirection; -1: none holds it
    float fallSpeed_ = 0;
    bool turningInPlace_ = false;
};

/// The player's character: movement relative to the camera from "Horizontal"/"Vertical", runs
/// with the run button, jumps, crouches, aims with the aim button, fires and reloads the held
/// weapon; aims at the camera's crosshair point.
class QorCharacterController : public QorCharacterBrain {
    HORDE_COMPONENT(QorCharacterController)
public:
    /// Aim at the camera's crosshair each frame (off when an aim add-on sets LookAtPosition).
    bool AimAtCrosshair = true;
    /// Reload by itself when the trigger is pulled on an empty magazine.
    bool AutoReload = true;

    void Update() override;
};

}  // namespace horde
