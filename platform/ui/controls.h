// Controls: sliders and buttons.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui/canvas.h"

namespace horde {

class Slider : public Component {
    HORDE_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    /// The fill element, stretched from the left edge to the value's place in the frame's late
    /// update after the value, range or fill changed (through setValue, or a field set by
    /// `horde sim`): a bar that shows the same value frame after frame costs its pass nothing.
    Ref<RectTransform> fillRect;
    bool interactable = true;

    /// What setValue reads and writes lies here.
    static constexpr Span kValueSpan{64, 64};
    /// Sets `value`, kept within minValue..maxValue (and rounded with wholeNumbers).
    void setValue(float v);
    /// `value` as a fraction from minValue to maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

    void OnEnable() override { wake(); }
    void LateUpdate() override;
    void fieldsWritten() override { wake(); }
    void prefetch() const override;

private:
    /// Back into the late-update pass, to stretch the fill again.
    void wake();

    // The range and value the fill was last stretched to, while the slider sleeps: in the line
    // of the fields setValue reads.
    bool asleep_ = false;
    float shownMin_ = 0, shownMax_ = 0, shownValue_ = 0;
    RefMemo<RectTransform> fill_;
};

class Button : public Component {
    HORDE_COMPONENT(Button)
public:
    Event onClick;
    bool interactable = true;
    /// A key ("Escape") whose press works like a click while the button is shown; none when empty.
    std::string shortcut;

    /// A tap or click on the button: runs onClick when the button is interactable, enabled and
    /// shown. (`horde sim`'s click and the window's mouse both arrive here.)
    void OnPointerClick();

    void Update() override;
};

}  // namespace horde
