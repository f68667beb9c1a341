#include "game/flow/TopDownGameManagement.h"

namespace horde {

HORDE_REGISTER(TopDownGameManagement, Component) { t.field("cursorTexture", &TopDownGameManagement::cursorTexture); }

void TopDownGameManagement::Awake() {
    // Both coordinates come from the width: the centre of a square image.
    float half = cursorTexture.width * 0.5f;
    Cursor::SetCursor(cursorTexture, Vector2(half, half), CursorMode::Auto);
}

}  // namespace horde
