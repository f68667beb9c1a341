// Turns the range's player on the spot with the "Horizontal" axis, so that targets to the sides
// can be aimed at and the hurt markers swing round.
#pragma once

#include "platform/engine.h"

namespace horde {

class RangeTurn : public Component {
    HORDE_COMPONENT(RangeTurn)
public:
    float turnSpeed = 90;  // degrees per second at full axis

    void Update() override;
};

}  // namespace horde
