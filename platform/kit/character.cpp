/*
 * Turns a per-frame intent into a character's aiming, shooting, movement and animation.
 * QorCharacterController::Update reads the player's input and the camera, sets LookAtPosition and
 * calls Tick, which syncs the hands, checks for death, then runs firing, movement and item
 * pointing before it feeds the animator. Firing comes before movement because FiringMode picks
 * both the walking speed and the way the body faces. Movement has an upright path built on the
 * CharacterController and a tilted one built on a ray, and both share velocity_ and fallSpeed_.
 * OnAnimatorIK later places the head and hands from the same state.
 */
#include "platform/kit/character.h"

#include <cmath>

#include "platform/animation.h"
#include "platform/kit/QorHeader.h"
#include "platform/kit/QorSubHeader.h"
#include "platform/kit/camera_controller.h"
#include "platform/kit/health.h"
#include "platform/kit/input.h"
#include "platform/kit/vehicle.h"
#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(QorInventory, Component) {
    t.field("ItemToPickUp", &QorInventory::ItemToPickUp);
    t.field("PickUpRange", &QorInventory::PickUpRange);
}

// Looks through the world's items each frame for the nearest one that nobody holds. Distances are
// compared squared, so a PickUpRange of 2 admits values up to 4, the limit included. With nothing
// in reach ItemToPickUp becomes null; with a range of 0 or less it is left as it was.
void QorInventory::Update() {
    if (!(PickUpRange > 0)) return;
    const Vector3 here = transform().position();
    Item* nearest = nullptr;
    float best = PickUpRange * PickUpRange;
    for (Item* item : World::current().FindObjectsOfType<Item>()) {
        if (!item->enabled() || item->GetComponentInParent<QorCharacterBrain>()) continue;  // held, not lying about
        const float d = (item->transform().position() - here).sqrMagnitude();
        if (d <= best) {
            best = d;
            nearest = item;
        }
    }
    ItemToPickUp = nearest;
}

HORDE_REGISTER(QorCharacterBrain, Component) {
    using B = QorCharacterBrain;
    t.field("AnimatorParameters", &B::AnimatorParameters).attribute(QorHeader("Animator"));
    t.field("WeaponInUseRightHand", &B::WeaponInUseRightHand);
    t.field("WeaponInUseLeftHand", &B::WeaponInUseLeftHand);
    t.field("HoldableItemInUseRightHand", &B::HoldableItemInUseRightHand);
    t.field("HoldableItemInUseLeftHand", &B::HoldableItemInUseLeftHand);
    t.field("Inventory", &B::Inventory);
    t.field("HumanoidSpine", &B::HumanoidSpine);
    t.field("PivotItemRotation", &B::PivotItemRotation);
    t.field("MyPivotCamera", &B::MyPivotCamera);
    t.field("WalkSpeed", &B::WalkSpeed).attribute(QorHeader("Movement"));
    t.field("RunSpeed", &B::RunSpeed);
    t.field("CrouchSpeed", &B::CrouchSpeed);
    t.field("AimingSpeed", &B::AimingSpeed);
    t.field("Acceleration", &B::Acceleration);
    t.field("JumpForce", &B::JumpForce);
    t.field("TurnSpeed", &B::TurnSpeed);
    t.field("TimeToDisableFireMode", &B::TimeToDisableFireMode);
    t.field("IdleTurnAngle", &B::IdleTurnAngle);
    t.field("LookAtPosition", &B::LookAtPosition);
    t.field("UpDirection", &B::UpDirection);
    t.field("FiringMode", &B::FiringMode);
    t.field("FiringModeIK", &B::FiringModeIK);
    t.field("CurrentTimeToDisableFireMode", &B::CurrentTimeToDisableFireMode);
    t.field("IsMoving", &B::IsMoving).attribute(QorSubHeader("State"));
    t.field("IsRunning", &B::IsRunning);
    t.field("IsCrouched", &B::IsCrouched);
    t.field("IsGrounded", &B::IsGrounded);
    t.field("IsAiming", &B::IsAiming);
    t.field("IsJumping", &B::IsJumping);
    t.field("IsDriving", &B::IsDriving);
    t.field("IsRagdolled", &B::IsRagdolled);
    t.field("IsDead", &B::IsDead);
    t.field("IsItemEquiped", &B::IsItemEquiped);
    t.field("RootMotion", &B::RootMotion);
    t.field("RootMotionRotation", &B::RootMotionRotation);
    t.field("VehicleInArea", &B::VehicleInArea);
}

