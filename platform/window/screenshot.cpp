/*
 * Reads the bound framebuffer back from OpenGL into one tightly packed RGB buffer and hands it to
 * libpng's simplified writer, which stores it the right way up.
 */
#include "platform/window/screenshot.h"

#include <png.h>

#include <vector>

#include "platform/window/gl.h"

namespace horde {

bool writeScreenshot(const std::string& path, int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the window has no area to capture";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // The default alignment of 4 pads rows: 5 pixels make 15 bytes but would take 16, shifting
    // later rows and overrunning the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // OpenGL's rows run bottom-up; a negative stride tells libpng so.
    auto stride = static_cast<png_int_32>(width * 3);
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), -stride, nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        return false;
    }
    return true;
}

}  // namespace horde
