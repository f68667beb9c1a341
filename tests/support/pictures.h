// Small pictures made in memory for tests of downloads: PNG through libpng's simplified writer,
// JPEG through TurboJPEG. Every pixel is `rgba`.
#pragma once

#include <png.h>
#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace horde::test {

using Rgba = std::array<uint8_t, 4>;

inline std::vector<uint8_t> filled(int w, int h, Rgba rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], rgba.data(), 4);
    return px;
}

inline std::string pngBytes(int w, int h, Rgba rgba = {200, 40, 30, 255}) {
    std::vector<uint8_t> px = filled(w, h, rgba);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

inline std::string jpegBytes(int w, int h, Rgba rgba = {30, 90, 200, 255}, bool progressive = false) {
    std::vector<uint8_t> px = filled(w, h, rgba);
    tjhandle tj = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::string out;
    if (tjCompress2(tj, px.data(), w, 0, h, TJPF_RGBA, &buffer, &size, TJSAMP_444, 95,
                    progressive ? TJFLAG_PROGRESSIVE : 0) == 0)
        out.assign(reinterpret_cast<const char*>(buffer), size);
    tjFree(buffer);
    tjDestroy(tj);
    return out;
}

/// The JPEG with its last scan (marker, header and data, up to the end-of-image marker)
/// repeated `times` more: a decoder makes a pass over the picture for every one.
inline std::string withLastScanRepeated(const std::string& jpeg, int times) {
    size_t sos = jpeg.rfind("\xff\xda"), eoi = jpeg.rfind("\xff\xd9");
    if (sos == std::string::npos || eoi == std::string::npos || eoi < sos) return jpeg;
    std::string scan = jpeg.substr(sos, eoi - sos), out = jpeg.substr(0, eoi);
    for (int i = 0; i < times; ++i) out += scan;
    return out + jpeg.substr(eoi);
}

}  // namespace horde::test
