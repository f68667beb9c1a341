// Images as scene values: textures (the pointer image, pictures) and sprites (what UI images
// show). A texture is named; the window draws a named image it knows, or the texture's own
// pixels when it has them (pictures decoded at run time).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/reflect.h"

namespace horde {

struct Texture2D {
    std::string name;  // empty: no texture
    int width = 0;     // pixels
    int height = 0;
    /// RGBA, 8 bits a channel, rows from the top; null for named images the window draws itself.
    std::shared_ptr<const std::vector<uint8_t>> pixels;

    explicit operator bool() const { return !name.empty() || pixels; }

    /// A scene value is null, a name ("crosshair") or {"name": …, "width": W, "height": H}.
    static bool fromValue(const Value& v, Texture2D& out, ReadContext& ctx);
    Value toValue() const;
    static std::string typeName() { return "texture"; }
};

/// What an Image shows: a whole texture.
struct Sprite {
    Texture2D texture;

    explicit operator bool() const { return static_cast<bool>(texture); }
    static Sprite Create(Texture2D texture) { return Sprite{std::move(texture)}; }

    /// Same document form as a texture.
    static bool fromValue(const Value& v, Sprite& out, ReadContext& ctx) {
        return Texture2D::fromValue(v, out.texture, ctx);
    }
    Value toValue() const { return texture.toValue(); }
    static std::string typeName() { return "sprite"; }
};

}  // namespace horde
