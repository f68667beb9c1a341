// An aim add-on that sets the character's LookAtPosition itself takes the aim over from the
// kit's crosshair while it is enabled, and hands it back as it found it when disabled.
#pragma once

#include "platform/kit.h"

namespace horde {

class CrosshairAimHandover {
public:
    void take(QorCharacterController* character);
    void giveBack();

private:
    Ref<QorCharacterController> character_;
    bool aimedAtCrosshair_ = true;
};

}  // namespace horde
