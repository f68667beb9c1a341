// Damage by body region: when the character wakes, every bone collider on the body-part layer
// gets a DamageableBodyPart (and a kinematic body) whose multiplier follows the humanoid bone it
// sits on, so that a head shot hurts five times as much as a shot in the chest.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/kit.h"

namespace horde {

class DamageableBody : public Component {
    HORDE_COMPONENT(DamageableBody)
public:
    static constexpr int kBodyPartLayer = 15;

    float HeadDamageIntensity = 5;
    float TorsoDamageIntensity = 1;
    float LegsDamageIntensity = 0.8f;
    float ArmsDamageIntensity = 0.5f;
    std::vector<Ref<DamageableBodyPart>> AllParts;  // every body part on the character, after waking

    void Awake() override;

    /// Prepares the body-part colliders under the animator's hips and sets their multipliers by
    /// region; returns the parts gathered, in hierarchy order.
    static std::vector<Ref<DamageableBodyPart>> DistributeDamageableComponentsInTheBody(Animator* animator,
                                                                                        float HeadValue,
                                                                                        float TorsoValue,
                                                                                        float LegValue, float ArmValue);

private:
    void sanitiseIntensities();
};

}  // namespace horde
