#include "game/hud/UIElementToWorldPosition.h"

#include <algorithm>

#include "platform/rendering.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(UIElementToWorldPosition, Component) {
    t.field("WorldPosition", &UIElementToWorldPosition::WorldPosition);
    t.field("Offset", &UIElementToWorldPosition::Offset);
    t.field("cam", &UIElementToWorldPosition::cam);
}

namespace {
// Moves the element's pivot onto the camera's screen point of `point` unless it is there already.
void project(RectTransform& element, const Camera& camera, Vector3 point) {
    const Vector3 screen = camera.WorldToScreenPoint(point);
    const Vector3 now = element.position();
    const float dx = now.x - screen.x, dy = now.y - screen.y;
    if (dx * dx + dy * dy >= 1e-10f) element.setPosition({screen.x, screen.y, 0});
}

// A clamp that gives the lower bound first, so a container narrower than twice the margin puts
// everything below it at the lower bound and the rest at the upper one.
float clampLowFirst(float v, float lo, float hi) {
    if (v < lo) return lo;
    return v > hi ? hi : v;
}

void keepInside(RectTransform& element, float margin) {
    GameObject* holder = element.gameObject()->parent();
    RectTransform* container = nullptr;
    for (; holder && !container; holder = holder->parent()) container = holder->GetComponent<RectTransform>();
    if (!container) return;
    const UiFrame c = uiFrameOf(*container->gameObject());
    const UiFrame e = uiFrameOf(*element.gameObject());
    if (c.scale.x == 0 || c.scale.y == 0) return;
    // The element's position in the container's own units, from the container's pivot.
    const float w = c.local.width, h = c.local.height;
    Vector2 local{(e.origin.x - c.origin.x) / c.scale.x, (e.origin.y - c.origin.y) / c.scale.y};
    local.x = clampLowFirst(local.x, margin - w / 2, w / 2 - margin);
    local.y = clampLowFirst(local.y, margin - h / 2, h / 2 - margin);
    const Vector2 plane{c.origin.x + local.x * c.scale.x, c.origin.y + local.y * c.scale.y};
    element.setPosition(c.canvas ? c.canvas->planeToWorld(plane) : Vector3{plane.x, plane.y, 0});
}
}  // namespace

bool UIElementToWorldPosition::SetUIWorldPosition(GameObject* UIElement, Vector3 position, Vector3 offset,
                                                  bool ClampOffscreen, float OffScreenOffset) {
    RectTransform* element = UIElement ? UIElement->GetComponent<RectTransform>() : nullptr;
    const Camera* camera = Camera::main();
    if (!element || !camera) return false;
    project(*element, *camera, position + offset);
    if (ClampOffscreen) keepInside(*element, OffScreenOffset);
    return true;
}

void UIElementToWorldPosition::Start() {
    cam = Camera::main();
    if (!cam)
        Log::Warning("UIElementToWorldPosition on " + gameObject()->path() +
                     ": there is no main camera to place it with");
    if (!GetComponent<RectTransform>())
        Log::Warning("UIElementToWorldPosition on " + gameObject()->path() +
                     ": the object has no RectTransform to place");
}

void UIElementToWorldPosition::Update() {
    const Camera* camera = cam.get();
    RectTransform* element = GetComponent<RectTransform>();
    if (!camera || !element) return;
    project(*element, *camera, WorldPosition + Offset);
}

}  // namespace horde
