// The scope overlay: while the player aims a firearm made for a scope, the firearm's scope
// picture covers the screen and the usual HUD panel is hidden; otherwise the reverse.
#pragma once

#include "platform/kit.h"
#include "platform/ui.h"

namespace horde {

class ScopeSystem : public Component {
    HORDE_COMPONENT(ScopeSystem)
public:
    Ref<Image> ScopeImage;                     // the overlay; its object is shown and hidden, its picture set
    Ref<GameObject> UIPanel;                   // the HUD panel hidden while the scope shows
    Ref<QorCharacterController> QorCharacter;  // the player; the object tagged "Player" when unset
    bool ScopeMode = false;                    // the held firearm asks for the scope this frame

    void Start() override;
    void Update() override;
};

}  // namespace horde
