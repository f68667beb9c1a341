/*
 * Rotates the object about the vertical axis, scaled by frame time: half axis at 90 turns 45
 * degrees a second.
 */
#include "game/range/RangeTurn.h"

#include "platform/input.h"

namespace horde {

HORDE_REGISTER(RangeTurn, Component) { t.field("turnSpeed", &RangeTurn::turnSpeed); }

void RangeTurn::Update() {
    float axis = Input::GetAxis("Horizontal");
    if (axis != 0) transform().Rotate({0, axis * turnSpeed * Time::deltaTime(), 0}, true);
}

}  // namespace horde
