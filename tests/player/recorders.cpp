/*
 * Registers both recorders with their base types and binds MessageRecorder's handlers to their
 * message names.
 */
#include "player/recorders.h"

namespace horde::test {

HORDE_REGISTER(HitRecorder, HealthManager) {}
HORDE_REGISTER(MessageRecorder, Component) {
    t.method("PlayerDead", &MessageRecorder::PlayerDead);
    t.method("RootAlertNearby", &MessageRecorder::RootAlertNearby);
}

}  // namespace horde::test
