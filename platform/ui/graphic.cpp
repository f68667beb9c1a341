/*
 * Registers the fields of graphics and traces changes to a text's content. traced_ holds the
 * content last accounted for, and a difference from it makes one trace record.
 */
#include "platform/ui/graphic.h"

#include "platform/ui/ui_system.h"

namespace horde {

HORDE_REGISTER(Graphic, Component) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

HORDE_REGISTER(Text, Graphic) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
}

HORDE_REGISTER(Image, Graphic) {
    t.field("sprite", &Image::sprite);
    t.field("imageType", &Image::imageType);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillClockwise", &Image::fillClockwise);
}

// Acts once, from Awake or from an earlier setText(), which needs the old content saved before it
// overwrites `text`.
void Text::takeBaseline() {
    if (baseline_) return;
    baseline_ = true;
    traced_ = text;  // the scene's own content is not a change
}

void Text::setText(std::string value) {
    takeBaseline();
    text = std::move(value);
    traceIfChanged();
}

void Text::traceIfChanged() {
    if (text == traced_) return;
    // Updated even with tracing off, so a later start of tracing does not report an old change.
    traced_ = text;
    World& w = World::current();
    if (w.tracing()) w.trace("text", {{"object", gameObject()->path()}, {"text", text}});
}

void Text::Awake() {
    takeBaseline();
    if (auto* ui = World::current().system<UiSystem>()) ui->add(*this);
}

void Text::OnDestroy() {
    if (auto* ui = World::current().system<UiSystem>()) ui->remove(*this);
}

}  // namespace horde