HORDE_REGISTER(QorCharacterController, QorCharacterBrain) {
    t.field("AimAtCrosshair", &QorCharacterController::AimAtCrosshair);
    t.field("AutoReload", &QorCharacterController::AutoReload);
}

namespace {
Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }
// Removes the part of v that lies along normal. This holds only for a unit normal, which is why
// callers pass an up that went through standingUp.
Vector3 alongPlane(Vector3 v, Vector3 normal) { return v - normal * Vector3::Dot(v, normal); }
/// UpDirection as a unit vector; the world's up when it is unusable.
Vector3 standingUp(Vector3 up) {
    // The length test also turns away NaN, infinite and nearly zero vectors, which would otherwise
    // spread into positions and rotations.
    const float m = up.magnitude();
    return std::isfinite(m) && m > 1e-4f ? up / m : Vector3::up();
}
}  // namespace

// Fills in only those references that the scene left unset, apart from the animator, body and
// health, which are always looked up. The hands are synced last so that the state is right before
// the first Tick.
void QorCharacterBrain::Start() {
    anim_ = GetComponent<Animator>();
    if (!anim_) anim_ = GetComponentInChildren<Animator>();
    body_ = GetComponent<CharacterController>();
    health_ = GetComponent<QorHealth>();
    if (!Inventory) Inventory = GetComponent<QorInventory>();
    if (!HumanoidSpine && anim_)
        if (Transform* spine = anim_->GetBoneTransform(HumanBodyBones::Spine)) HumanoidSpine = &spine->gameObject();
    if (!MyPivotCamera) {
        for (auto* c : World::current().FindObjectsOfType<QorCameraController>())
            if (c->FollowTarget == gameObject()) MyPivotCamera = c;
    }
    const Transform& t = transform();
    // A starting aim point 10 m ahead at 1.5 m height, used until something else writes
    // LookAtPosition.
    LookAtPosition = t.position() + t.up() * 1.5f + t.forward() * 10.0f;
    syncHeldItems();
}

Animator* QorCharacterBrain::animator() const { return anim_.get(); }

// Both references are written together because syncHeldItems lets the weapon win: changing the
// item alone would bring the old weapon's item back. Null empties the hand, and an item that is
// not a weapon leaves the weapon null.
void QorCharacterBrain::EquipRightHand(HoldableItem* item) {
    HoldableItemInUseRightHand = item;
    WeaponInUseRightHand = dynamic_cast<Weapon*>(item);
    syncHeldItems();
}

void QorCharacterBrain::syncHeldItems() {
    // A weapon set in a hand is that hand's holdable item; a holdable item set in a hand is its
    // weapon when it is one.
    auto sync = [](Ref<Weapon>& weapon, Ref<HoldableItem>& item) {
        // The weapon takes precedence when the two disagree; the item decides only while no weapon
        // is set.
        if (weapon && item != weapon.get()) item = weapon.get();
        else if (!weapon && item) weapon = dynamic_cast<Weapon*>(item.get());
    };
    sync(WeaponInUseRightHand, HoldableItemInUseRightHand);
    sync(WeaponInUseLeftHand, HoldableItemInUseLeftHand);
    IsItemEquiped = HoldableItemInUseRightHand || HoldableItemInUseLeftHand;
}

// Advances the character by one frame and is meant to run once per frame. At a delta time of 0
// only the hands, the death check and the animator are updated, which also keeps the divisions by
// dt further down from dividing by zero.
void QorCharacterBrain::Tick(const CharacterIntent& intent) {
    syncHeldItems();
    if (!IsDead && health_ && (health_->isDead() || health_->Health <= 0)) die();
    const float dt = Time::deltaTime();
    if (dt > 0 && IsDriving) {
        // Seated: the drive ability moves the body with its vehicle.
        velocity_ = Vector3::zero();
        // Clearing the speeds means that a character leaving its seat starts from rest instead of
        // resuming an old fall.
        fallSpeed_ = 0;
        IsMoving = IsRunning = IsJumping = false;
        IsGrounded = true;
    } else if (dt > 0) {
        if (!IsDead) updateFiring(intent, dt);
        // A dead body still moves, but on a blank intent, so that it goes on falling to the ground
        // without obeying input.
        updateMovement(IsDead ? CharacterIntent{} : intent, dt);
        pointHeldItems();
    }
    updateAnimator();
}

