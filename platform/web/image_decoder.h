// Pictures from outside (downloaded bytes) decoded into textures of RGBA pixels, rows from
// the top. PNG through libpng's simplified reader, JPEG through TurboJPEG; both keep their
// error handling inside the library, and the size is checked from the header before any pixel
// buffer is made.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/texture.h"

namespace horde {

/// Largest picture accepted, in pixels each way.
inline constexpr int kMaxPictureSide = 4096;
/// Most scans a JPEG may hold (a progressive one has about ten).
inline constexpr int kMaxJpegScans = 32;

/// Decodes a PNG or JPEG picture (told apart by its first bytes) into `out` (its pixels,
/// width and height; the name is left to the caller). False with `error` set for anything else,
/// a damaged or truncated picture, one wider or taller than kMaxPictureSide, or a JPEG of more
/// than kMaxJpegScans scans.
bool decodeImage(std::string_view bytes, Texture2D& out, std::string& error);

}  // namespace horde
