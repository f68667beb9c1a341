// Keeps a screen element over a point of the world, and the same placement as a static
// operation that can also keep the element inside its container (the off-screen clamp). The
// element's own plane has no depth: a point behind the camera lands where the projection puts
// it, mirrored, with nothing done about it.
#pragma once

#include "platform/engine.h"

namespace horde {

class Camera;

class UIElementToWorldPosition : public Component {
    HORDE_COMPONENT(UIElementToWorldPosition)
public:
    Vector3 WorldPosition;  // the point followed, world units
    Vector3 Offset;         // added to WorldPosition before the projection
    Ref<Camera> cam;        // the scene's main camera, taken at start

    /// Places `UIElement` (an object with a RectTransform) over `position` + `offset` as the
    /// scene's main camera sees it now; with `ClampOffscreen`, keeps it `OffScreenOffset`
    /// container units inside its container's rectangle. Returns false, doing nothing, without
    /// an element, a RectTransform on it or a main camera.
    static bool SetUIWorldPosition(GameObject* UIElement, Vector3 position, Vector3 offset, bool ClampOffscreen,
                                   float OffScreenOffset);

    void Start() override;
    void Update() override;
};

}  // namespace horde
