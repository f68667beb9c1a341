// Sets the pointer image when the scene loads.
#pragma once

#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class TopDownGameManagement : public Component {
    HORDE_COMPONENT(TopDownGameManagement)
public:
    Texture2D cursorTexture;

    void Awake() override;
};

}  // namespace horde
