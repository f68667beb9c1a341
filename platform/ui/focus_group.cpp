/*
 * Moves a focus through the usable buttons under an object and clicks the focused one or the
 * cancel button. OnEnable announces the group to the UiSystem and clears the focus. Update then
 * works only while this group is the top one: it replaces an unusable focus, takes a step, and
 * last handles submit and cancel. The highlight borrows the focused Image's colour, so a change of
 * focus and OnDisable both hand it back through unhighlight().
 */
#include "platform/ui/focus_group.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace horde {

HORDE_REGISTER(FocusGroup, Component) {
    t.field("firstSelected", &FocusGroup::firstSelected);
    t.field("cancelButton", &FocusGroup::cancelButton);
    t.field("highlightColor", &FocusGroup::highlightColor);
}

namespace {
bool anyDown(std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [](std::string_view n) { return Input::GetKeyDown(n); });
}
bool anyHeld(std::initializer_list<std::string_view> names) {
    return std::any_of(names.begin(), names.end(), [](std::string_view n) { return Input::GetKey(n); });
}
}  // namespace

void FocusGroup::OnEnable() {
    UiSystem::current().showFocusGroup(*this);
    focus(nullptr);  // the first button takes it in the group's first update, once all are shown
    // A stick already pushed when the group appears therefore counts as a new push.
    held_ = 0;
}

void FocusGroup::focusFirst() {
    std::vector<Button*> all = buttons();
    Button* first = firstSelected.get();
    // firstSelected is taken only if it is usable now; otherwise the first usable button is, and
    // with none the focus is cleared.
    if (!first || std::find(all.begin(), all.end(), first) == all.end()) first = all.empty() ? nullptr : all.front();
    focus(first);
}

void FocusGroup::OnDisable() {
    UiSystem::current().hideFocusGroup(*this);
    unhighlight();
    focused_ = nullptr;
}

// Collected anew on each call, since buttons can be hidden or disabled between frames.
std::vector<Button*> FocusGroup::buttons() const {
    std::vector<Button*> out;
    for (Button* b : gameObject()->GetComponentsInChildren<Button>())
        if (b->interactable && b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

void FocusGroup::unhighlight() {
    if (Image* image = tinted_.get()) image->color = tintedColor_;
    tinted_ = nullptr;
}

void FocusGroup::focus(Button* button) {
    if (button == focused_.get() && tinted_) return;
    // Must come before tinted_ and tintedColor_ are overwritten, or the previous Image would stay
    // highlighted with its own colour lost.
    unhighlight();
    focused_ = button;
    if (!button) return;
    if (Image* image = button->GetComponent<Image>()) {
        tinted_ = image;
        tintedColor_ = image->color;
        image->color = highlightColor;
    }
}

void FocusGroup::step(int by) {
    std::vector<Button*> all = buttons();
    if (all.empty()) return focus(nullptr);
    auto it = std::find(all.begin(), all.end(), focused_.get());
    int n = static_cast<int>(all.size());
    // With the focus outside the list, a forward step lands on the first button (-1 + 1) and a
    // backward one on the last (0 - 1, wrapped).
    int at = it == all.end() ? (by > 0 ? -1 : 0) : static_cast<int>(it - all.begin());
    // The remainder of a negative number is negative in C++, hence the added n: for three buttons,
    // -1 becomes 2.
    focus(all[static_cast<size_t>(((at + by) % n + n) % n)]);
}

void FocusGroup::Update() {
    if (UiSystem::current().topFocusGroup() != this) return;
    Button* current = focused_.get();
    if (!current || !(current->interactable && current->isActiveAndEnabled())) focusFirst();

    const bool shift = anyHeld({"LeftShift", "RightShift"});
    int by = 0;
    if (anyDown({"DownArrow", "RightArrow"}) || (Input::GetKeyDown("Tab") && !shift)) by = 1;
    if (anyDown({"UpArrow", "LeftArrow"}) || (Input::GetKeyDown("Tab") && shift)) by = -1;
    // The stick (and W/S, A/D): one step a push past half-way. Arrows also feed these axes,
    // so while one is held the axes are theirs.
    const float v = Input::GetAxis("Vertical"), h = Input::GetAxis("Horizontal");
    // Up or left is tested first, so a diagonal push up and right steps back.
    const int stick = v > 0.5f || h < -0.5f ? -1 : v < -0.5f || h > 0.5f ? 1 : 0;
    if (stick != held_ && stick != 0 && !anyHeld({"UpArrow", "DownArrow", "LeftArrow", "RightArrow"})) by = stick;
    // Recorded even while an arrow is held, so an axis still past half-way after the arrow's
    // release does not step again.
    held_ = stick;
    if (by != 0) step(by);

    const int64_t frame = Time::frameCount();
    UiSystem& ui = UiSystem::current();
    // Reads the focus after the step, so a press in the same frame clicks the button just reached.
    // takeShortcut() comes last and is asked only for a real press.
    if (Button* b = focused_.get();
        b && anyDown({"Return", "KeypadEnter", "Space", "Submit"}) && ui.takeShortcut("Submit", frame))
        b->OnPointerClick();
    // B is also Escape's name; one press works one button (a cancel button with an Escape shortcut).
    if (Button* c = cancelButton.get(); c && Input::GetKeyDown("Cancel") && ui.takeShortcut("Escape", frame))
        c->OnPointerClick();
}

void FocusGroup::dumpExtra(Value& out) const {
    const Button* b = focused_.get();
    out.set("focused", b ? Value(b->gameObject()->path()) : Value());
}

}  // namespace horde
