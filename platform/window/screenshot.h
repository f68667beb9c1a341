// Writes the frame being drawn as a PNG.
#pragma once

#include <string>

namespace horde {

/// Reads the bound framebuffer (width × height) and writes it to `path` as an 8-bit RGB PNG;
/// false with `error` set when the file cannot be written.
bool writeScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace horde