void QorCharacterBrain::die() {
    IsDead = true;
    IsAiming = IsRunning = IsMoving = false;
    FiringMode = FiringModeIK = false;
    // A game that stops at the death (a game over) still shows the fall.
    if (Animator* a = animator()) a->unscaledTime = true;
}

// Settles aiming, reloading and the firing stance, then shoots if the body faces the aim. The
// stance outlasts the last shot or aim: with TimeToDisableFireMode at 2, it drops once 2 seconds
// have built up without either.
void QorCharacterBrain::updateFiring(const CharacterIntent& intent, float dt) {
    Weapon* weapon = WeaponInUseRightHand.get();
    const HoldableItem* held = HoldableItemInUseRightHand.get();
    const bool blocked = held && held->BlockFireMode;
    IsAiming = intent.aim && IsItemEquiped && !blocked;
    // The animation is triggered only if Reload returns true, so a refused reload plays nothing.
    if (intent.reloadPressed && weapon && weapon->Reload() && anim_)
        anim_->SetTrigger(AnimatorParameters.ReloadRightWeapon);

    const bool firing = intent.fire && weapon && !blocked;
    if (IsAiming || firing) {
        FiringMode = FiringModeIK = true;
        CurrentTimeToDisableFireMode = 0;
    } else if (FiringMode) {
        CurrentTimeToDisableFireMode += dt;
        if (CurrentTimeToDisableFireMode >= TimeToDisableFireMode) FiringMode = FiringModeIK = false;
    }
    if (!firing) return;
    // Shots leave only once the body has come round towards the aim, never out of its back.
    const Vector3 toAim = flat(LookAtPosition - transform().position());
    // The angle is measured on the ground plane. An aim point within 0.1 m horizontally (0.01
    // squared) gives no usable direction, so the angle test is skipped.
    if (toAim.sqrMagnitude() > 0.01f && Vector3::Angle(flat(transform().forward()), toAim) > 75) return;
    weapon->Shoot(LookAtPosition, intent.firePressed);
}

