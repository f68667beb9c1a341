// Menus without a mouse: a focus group moves a visible focus between the buttons under it with
// the arrows, Tab and Shift-Tab, a pad's d-pad or left stick, and presses the focused one with
// Return, keypad Enter, Space or a pad's A. Only the group shown last acts, so a panel opened
// over a menu takes the keys until it closes.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace horde {

class FocusGroup : public Component {
    HORDE_COMPONENT(FocusGroup)
public:
    Ref<Button> firstSelected;                    // focused when the group is shown; none: its first button
    Ref<Button> cancelButton;                     // pressed by a pad's B (Cancel); none: B does nothing here
    Color highlightColor{0.92f, 0.32f, 0.1f, 1};  // the focused button's Image while focused

    /// The focused button, or null.
    Button* focused() const { return focused_.get(); }
    /// Moves the focus to `button` (one of the group's).
    void focus(Button* button);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void dumpExtra(Value& out) const override;

private:
    std::vector<Button*> buttons() const;  // shown and interactable, in hierarchy order
    void focusFirst();
    void step(int by);
    void unhighlight();

    Ref<Button> focused_;
    Ref<Image> tinted_;  // the Image whose colour the highlight replaced
    Color tintedColor_;
    int held_ = 0;  // the stick's last direction (-1, 0, 1), to step once a push
};

}  // namespace horde
