// The UI's share of each world: the canvases and texts in play, this frame's GUI labels, the
// pointer image, and the queries a window needs to draw the UI and route clicks.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/immediate.h"

namespace horde {

class UiSystem final : public System {
public:
    /// The running world's UI.
    static UiSystem& current();

    /// Root canvases that are shown, in drawing order (ascending sortingOrder, then the order
    /// they woke in).
    std::vector<Canvas*> canvasesInDrawOrder() const;
    /// The shown, enabled graphics of a canvas in drawing order (depth first; later on top).
    /// Graphics wholly outside a RectMask2D above them are left out.
    void forEachGraphic(const Canvas& canvas, const std::function<void(Graphic&)>& fn) const;
    /// The same, with the rectangle on the canvas plane that masks each graphic (null: none).
    void forEachGraphic(const Canvas& canvas, const std::function<void(Graphic&, const Rect* clip)>& fn) const;
    /// The button a tap at `screenPoint` (pixels from the bottom-left) reaches, or null: the
    /// topmost graphic under the point that takes hits decides, and a panel over a button
    /// blocks it. Only overlay canvases take taps.
    Button* buttonAt(Vector2 screenPoint) const;

    /// Labels drawn by this frame's GUI pass.
    const std::vector<GuiLabel>& labels() const { return labels_; }
    const CursorImage& cursor() const { return cursor_; }

    // Kept by the components themselves.
    void add(Canvas& c);
    void remove(Canvas& c);
    void add(Text& t);
    void remove(Text& t);
    void addLabel(GuiLabel label) { labels_.push_back(std::move(label)); }

    /// Sees every click that reaches a button, before the button decides whether to act on it
    /// (input recorders use it). One observer per world; null removes it.
    void setClickObserver(std::function<void(Button&)> observer) { clickObserver_ = std::move(observer); }
    void clicked(Button& b) {
        if (clickObserver_) clickObserver_(b);
    }
    void setCursor(CursorImage image) { cursor_ = std::move(image); }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorLocked() const { return cursorLocked_; }
    /// A key press taken by a button's shortcut: true the first time in a frame, so that one
    /// press never works two buttons (a pause button and the resume button it shows).
    bool takeShortcut(std::string_view key, int64_t frame);

    /// Focus groups shown, the last shown on top: only the top one moves focus and presses.
    void showFocusGroup(FocusGroup& g) {
        hideFocusGroup(g);
        focusGroups_.push_back(&g);
    }
    void hideFocusGroup(FocusGroup& g) { std::erase(focusGroups_, &g); }
    FocusGroup* topFocusGroup() const { return focusGroups_.empty() ? nullptr : focusGroups_.back(); }

    void postUpdate() override;  // before the GUI pass: a new frame of labels
    void render() override;      // texts written directly are traced
    /// Adds `guiLabels` (this frame's immediate-mode labels) and `pointer` to the dump.
    void dump(Value& out) const override;

private:
    std::vector<Canvas*> canvases_;
    std::vector<Text*> texts_;
    std::vector<GuiLabel> labels_;
    CursorImage cursor_;
    std::function<void(Button&)> clickObserver_;
    bool cursorLocked_ = false;
    std::vector<std::pair<std::string, int64_t>> shortcutsTaken_;  // key, frame
    std::vector<FocusGroup*> focusGroups_;
};

}  // namespace horde
