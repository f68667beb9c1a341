// The window's way of showing an interstitial: a full-screen panel over the scene with the
// advert's headline and text, whose close button appears after closeAfterSeconds of real time.
#pragma once

#include <functional>

#include "platform/ads.h"
#include "platform/engine.h"

namespace horde {

class Button;
class Text;

class AdvertOverlay : public Component {
    HORDE_COMPONENT(AdvertOverlay)
public:
    Ref<Text> Headline;
    Ref<Text> Body;
    Ref<GameObject> CloseButton;  // hidden until the advert may be closed

    /// Closes the advert (the close button's target): the panel goes and onClosed runs.
    void Close();

    void Update() override;

private:
    friend void presentAdvertOverlay(const HouseAdvert&, std::function<void()>);
    std::function<void()> onClosed_;
    float shown_ = 0;  // real seconds
};

/// An Advertisements presenter: copies templates/ui/advert.json into the running scene for
/// `advert`. A scene change takes the panel with it (the callers pass no onClosed).
void presentAdvertOverlay(const HouseAdvert& advert, std::function<void()> onClosed);

}  // namespace horde
