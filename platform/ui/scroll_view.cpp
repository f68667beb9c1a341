/*
 * Stacks children in a column and scrolls a content rectangle by changing its anchoredPosition.y.
 * The wheel moves the offset in Update; LateUpdate lays the content out again and then clamps the
 * offset against its new height.
 */
#include "platform/ui/scroll_view.h"

#include <cmath>

#include "platform/input.h"

namespace horde {

HORDE_REGISTER(VerticalLayoutGroup, Component) {
    t.field("spacing", &VerticalLayoutGroup::spacing);
    t.field("padding", &VerticalLayoutGroup::padding);
}

HORDE_REGISTER(ScrollRect, Component) {
    t.field("content", &ScrollRect::content);
    t.field("vertical", &ScrollRect::vertical);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

HORDE_REGISTER(RectMask2D, Component) {}

void VerticalLayoutGroup::Layout() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    float y = padding;
    bool any = false;
    for (const auto& child : gameObject()->children()) {
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        // The anchors span the full width, so this leaves `padding` free on each side.
        rt->sizeDelta.x = -2 * padding;
        rt->anchoredPosition = {0, -y};
        // Example: padding 10, spacing 5 and two children 40 high are placed at -10 and -55, and
        // the group becomes 105 high.
        y += rt->sizeDelta.y + spacing;
        any = true;
    }
    // Takes back the spacing after the last child; an empty group added none and ends at twice the
    // padding.
    if (any) y -= spacing;
    own->sizeDelta.y = y + padding;
}

float ScrollRect::scrollRange() const {
    RectTransform* c = content.get();
    auto* view = GetComponent<RectTransform>();
    if (!c || !view) return 0;
    return std::fmax(0.0f, c->rect().height - view->rect().height);
}

float ScrollRect::scrollOffset() const {
    RectTransform* c = content.get();
    return c ? c->anchoredPosition.y : 0;
}

void ScrollRect::setScrollOffset(float offset) {
    RectTransform* c = content.get();
    if (!c || !std::isfinite(offset)) return;
    // scrollRange() is at least 0, so content shorter than the view stays at 0.
    c->anchoredPosition.y = std::fmin(std::fmax(offset, 0.0f), scrollRange());
}

void ScrollRect::Update() {
    if (!vertical || !content) return;
    float wheel = Input::GetAxis("Mouse ScrollWheel");  // 0.1 a notch, positive away from the player
    if (wheel == 0) return;
    UiFrame frame = uiFrameOf(*gameObject());
    // The mouse position is in screen pixels, which match the plane of an overlay canvas only.
    if (!frame.canvas || frame.canvas->renderMode != RenderMode::ScreenSpaceOverlay) return;
    if (!frame.planeRect().Contains(Input::mousePosition())) return;
    // One notch towards the player is -0.1, so at sensitivity 40 the offset grows by 40.
    setScrollOffset(scrollOffset() - wheel * 10 * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // The content may have grown or shrunk this frame: lay it out, then keep the offset in range.
    if (auto* group = c->GetComponent<VerticalLayoutGroup>()) group->Layout();
    setScrollOffset(scrollOffset());
}

}  // namespace horde
