// A shooting-range target: health that hit-scan shots lower; at zero it is marked dead and
// taken off the range.
#pragma once

#include "platform/soldier_ai.h"

namespace horde {

class RangeTarget : public HealthManager {
    HORDE_COMPONENT(RangeTarget)
public:
    float health = 30;  // health points

    void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                    Ref<GameObject> origin) override;
};

}  // namespace horde
