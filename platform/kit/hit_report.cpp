/*
 * Passes each reported hit to one process-wide function pointer; installing a listener replaces
 * the previous one, and without one hits are dropped.
 */
#include "platform/kit/hit_report.h"

namespace horde {

namespace {
HitListener listener_ = nullptr;
}

void SetHitListener(HitListener listener) { listener_ = listener; }

void ReportHit(const std::string& hitTag, const std::string& shooterTag, Vector3 point, float damage) {
    if (listener_) listener_(hitTag, shooterTag, point, damage);
}

std::string ShooterTag(const GameObject* owner) { return owner ? owner->tag() : std::string("Untagged"); }

}  // namespace horde
