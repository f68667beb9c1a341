// Scatter: a built-in for scene authors. When it starts it places `Count` copies of `Template`
// under its object at random points within ±`Extents` of it, each turned at random about the
// vertical when `RandomYaw` is set. Draws come from the game's seeded generator.
#pragma once

#include "platform/engine.h"

namespace horde {

/// Copies one Scatter makes on Start, at most.
inline constexpr int kMaxScatterCopies = 10000;
/// Objects one Scatter creates on Start, at most, its copies' own children included.
inline constexpr size_t kMaxScatterObjects = 100000;

class Scatter : public Component {
    HORDE_COMPONENT(Scatter)
public:
    Ref<GameObject> Template;
    int Count = 1;
    Vector3 Extents{1, 0, 1};
    bool RandomYaw = true;

    void Start() override;
    /// Places one more copy.
    void Spawn();
};

}  // namespace horde
