// Textures for UI images and the pointer: the named images the game draws itself ("crosshair",
// "scope", "circle", "hitmarker"; made at start-up, no image files) and pictures made at run
// time from their pixels. Unknown names have no texture: the graphic is a flat rectangle.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/texture.h"
#include "platform/window/gl.h"

namespace horde {

class ImageLibrary {
public:
    ImageLibrary() = default;
    ImageLibrary(const ImageLibrary&) = delete;
    ~ImageLibrary();
    /// The texture of a UI texture value, or 0 when it has none (draw a flat rectangle).
    GLuint texture(const Texture2D& t);
    /// RGBA pixels of a named image the game draws itself (empty for unknown names).
    static std::vector<uint8_t> namedPixels(const std::string& name, int& width, int& height);
    /// Drops textures of pictures that nobody holds any more.
    void collect();

private:
    GLuint upload(const uint8_t* rgba, int w, int h);
    std::map<std::string, GLuint> named_;
    std::map<const void*, std::pair<std::weak_ptr<const std::vector<uint8_t>>, GLuint>> pictures_;
};

}  // namespace horde
