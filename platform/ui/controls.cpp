#include "platform/ui/controls.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/input.h"
#include "platform/ui/ui_system.h"

namespace horde {

HORDE_REGISTER(Slider, Component) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("value", &Slider::value);
    t.field("fillRect", &Slider::fillRect);
    t.field("interactable", &Slider::interactable);
}

HORDE_REGISTER(Button, Component) {
    t.field("onClick", &Button::onClick);
    t.field("interactable", &Button::interactable);
    t.field("shortcut", &Button::shortcut);
    t.method("OnPointerClick", &Button::OnPointerClick);
}

namespace {
// Writes only a value that differs in its bits: a bar set every frame to what it shows (a
// horde's health bars) leaves its memory clean.
void store(float& field, float v) {
    if (!sameBits(field, v)) field = v;
}
}  // namespace

void Slider::setValue(float v) {
    if (!std::isfinite(v)) return;
    // The ends as the C library's fmin and fmax give them, without the calls where the answer
    // is plain: for an empty range (two zeros included) both calls return the second argument
    // the slider has always passed them, minValue. With a NaN end only NaN-ness matters below.
    float lo = minValue, hi = maxValue;
    if (!(lo < hi)) {
        if (hi < lo) lo = maxValue, hi = minValue;
        else if (lo == hi) hi = minValue;
        else lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
    }
    v = Mathf::Clamp(v, lo, hi);
    store(value, wholeNumbers ? std::round(v) : v);
    if (asleep_ && (!sameBits(value, shownValue_) || !sameBits(minValue, shownMin_) || !sameBits(maxValue, shownMax_)))
        wake();
}

void Slider::wake() {
    if (!asleep_) return;
    asleep_ = false;
    World::current().setHookAsleep(*this, kLateUpdateHook, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::prefetch() const {
    Component::prefetch();
    prefetchLines(fill_.peek(), sizeof(RectTransform));  // the fill it stretches
}

void Slider::LateUpdate() {
    RectTransform* fill = fill_.get(fillRect);
    if (!fill) return;
    store(fill->anchorMin.x, 0);
    store(fill->anchorMax.x, normalizedValue());
    // Asleep until setValue, a field set from outside or a new enabling changes what to show.
    shownMin_ = minValue;
    shownMax_ = maxValue;
    shownValue_ = value;
    asleep_ = true;
    World::current().setHookAsleep(*this, kLateUpdateHook, true);
}

void Button::OnPointerClick() {
    UiSystem::current().clicked(*this);
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
}

}  // namespace horde

namespace horde {
void Button::Update() {
    if (shortcut.empty() || !Input::GetKeyDown(shortcut)) return;
    if (UiSystem::current().takeShortcut(shortcut, Time::frameCount())) OnPointerClick();
}
}  // namespace horde
