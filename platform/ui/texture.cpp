/*
 * Converts between scene values and textures. Reading and writing share three forms: null, a bare
 * name and an object. The writer picks the shortest one that keeps the sizes, and the pixels take
 * no part in either direction.
 */
#include "platform/ui/texture.h"

namespace horde {

bool Texture2D::fromValue(const Value& v, Texture2D& out, ReadContext& ctx) {
    // Resetting first leaves an empty texture for null and a size of 0 for a width or height that
    // is not given.
    out = Texture2D{};
    if (v.isNull()) return true;
    if (v.isString()) {
        out.name = v.asString();
        return true;
    }
    // An object without a name would stand for no texture at all: that is written null.
    if (!v.isObject() || !v.find("name"))
        return ctx.error("expected a texture: null, a name, or {\"name\", \"width\", \"height\"}"), false;
    for (const auto& [key, member] : v.asObject()) {
        // The key stays pushed while its error is reported, and the return waits for the pop, so
        // the context stays balanced on failure.
        ctx.push(key);
        bool ok = true;
        if (key == "name") {
            ok = member.isString();
            if (ok) out.name = member.asString();
            else ctx.error("expected a string");
        } else if (key == "width" || key == "height") {
            ok = member.isIntegral() && member.asNumber() >= 0 && member.asNumber() <= 16384;
            if (ok) (key == "width" ? out.width : out.height) = static_cast<int>(member.asNumber());
            else ctx.error("expected a whole number of pixels, 0 to 16384");
        } else {
            ok = false;
            ctx.error("unknown member `" + key + "` of a texture (expected name, width, height)");
        }
        ctx.pop();
        if (!ok) return false;
    }
    return true;
}

Value Texture2D::toValue() const {
    if (!*this) return Value();
    // A size of 32 x 0 still takes the object form; only 0 x 0 shrinks to the name.
    if (width == 0 && height == 0) return Value(name);
    return Value(Value::Object{{"name", name}, {"width", width}, {"height", height}});
}

}  // namespace horde
