/*
 * Keeps one flag per report object, so its owner logs only the first problem, whatever comes
 * later.
 */
#include "game/aiming/AimSetupReport.h"

#include <string>

namespace horde {

void AimSetupReport::missing(const Component& who, std::string_view problem) {
    if (!reported_) Log::Error(who.typeInfo().name + " on '" + who.gameObject()->name() + "': " + std::string(problem));
    reported_ = true;
}

}  // namespace horde
