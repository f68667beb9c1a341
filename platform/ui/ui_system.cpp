/*
 * Keeps the UI state of one world and answers what is drawn and what a tap hits. Canvases and
 * texts register themselves as plain pointers, while labels pile up during a frame and are dropped
 * at the next postUpdate(). Drawing and hit testing share one walk over the object tree, so the
 * graphic that takes a tap is the one drawn last. The static Cursor and GUI calls forward to the
 * current world's system.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/scroll_view.h"

namespace horde {

HORDE_SYSTEM(UiSystem);

UiSystem& UiSystem::current() {
    if (auto* ui = World::current().system<UiSystem>()) return *ui;
    static UiSystem detached;  // a world made before the UI registered (static initialisers)
    return detached;
}

// The list does not own its canvases, so each has to be removed before it is destroyed.
void UiSystem::add(Canvas& c) { canvases_.push_back(&c); }

void UiSystem::remove(Canvas& c) { std::erase(canvases_, &c); }

void UiSystem::add(Text& t) {
    // An index of 0 or more marks a text as listed, so adding it twice leaves one entry.
    if (t.registryIndex_ >= 0) return;
    t.registryIndex_ = static_cast<int>(texts_.size());
    texts_.push_back(&t);
}

void UiSystem::remove(Text& t) {
    int i = t.registryIndex_;
    // The slot must hold this very text: an index alone could belong to another system's list.
    if (i < 0 || i >= static_cast<int>(texts_.size()) || texts_[i] != &t) return;
    // The last text fills the gap, so removal takes constant time but changes the order: taking
    // index 1 out of four moves the text at 3 to 1. The removed text's index is reset last because
    // it may itself be the one moved.
    texts_[i] = texts_.back();
    texts_[i]->registryIndex_ = i;
    texts_.pop_back();
    t.registryIndex_ = -1;
}

void UiSystem::postUpdate() { labels_.clear(); }

void UiSystem::dump(Value& out) const {
    Value labels = Value::array();
    for (const GuiLabel& l : labels_) {
        Value v = Value::object();
        v.set("text", l.text);
        v.set("rect", Value(Value::Array{l.rect.x, l.rect.y, l.rect.width, l.rect.height}));
        v.set("fontSize", l.fontSize);
        v.set("color", Codec<Color>::write(l.color));
        labels.push(std::move(v));
    }
    out.set("guiLabels", std::move(labels));
    Value pointer = Value::object();
    pointer.set("image", cursor_.texture.toValue());
    pointer.set("hotspot", Codec<Vector2>::write(cursor_.hotspot));
    pointer.set("mode", Codec<CursorMode>::write(cursor_.mode));
    pointer.set("locked", cursorLocked_);
    out.set("pointer", std::move(pointer));
}

void UiSystem::render() {
    for (Text* t : texts_) t->traceIfChanged();
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->rootCanvas() == c) out.push_back(c);
    // The sort has to be stable: canvases with equal sortingOrder keep the order in which they
    // were added.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    // Touching edges count as overlap: a rectangle spanning 0 to 10 overlaps one that starts at
    // 10.
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that lie apart give a size of 0, not a negative one: 0 to 10 against 20 to 30
    // gives 10 - 20, raised to 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Goes depth first, and an inactive object hides its whole subtree. The clip passed to fn may
// point at a local of this call, so fn must not keep it.
void walkGraphics(const GameObject& o, const Rect* clip, const std::function<void(Graphic&, const Rect*)>& fn) {
    if (!o.activeSelf()) return;
    Rect masked;
    if (auto* mask = o.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        masked = uiFrameOf(o).planeRect();
        // Nested masks narrow each other. The clip is set before the components are visited, so a
        // mask also applies to graphics on its own object.
        if (clip) masked = intersection(masked, *clip);
        clip = &masked;
    }
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
            if (!clip || overlaps(uiFrameOf(o).planeRect(), *clip)) fn(*g, clip);
    // Children are visited even if their parent's graphic was left out, since a child may lie
    // outside its parent's rectangle.
    for (auto& child : o.children()) walkGraphics(*child, clip, fn);
}

}  // namespace

void UiSystem::forEachGraphic(const Canvas& canvas, const std::function<void(Graphic&, const Rect*)>& fn) const {
    if (canvas.isActiveAndEnabled()) walkGraphics(*canvas.gameObject(), nullptr, fn);
}

void UiSystem::forEachGraphic(const Canvas& canvas, const std::function<void(Graphic&)>& fn) const {
    forEachGraphic(canvas, [&](Graphic& g, const Rect*) { fn(g); });
}

Button* UiSystem::buttonAt(Vector2 point) const {
    std::vector<Canvas*> order = canvasesInDrawOrder();
    // Goes from the topmost canvas down. A canvas with no hit lets the search go on; the first
    // with one ends it, button or not.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if ((*it)->renderMode != RenderMode::ScreenSpaceOverlay) continue;
        Graphic* top = nullptr;  // the last drawn graphic under the point
        forEachGraphic(**it, [&](Graphic& g, const Rect* clip) {
            // The walk keeps graphics that are only partly masked, so the clip is tested again to
            // stop taps on their hidden part.
            if (g.raycastTarget && (!clip || clip->Contains(point)) &&
                uiFrameOf(*g.gameObject()).planeRect().Contains(point))
                top = &g;
        });
        if (!top) continue;
        // The hit graphic may be a label or picture inside the button, hence the search through
        // its parents.
        Button* b = top->GetComponentInParent<Button>();
        return b && b->interactable && b->isActiveAndEnabled() ? b : nullptr;
    }
    return nullptr;
}

// --- Cursor and GUI -------------------------------------------------------------------------

void Cursor::SetCursor(const Texture2D& texture, Vector2 hotspot, CursorMode mode) {
    UiSystem::current().setCursor({texture, hotspot, mode});
}

const CursorImage& Cursor::current() { return UiSystem::current().cursor(); }
void Cursor::SetLocked(bool locked) { UiSystem::current().setCursorLocked(locked); }
bool Cursor::locked() { return UiSystem::current().cursorLocked(); }

bool UiSystem::takeShortcut(std::string_view key, int64_t frame) {
    // Each key has one entry that is overwritten, so the list grows with distinct keys, not
    // presses. Two calls for a key in frame 10 give true, then false; frame 11 gives true again.
    for (auto& [k, f] : shortcutsTaken_)
        if (k == key) {
            if (f == frame) return false;
            f = frame;
            return true;
        }
    shortcutsTaken_.emplace_back(std::string(key), frame);
    return true;
}

void GUI::Label(const Rect& rect, std::string text, int fontSize, Color color) {
    UiSystem::current().addLabel({rect, std::move(text), fontSize, color});
}

}  // namespace horde
