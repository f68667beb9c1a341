// The alert manager on the object tagged "GameController": a shot fired somewhere
// ("RootAlertNearby" with its origin) alerts every soldier within `alertRadius` of that point
// ("AlertCallback" with the same point).
#pragma once

#include "platform/engine.h"

namespace horde {

class AlertManagement : public Component {
    HORDE_COMPONENT(AlertManagement)
public:
    float alertRadius = 20;  // metres round the shot that soldiers hear it

    void RootAlertNearby(Vector3 origin);
};

}  // namespace horde
