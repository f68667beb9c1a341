/*
 * Drives the fade of an overhead display from a single timer. Start caches the child images, the
 * main camera and the two end colours, then deactivates the object. SetVisible activates it again
 * and zeroes the timer that LateUpdate advances, so a new hit during the fade starts the full
 * cycle over.
 */
#include "game/soldier_ai/HealthBillboardManager.h"

#include "platform/rendering.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(HealthBillboardManager, Component) {
    t.field("decayDuration", &HealthBillboardManager::decayDuration);
    t.method("SetVisible", &HealthBillboardManager::SetVisible);
}

namespace {
// The image on the direct child of that name.
Image* childImage(GameObject& parent, std::string_view name) {
    for (const auto& child : parent.children())
        if (child->name() == name) return child->GetComponent<Image>();
    return nullptr;
}
}  // namespace

void HealthBillboardManager::Start() {
    hud = childImage(*gameObject(), "HUD");
    bar = childImage(*gameObject(), "Bar");
    m_Camera = Camera::main();
    // The bar takes this colour too, from the first SetVisible on; without a HUD image both ends
    // of the fade are white.
    originalColor = hud ? hud->color : Color::white();
    noAlphaColor = Color(originalColor.r, originalColor.g, originalColor.b, 0);
    gameObject()->SetActive(false);
}

void HealthBillboardManager::SetVisible() {
    gameObject()->SetActive(true);
    decayTimer = 0;
    if (bar) bar->color = originalColor;
    if (hud) hud->color = originalColor;
}

void HealthBillboardManager::LateUpdate() {
    // Parallel to the screen: the camera's orientation, so it reads the same from any side.
    if (Camera* cam = m_Camera.get()) {
        Transform& view = cam->transform();
        transform().LookAt(transform().position() + view.forward(), view.up());
    }
    decayTimer += Time::deltaTime();
    // With decayDuration 2, half is 1: at 1.5 s t is 0.5 and the alpha is halfway down. A zero
    // duration takes t as 1, which avoids dividing by zero.
    float half = decayDuration * 0.5f;
    if (decayTimer >= half) {
        float t = half > 0 ? (decayTimer - half) / half : 1.0f;
        Color faded = Color::Lerp(originalColor, noAlphaColor, Mathf::Clamp01(t));
        if (hud) hud->color = faded;
        if (bar) bar->color = faded;
    }
    if (decayTimer >= decayDuration) gameObject()->SetActive(false);
}

void HealthBillboardManager::dumpExtra(Value& out) const {
    out.set("decayTimer", decayTimer);
    out.set("hudAlpha", hud ? hud->color.a : 0.0f);
}

}  // namespace horde
