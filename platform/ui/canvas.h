// Canvases and layout rectangles.
//
// A canvas is the root of a tree of UI elements. An overlay canvas covers the screen: its plane
// is the screen in pixels from the bottom-left corner. A world-space canvas is a flat panel in
// the scene: its plane is the canvas object's local XY plane, placed by its Transform.
//
// Each element's RectTransform places a rectangle inside its parent's rectangle: anchors are
// fractions of the parent's rectangle, the pivot a fraction of the element's own rectangle,
// `anchoredPosition` moves the pivot away from the anchors' reference point and `sizeDelta` is
// the size beyond the distance between the anchors. An element's Transform only contributes its
// localScale (x, y), around the pivot, to itself and its children.
#pragma once

#include <array>

#include "platform/engine.h"
#include "platform/ui/rect.h"

namespace horde {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
    HORDE_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Overlay canvases draw in ascending order (later ones on top).
    int sortingOrder = 0;
    /// Overlay canvases: the screen size the layout was made for; (0, 0) uses pixels as they are.
    Vector2 referenceResolution;
    /// 0 scales with the screen's width, 1 with its height, between them a blend.
    float matchWidthOrHeight = 0;

    /// Canvas units to screen pixels (overlay); 1 for world space.
    float scaleFactor() const;
    /// The topmost canvas that holds this one (or this one).
    Canvas* rootCanvas() const;
    /// A point of the canvas plane in the world (overlay: screen pixels, z = 0).
    Vector3 planeToWorld(Vector2 p) const;
    Vector2 worldToPlane(Vector3 p) const;

    void Awake() override;
    void OnDestroy() override;
};

class RectTransform : public Component {
    HORDE_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;

    /// The element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    /// The rectangle on its canvas's plane (overlay: screen pixels from the bottom-left).
    Rect canvasRect() const;
    /// Corners in the world: bottom-left, top-left, top-right, bottom-right (overlay: pixels).
    std::array<Vector3, 4> worldCorners() const;
    /// The pivot in the world (overlay: the screen point in pixels, z = 0).
    Vector3 position() const;
    /// Moves the element (through anchoredPosition) so that its pivot lies on `world`.
    void setPosition(Vector3 world);
    /// The canvas this element is drawn on, or null outside any canvas.
    Canvas* canvas() const;
};

/// Where an element sits: its pivot on the canvas plane, the scale from its own units to plane
/// units, and its rectangle in its own units.
struct UiFrame {
    Vector2 origin;
    Vector2 scale{1, 1};
    Rect local;
    Canvas* canvas = nullptr;
    Rect planeRect() const;
};

/// The frame of any object inside a canvas; objects without a RectTransform pass their
/// parent's frame through. Outside any canvas: the screen.
UiFrame uiFrameOf(const GameObject& object);

}  // namespace horde

HORDE_ENUM(horde::RenderMode, "ScreenSpaceOverlay", "WorldSpace");
