/*
 * On waking, the intensities are checked first, because the multipliers are copied from them into
 * the parts. The colliders under the hips are then prepared and matched to bones, and last of all
 * the finished parts are collected into AllParts. Later changes to the intensities do not reach
 * the parts unless the distribution is run again.
 */
#include "game/combat/DamageableBody.h"

#include <cmath>
#include <initializer_list>

#include "platform/physics.h"

namespace horde {

HORDE_REGISTER(DamageableBody, Component) {
    t.field("HeadDamageIntensity", &DamageableBody::HeadDamageIntensity);
    t.field("TorsoDamageIntensity", &DamageableBody::TorsoDamageIntensity);
    t.field("LegsDamageIntensity", &DamageableBody::LegsDamageIntensity);
    t.field("ArmsDamageIntensity", &DamageableBody::ArmsDamageIntensity);
    t.field("AllParts", &DamageableBody::AllParts);
}

namespace {
using B = HumanBodyBones;
// The value is an index into the values array built in DistributeDamageableComponentsInTheBody, so
// the two orders must stay the same: the head's 0 picks HeadValue.
struct Region {
    std::initializer_list<HumanBodyBones> bones;
    int value;  // which of the four multipliers: head, torso, legs, arms
};
// In the order the regions are tried.
const Region kRegions[] = {
    {{B::Hips, B::Spine, B::Chest, B::UpperChest}, 1},
    {{B::Head}, 0},
    {{B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot, B::RightUpperLeg, B::RightLowerLeg, B::RightFoot}, 2},
    {{B::LeftUpperArm, B::LeftLowerArm, B::LeftHand, B::RightUpperArm, B::RightLowerArm, B::RightHand}, 3},
};
}  // namespace

// Works in two passes: the first makes sure each collider object on the layer has a part and a
// body, the second sets the multipliers. Components already present are reused, so running it
// again adds no second set. Without an animator or a hips bone the result is empty.
std::vector<Ref<DamageableBodyPart>> DamageableBody::DistributeDamageableComponentsInTheBody(
    Animator* animator, float HeadValue, float TorsoValue, float LegValue, float ArmValue) {
    std::vector<Ref<DamageableBodyPart>> parts;
    if (!animator) return parts;
    Transform* hips = animator->GetBoneTransform(HumanBodyBones::Hips);
    if (!hips) return parts;  // no humanoid mapping: nothing to walk

    for (Collider* c : hips->gameObject().GetComponentsInChildren<Collider>()) {
        GameObject* o = c->gameObject();
        if (o->layer() != kBodyPartLayer) continue;
        DamageableBodyPart* part = o->GetComponent<DamageableBodyPart>();
        if (!part) part = o->AddComponent<DamageableBodyPart>();
        parts.emplace_back(part);
        Rigidbody* body = o->GetComponent<Rigidbody>();
        if (!body) body = o->AddComponent<Rigidbody>();
        // Kinematic, so that the bone follows the animation instead of being pushed about by
        // forces.
        body->isKinematic = true;
        body->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    }

    const float values[] = {HeadValue, TorsoValue, LegValue, ArmValue};
    for (const Ref<DamageableBodyPart>& ref : parts) {
        DamageableBodyPart* part = ref.get();
        const Transform* on = &part->transform();
        for (const Region& region : kRegions) {
            bool match = false;
            // Only a collider on the bone's own transform matches. One on a child object or on an
            // unlisted bone, such as the neck, keeps the multiplier it already had.
            for (HumanBodyBones bone : region.bones) match = match || animator->GetBoneTransform(bone) == on;
            if (match) {
                part->DamageMultiplier = values[region.value];
                break;
            }
        }
    }
    return parts;
}

// Replaces NaN, infinite and negative intensities with their defaults, so a head value of -1
// becomes 5, while 0 is accepted. However many are replaced, one error is logged.
void DamageableBody::sanitiseIntensities() {
    bool bad = false;
    auto fix = [&bad](float& value, float fallback) {
        if (std::isfinite(value) && value >= 0) return;
        value = fallback;
        bad = true;
    };
    fix(HeadDamageIntensity, 5);
    fix(TorsoDamageIntensity, 1);
    fix(LegsDamageIntensity, 0.8f);
    fix(ArmsDamageIntensity, 0.5f);
    if (bad)
        Log::Error("DamageableBody on '" + name() +
                   "': a damage intensity must be a number of 0 or more; the default is used");
}

void DamageableBody::Awake() {
    sanitiseIntensities();
    if (Animator* animator = GetComponent<Animator>()) {
        DistributeDamageableComponentsInTheBody(animator, HeadDamageIntensity, TorsoDamageIntensity,
                                                LegsDamageIntensity, ArmsDamageIntensity);
    } else {
        Log::Error(
            "Damageable Body: Could not find the Animator, without it it is not possible to distribute the bones "
            "normally");
    }
    // Gathered from the whole character instead of taken from the returned list, so parts placed
    // by hand outside the hips or on another layer are included, even when there is no Animator.
    AllParts.clear();
    for (DamageableBodyPart* part : gameObject()->GetComponentsInChildren<DamageableBodyPart>())
        AllParts.emplace_back(part);
}

}  // namespace horde
