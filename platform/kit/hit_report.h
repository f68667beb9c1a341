// Where the kit's bullets and damagers report the hits they make, so that the game's hit
// feedback can show them without the kit knowing the game: the game installs one listener.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

/// One hit: the tag of what was hit, the tag of who fired or swung, the world point, the damage.
using HitListener = void (*)(const std::string& hitTag, const std::string& shooterTag, Vector3 point, float damage);

/// Installs the listener of every hit (null: nobody listens). Process-wide, like the marker
/// that listens.
void SetHitListener(HitListener listener);
/// Hands one hit to the listener, if there is one.
void ReportHit(const std::string& hitTag, const std::string& shooterTag, Vector3 point, float damage);
/// The tag credited for a hit made by `owner` (an object, or none: "Untagged").
std::string ShooterTag(const GameObject* owner);

}  // namespace horde