// Moves and turns a character under the world's up, and hands over to updateTiltedMovement when
// its up leans away. Speed is chosen in the order crouched, running, firing stance, walking, so
// crouching wins over the firing stance.
void QorCharacterBrain::updateMovement(const CharacterIntent& intent, float dt) {
    const Vector3 move = Vector3::ClampMagnitude(flat(intent.move), 1);
    IsMoving = move.magnitude() > 0.1f;
    if (intent.crouchPressed && IsGrounded) IsCrouched = !IsCrouched;
    IsRunning = intent.run && IsMoving && !IsAiming && !IsCrouched && !intent.fire;
    const float speed = IsCrouched ? CrouchSpeed : IsRunning ? RunSpeed : FiringMode ? AimingSpeed : WalkSpeed;
    Vector3 up = standingUp(UpDirection);
    // A hold counts in its own frame and the next one, so it does not matter whether the holder
    // runs before or after this character. From the second frame without a hold, the up swings
    // back by kUpReturnSpeed * dt degrees a frame.
    if (upHeldFrame_ >= 0 && Time::frameCount() - upHeldFrame_ > 1) {
        // Out of every gravity point's hold: back to the world's up.
        up = Quaternion::RotateTowards(Quaternion::identity(), Quaternion::FromToRotation(up, Vector3::up()),
                                       kUpReturnSpeed * dt) *
             up;
        if (Vector3::Angle(up, Vector3::up()) < 0.01f) {
            up = Vector3::up();
            upHeldFrame_ = -1;
        }
        UpDirection = up;
    }
    // A lean of up to half a degree is treated as upright, so the capsule can be used for contacts
    // again.
    if (Vector3::Angle(up, Vector3::up()) > 0.5f) {
        updateTiltedMovement(move, speed, intent.jumpPressed && !IsCrouched, up, dt);
        return;
    }
    // Resets the carried turn, so that the next tilt starts from the world's up and not from where
    // the last one ended.
    tiltFrame_ = Quaternion::identity();
    tiltFrameUp_ = Vector3::up();
    // Acceleration limits the change of velocity: at 20 m/s² and a frame of 0.02 s it shifts by at
    // most 0.4 m/s.
    Vector3 horizontal = Vector3::MoveTowards(flat(velocity_), move * speed, Acceleration * dt);
    // Root motion: the clips move the body (forced on by animator states that want it).
    if (RootMotion && anim_ && !IsDead) horizontal = flat(anim_->deltaPosition()) / dt;

    Transform& t = transform();
    if (Vector3::Angle(t.up(), Vector3::up()) > 0.01f) {
        // Back under the world's up after a tilt: stand straight, keeping the heading.
        const Vector3 f = flat(t.forward());
        t.setRotation(f.sqrMagnitude() > 1e-6f ? Quaternion::LookRotation(f.normalized()) : Quaternion::identity());
    }
    if (CharacterController* body = body_.get()) {
        // This is the contact found by the previous Move. It is read again after this frame's
        // Move, since landing is known only then.
        const bool grounded = body->isGrounded();
        if (grounded && fallSpeed_ <= 0) fallSpeed_ = -1;  // keeps it pressed onto slopes and steps
        if (intent.jumpPressed && grounded && !IsCrouched) {
            // Set after the pressing speed above, which would otherwise overwrite the jump with
            // -1.
            fallSpeed_ = JumpForce;
            IsJumping = true;
        }
        fallSpeed_ += Physics::gravity().y * dt;
        body->Move(horizontal * dt + Vector3::up() * (fallSpeed_ * dt));
        IsGrounded = body->isGrounded();
        // Only a downward speed counts as landing, so a jump that still touches the ground in its
        // first frame is not cancelled.
        if (IsGrounded && fallSpeed_ < 0) {
            fallSpeed_ = 0;
            IsJumping = false;
        }
    } else {
        // Without a CharacterController there is no collision, gravity or jump: the body slides at
        // its present height and counts as grounded.
        t.setPosition(t.position() + horizontal * dt);
        IsGrounded = true;
    }
    velocity_ = horizontal + Vector3::up() * fallSpeed_;

    // In firing mode the body faces the aim; otherwise the way it goes, and standing it turns
    // in place to the aim once that is more than IdleTurnAngle away (until it faces it again).
    const Vector3 aim = flat(intent.facing);
    // (An aim point within a metre of the body, such as an aim resting on the item pivot, gives no direction.)
    const float offAim = aim.sqrMagnitude() > 1 ? Vector3::Angle(flat(t.forward()), aim) : 0.0f;
    // Between 2 degrees and IdleTurnAngle the flag keeps its value. With a limit of 50, a body 30
    // degrees off stays put, but one that began turning at 60 carries on through 30 until it is
    // under 2.
    if (IsMoving || FiringMode || offAim < 2) turningInPlace_ = false;
    else if (offAim > IdleTurnAngle) turningInPlace_ = true;
    Vector3 face = FiringMode || turningInPlace_ ? aim : (IsMoving ? move : Vector3::zero());
    if (!IsDead && face.sqrMagnitude() > 1e-4f)
        t.setRotation(
            Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(face.normalized()), TurnSpeed * dt));
}

// Must be called again each frame while the up is to last, because updateMovement starts returning
// it to the world's up once the calls stop.
void QorCharacterBrain::HoldUpDirection(Vector3 up) {
    UpDirection = up;
    upHeldFrame_ = Time::frameCount();
}

