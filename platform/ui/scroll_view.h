// Scrollable lists: a vertical layout group that stacks its children and grows to hold them,
// a scroll rectangle that moves its content under the mouse wheel, and a mask that keeps what
// lies wholly outside its rectangle from being drawn or tapped.
//
//     ScrollView (RectTransform, ScrollRect {content: Content}, RectMask2D)
//       Content (RectTransform anchored to the top, VerticalLayoutGroup)
//         Item, Item, ...
#pragma once

#include "platform/engine.h"
#include "platform/ui/canvas.h"

namespace horde {

/// Places its active children from the top down, in child order: each keeps its own height and
/// spans the group's width less the padding; the group's own height becomes what they need.
/// The group should be anchored to its parent's top (anchorMin.y == anchorMax.y == 1, pivot.y
/// 1) so that growing extends it downwards.
class VerticalLayoutGroup : public Component {
    HORDE_COMPONENT(VerticalLayoutGroup)
public:
    float spacing = 0;  // between children, in canvas units
    float padding = 0;  // on every side

    /// Places the children now (also done every frame after the updates).
    void Layout();
    void LateUpdate() override { Layout(); }
};

/// Scrolls `content` (a child of this element, anchored to its top) vertically: the mouse wheel
/// over this element moves it by `scrollSensitivity` canvas units a notch, kept between the top
/// and the content's end.
class ScrollRect : public Component {
    HORDE_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    bool vertical = true;
    float scrollSensitivity = 40;

    /// How far the content is scrolled, from 0 (its top shown) to scrollRange().
    float scrollOffset() const;
    void setScrollOffset(float offset);
    /// How much of the content's height lies beyond this element's (0 when it fits).
    float scrollRange() const;

    void Update() override;
    void LateUpdate() override;
};

/// Graphics under this element that lie wholly outside its rectangle are neither drawn nor
/// tapped; the window also cuts those that cross its edge (overlay canvases).
class RectMask2D : public Component {
    HORDE_COMPONENT(RectMask2D)
};

}  // namespace horde
