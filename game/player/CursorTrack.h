// Aims a gun object at the world point under the mouse: the gun sits where the cursor's ray leaves
// the main camera's near plane and looks along the ray at what it hits (over empty sky it keeps
// its last rotation).
#pragma once

#include "platform/engine.h"

namespace horde {

class CursorTrack : public Component {
    HORDE_COMPONENT(CursorTrack)
public:
    Ref<GameObject> gun;

    void Update() override;

private:
    float camRayLength = 100;  // metres the cursor's ray reaches
};

}  // namespace horde