// Moves the body over a surface with any up: it slides in the plane across up, falls along -up,
// and snaps to the ground its ray meets. The position is set directly, so nothing stops it
// sideways at walls.
void QorCharacterBrain::updateTiltedMovement(Vector3 move, float speed, bool jump, Vector3 up, float dt) {
    // The controller's capsule only stands upright, so a tilted body keeps it for contacts and
    // finds its ground with a ray along -up instead.
    Transform& t = transform();
    // The camera-relative wish is carried over the curve by the turns the up has taken since it
    // left the world's up, so that "forward" keeps going round a planet instead of stalling
    // where the camera's heading meets the up.
    tiltFrame_ = Quaternion::FromToRotation(tiltFrameUp_, up) * tiltFrame_;
    tiltFrameUp_ = up;
    Vector3 along = alongPlane(tiltFrame_ * move, up);
    // Projection shortens the wish, so its original length is restored; otherwise the speed would
    // depend on the camera's heading.
    if (along.sqrMagnitude() > 1e-8f) along = along.normalized() * move.magnitude();
    const Vector3 tangent = Vector3::MoveTowards(alongPlane(velocity_, up), along * speed, Acceleration * dt);
    if (IsGrounded && jump) {
        fallSpeed_ = JumpForce;
        IsJumping = true;
    }
    // Only the strength of gravity is used; its direction is replaced by -up.
    fallSpeed_ -= Physics::gravity().magnitude() * dt;
    Vector3 position = t.position() + tangent * dt;
    // The ray starts 0.5 m above the feet and reaches 0.3 m below them plus this frame's fall.
    // Falling at 10 m/s over 0.02 s adds 0.2, for a reach of 1.0 m, so a fast fall does not pass
    // through the ground between frames.
    const float lift = 0.5f, reach = lift + 0.3f + std::fmax(-fallSpeed_ * dt, 0.0f);
    IsGrounded = false;
    // A rising body skips the ground test; otherwise the ray would pull a jump back down in its
    // first frame.
    if (fallSpeed_ <= 0) {
        for (const RaycastHit& hit : Physics::RaycastAll(Ray(position + up * lift, -up), reach, LayerMask::all(),
                                                         QueryTriggerInteraction::Ignore)) {
            if (hit.collider->transform().IsChildOf(t)) continue;  // its own colliders
            position = hit.point;
            IsGrounded = true;
            break;
        }
    }
    if (IsGrounded) {
        fallSpeed_ = 0;
        IsJumping = false;
    } else {
        position += up * (fallSpeed_ * dt);
    }
    t.setPosition(position);
    velocity_ = tangent + up * fallSpeed_;

    // Stand along up, facing the way it goes (or the aim in firing mode).
    Vector3 face = alongPlane(t.forward(), up);
    const Vector3 wanted = FiringMode ? alongPlane(LookAtPosition - t.position(), up) : along;
    // When forward points along up, nothing is left of it in the plane, so the world's forward
    // supplies the heading.
    if (face.sqrMagnitude() < 1e-6f) face = alongPlane(Vector3::forward(), up);
    const Quaternion standing = Quaternion::LookRotation(face.normalized(), up);
    // The body stands along up at once, while the turn about it is limited by TurnSpeed. A dead
    // body is stood up but not turned.
    t.setRotation(
        !IsDead && wanted.sqrMagnitude() > 1e-4f
            ? Quaternion::RotateTowards(standing, Quaternion::LookRotation(wanted.normalized(), up), TurnSpeed * dt)
            : standing);
}

void QorCharacterBrain::pointHeldItems() {
    GameObject* pivot = PivotItemRotation.get();
    if (!pivot) return;
    Transform& p = pivot->transform();
    const Vector3 toAim = LookAtPosition - p.position();
    // Closer than 0.2 m (0.04 squared) the direction would swing wildly, so the pivot returns to
    // its rest rotation, as it does outside firing mode.
    if (FiringMode && toAim.sqrMagnitude() > 0.04f) p.setRotation(Quaternion::LookRotation(toAim.normalized()));
    else p.setLocalRotation(Quaternion::identity());
}

// Copies this frame's state into the animator under the names in AnimatorParameters. The inputs
// are body-relative speeds as a share of WalkSpeed: at a WalkSpeed of 2, strafing right at 1 m/s
// gives 0.5, and running faster than a walk is clamped to 1.
void QorCharacterBrain::updateAnimator() {
    Animator* a = anim_.get();
    if (!a) return;
    const QorAnimatorParameters& p = AnimatorParameters;
    const Vector3 local = transform().InverseTransformDirection(flat(velocity_));
    const float scale = WalkSpeed > 0 ? WalkSpeed : 1;
    a->SetBool(p.Moving, IsMoving);
    a->SetBool(p.Running, IsRunning);
    a->SetFloat(p.Speed, flat(velocity_).magnitude());
    a->SetFloat(p.HorizontalInput, Mathf::Clamp(local.x / scale, -1.0f, 1.0f));
    a->SetFloat(p.VerticalInput, Mathf::Clamp(local.z / scale, -1.0f, 1.0f));
    a->SetBool(p.Grounded, IsGrounded);
    a->SetBool(p.Jumping, IsJumping);
    a->SetBool(p.ItemEquiped, IsItemEquiped);
    a->SetBool(p.FireMode, FiringMode);
    a->SetBool(p.Crouch, IsCrouched);
    a->SetBool(p.Driving, IsDriving);
    a->SetBool(p.Dying, IsDead);
    const HoldableItem* right = HoldableItemInUseRightHand.get();
    const HoldableItem* left = HoldableItemInUseLeftHand.get();
    a->SetInteger(p.ItemWieldingRightHandPoseID, right ? right->ItemWieldingPoseID : 0);
    a->SetInteger(p.ItemWieldingLeftHandPoseID, left ? left->ItemWieldingPoseID : 0);
    // The number of hands in use, from 0 to 2.
    a->SetInteger(p.ItemsWieldingIdentifier, (right ? 1 : 0) + (left ? 1 : 0));
}

