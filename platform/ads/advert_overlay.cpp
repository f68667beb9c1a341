/*
 * Shows one advert as a panel copied into the running scene and hands control back through a
 * callback. presentAdvertOverlay fills the copy and hides its button; Update counts real time and
 * reveals the button, and Close removes the panel before running the callback.
 */
#include "platform/ads/advert_overlay.h"

#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(AdvertOverlay, Component) {
    t.field("Headline", &AdvertOverlay::Headline);
    t.field("Body", &AdvertOverlay::Body);
    t.field("CloseButton", &AdvertOverlay::CloseButton);
    t.method("Close", &AdvertOverlay::Close);
}

void AdvertOverlay::Update() {
    shown_ += Time::unscaledDeltaTime();  // a game stopped behind the advert does not hold it
    GameObject* close = CloseButton.get();
    if (close && !close->activeSelf() && shown_ >= Advertisements::closeAfterSeconds) close->SetActive(true);
}

void AdvertOverlay::Close() {
    // Tested here as well as in Update, since Close can be reached by name without the button.
    if (shown_ < Advertisements::closeAfterSeconds) return;
    // Taken out of the member first, so a second Close finds nothing to run and the callback runs
    // at most once.
    std::function<void()> closed = std::move(onClosed_);
    onClosed_ = {};
    Destroy(gameObject());
    if (closed) closed();
}

void presentAdvertOverlay(const HouseAdvert& advert, std::function<void()> onClosed) {
    World& world = World::current();
    std::string error;
    const GameObject* panel =
        world.loadTemplateFile(world.assetRoot() + "/templates/ui/advert.json", "templates/ui/advert.json", &error);
    AdvertOverlay* overlay = nullptr;
    if (panel) overlay = Instantiate(*panel)->GetComponent<AdvertOverlay>();
    if (!overlay) {
        Log::Warning("ads: cannot show an advert: " +
                     (error.empty() ? "templates/ui/advert.json has no AdvertOverlay" : error));
        // The caller still gets its callback when no panel could be made.
        if (onClosed) onClosed();
        return;
    }
    overlay->onClosed_ = std::move(onClosed);
    if (Text* t = overlay->Headline.get()) t->setText(advert.headline);
    if (Text* t = overlay->Body.get()) t->setText(advert.body);
    if (GameObject* close = overlay->CloseButton.get()) close->SetActive(false);
}

}  // namespace horde
