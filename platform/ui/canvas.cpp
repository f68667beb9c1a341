/*
 * Works out where each UI element lies by recursing up to the root canvas and composing origin,
 * scale and rectangle on the way back down. Nothing is cached: the queries on RectTransform each
 * ask uiFrameOf() again, so a changed anchor or screen size shows in the next call, at the price
 * of one walk per call. Layout happens on the canvas plane; planeToWorld() and worldToPlane()
 * convert between that plane and the world. Canvases also join the world's UiSystem, if it has
 * one, in Awake and leave it in OnDestroy.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/input.h"
#include "platform/ui/ui_system.h"

namespace horde {

HORDE_REGISTER(Canvas, Component) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

HORDE_REGISTER(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("sizeDelta", &RectTransform::sizeDelta);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
}

namespace {

Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A disabled canvas counts as none, so elements under it are laid out against the next enabled
// canvas above, or the screen.
Canvas* ownCanvas(const GameObject& o) {
    Canvas* c = o.GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

// Puts the pivot at (0, 0): size (100, 40) with pivot (0.5, 1) gives x -50 to 50 and y -40 to 0.
Rect pivotRect(Vector2 size, Vector2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

UiFrame screenFrame(float scale, Canvas* canvas) {
    Vector2 screen = Input::screenSize();
    UiFrame f;
    f.origin = screen * 0.5f;
    f.scale = {scale, scale};
    // Dividing by the scale makes planeRect() cover the screen again: 1920 x 1080 at scale 2 is
    // 960 x 540 units here.
    f.local = pivotRect(screen / scale, {0.5f, 0.5f});
    f.canvas = canvas;
    return f;
}

UiFrame rootFrame(Canvas& canvas) {
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) return screenFrame(canvas.scaleFactor(), &canvas);
    UiFrame f;
    f.canvas = &canvas;
    // Origin 0 and scale 1 stay, because planeToWorld() applies the canvas's Transform later.
    // Without a RectTransform the rectangle is empty and all anchors fall on one point.
    if (auto* rt = canvas.GetComponent<RectTransform>()) f.local = pivotRect(rt->sizeDelta, rt->pivot);
    return f;
}

}  // namespace

Rect UiFrame::planeRect() const {
    return {origin.x + scale.x * local.x, origin.y + scale.y * local.y, scale.x * local.width, scale.y * local.height};
}

UiFrame uiFrameOf(const GameObject& o) {
    // Only a root canvas starts a frame. A nested one goes on below as an ordinary element, and
    // its children report the root as their canvas.
    if (Canvas* c = ownCanvas(o); c && c->rootCanvas() == c) return rootFrame(*c);
    if (!o.parent()) return screenFrame(1.0f, nullptr);
    UiFrame parent = uiFrameOf(*o.parent());
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& p = parent.local;
    // Example: parent rectangle (-100, -50, 200, 100), anchors (0, 1) to (1, 1), pivot (0.5, 1),
    // sizeDelta (-20, 30), anchoredPosition (0, -10). Both anchors lie at y 50, the size is (180,
    // 30), the pivot lands on (0, 40) and the local rectangle is (-90, -30, 180, 30).
    Vector2 aMin{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
    Vector2 aMax{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
    Vector2 size = (aMax - aMin) + rt->sizeDelta;
    Vector2 pivotInParent = aMin + mul(aMax - aMin, rt->pivot) + rt->anchoredPosition;
    Vector3 s = o.transform().localScale();
    UiFrame f;
    f.canvas = parent.canvas;
    f.origin = parent.origin + mul(parent.scale, pivotInParent);
    // The element's own localScale enters here and not in the origin, so it scales the element and
    // its children around the pivot without moving it.
    f.scale = mul(parent.scale, {s.x, s.y});
    f.local = pivotRect(size, rt->pivot);
    return f;
}

// --- Canvas -------------------------------------------------------------------------------

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    Vector2 screen = Input::screenSize();
    if (screen.x <= 0 || screen.y <= 0) return 1.0f;
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms lets opposite ratios cancel: twice the reference width and half its
    // height give 1 and -1, so a match of 0.5 yields scale 1, where averaging the ratios would
    // give 1.25.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::LerpUnclamped(logW, logH, match));
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk goes on to the top, so the last enabled canvas found wins.
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (Canvas* c = ownCanvas(*o)) root = c;
    return root;
}

Vector3 Canvas::planeToWorld(Vector2 p) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return {p.x, p.y, 0};
    return transform().TransformPoint({p.x, p.y, 0});
}

// Drops the depth: a point off a world-space panel is projected along the panel's local Z axis.
Vector2 Canvas::worldToPlane(Vector3 p) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return {p.x, p.y};
    Vector3 local = transform().InverseTransformPoint(p);
    return {local.x, local.y};
}

void Canvas::Awake() {
    if (auto* ui = World::current().system<UiSystem>()) ui->add(*this);
}

void Canvas::OnDestroy() {
    if (auto* ui = World::current().system<UiSystem>()) ui->remove(*this);
}

// --- RectTransform ------------------------------------------------------------------------

Rect RectTransform::rect() const { return uiFrameOf(*gameObject()).local; }

Rect RectTransform::canvasRect() const { return uiFrameOf(*gameObject()).planeRect(); }

std::array<Vector3, 4> RectTransform::worldCorners() const {
    UiFrame f = uiFrameOf(*gameObject());
    Rect r = f.planeRect();
    Vector2 plane[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    std::array<Vector3, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = f.canvas ? f.canvas->planeToWorld(plane[i]) : Vector3{plane[i].x, plane[i].y, 0};
    return out;
}

Canvas* RectTransform::canvas() const { return uiFrameOf(*gameObject()).canvas; }

Vector3 RectTransform::position() const {
    UiFrame f = uiFrameOf(*gameObject());
    return f.canvas ? f.canvas->planeToWorld(f.origin) : Vector3{f.origin.x, f.origin.y, 0};
}

void RectTransform::setPosition(Vector3 world) {
    UiFrame f = uiFrameOf(*gameObject());
    Vector2 target = f.canvas ? f.canvas->worldToPlane(world) : Vector2{world.x, world.y};
    // anchoredPosition is in the parent's units, so the parent's scale converts the offset, not
    // the element's own: under a parent of scale 2, a move of 30 on the plane adds 15.
    Vector2 parentScale = gameObject()->parent() ? uiFrameOf(*gameObject()->parent()).scale : Vector2{1, 1};
    if (parentScale.x == 0 || parentScale.y == 0) return;  // a collapsed parent: nowhere to go
    Vector2 delta = target - f.origin;
    anchoredPosition = anchoredPosition + Vector2{delta.x / parentScale.x, delta.y / parentScale.y};
}

}  // namespace horde