// Acts on the base layer alone, so the goals are not written again for other layers. An animator
// found on a child object is left out as well.
void QorCharacterBrain::OnAnimatorIK(int layerIndex) {
    Animator* a = anim_.get();
    if (!a || layerIndex != AnimatorParameters._BaseLayerIndex || a->gameObject() != gameObject()) return;
    if (IsDriving) return;  // the driving pose owns the look and the limbs (goals start at weight 0)
    if (FiringModeIK && !IsDead) {
        a->SetLookAtPosition(LookAtPosition);
        a->SetLookAtWeight(1, 0.4f, 1, 0, 0.5f);
    } else {
        a->SetLookAtWeight(0);
    }
    // Hands on the grips of what they hold.
    auto grip = [&](AvatarIKGoal hand, const Ref<GameObject>& at) {
        GameObject* g = IsDead ? nullptr : at.get();
        // The weights are written even without a grip, because a hand would otherwise stay
        // attached to an item it has let go of.
        a->SetIKPositionWeight(hand, g ? 1.0f : 0.0f);
        a->SetIKRotationWeight(hand, g ? 1.0f : 0.0f);
        if (!g) return;
        a->SetIKPosition(hand, g->transform().position());
        a->SetIKRotation(hand, g->transform().rotation());
    };
    const HoldableItem* right = HoldableItemInUseRightHand.get();
    const HoldableItem* left = HoldableItemInUseLeftHand.get();
    grip(AvatarIKGoal::RightHand, right ? right->RightHandGrip : Ref<GameObject>());
    // The left hand holds its own item's grip if it has an item; otherwise it supports the right
    // hand's item by that item's left grip.
    grip(AvatarIKGoal::LeftHand, left ? left->LeftHandGrip : right ? right->LeftHandGrip : Ref<GameObject>());
}

void QorCharacterBrain::dumpExtra(Value& out) const {
    out.set("velocity", Value::Array{Value(velocity_.x), Value(velocity_.y), Value(velocity_.z)});
}

// Builds the intent from player input. The camera rig moves in LateUpdate, so its yaw and
// crosshair here are those of the previous frame. LookAtPosition is set before facing is derived
// from it and before Tick shoots at it.
void QorCharacterController::Update() {
    CharacterIntent in;
    QorCameraController* cam = MyPivotCamera.get();
    const Quaternion heading = Quaternion::Euler(0, cam ? cam->currentYaw() : transform().eulerAngles().y, 0);
    const Vector3 forward = heading * Vector3::forward(), right = heading * Vector3::right();
    // Clamping keeps diagonals from being faster: both axes at 1 give a length of about 1.41, cut
    // to 1.
    in.move =
        Vector3::ClampMagnitude(right * QorInput::GetAxis("Horizontal") + forward * QorInput::GetAxis("Vertical"), 1);
    in.run = QorInput::GetButton(QorInput::Button::Run);
    in.crouchPressed = QorInput::GetButtonDown(QorInput::Button::Crouch);
    in.jumpPressed = QorInput::GetButtonDown(QorInput::Button::Jump);
    in.aim = QorInput::GetButton(QorInput::Button::Aim);
    in.fire = QorInput::GetButton(QorInput::Button::Fire);
    in.firePressed = QorInput::GetButtonDown(QorInput::Button::Fire);
    in.reloadPressed = QorInput::GetButtonDown(QorInput::Button::Reload);
    if (AimAtCrosshair && cam && !IsDead) LookAtPosition = cam->GetCrosshairPoint();
    const Vector3 toAim = flat(LookAtPosition - transform().position());
    in.facing = toAim.sqrMagnitude() > 0.01f ? toAim : forward;
    // Holding fire on an empty weapon asks for a reload each frame, not just on the press.
    if (AutoReload && in.fire && WeaponInUseRightHand && WeaponInUseRightHand->BulletsAmounts <= 0)
        in.reloadPressed = true;
    Tick(in);
}

}  // namespace horde
