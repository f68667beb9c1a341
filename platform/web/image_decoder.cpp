#include "platform/web/image_decoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <vector>

namespace horde {

namespace {

using Pixels = std::vector<uint8_t>;

bool checkSize(long long w, long long h, std::string& error) {
    if (w <= 0 || h <= 0) return error = "the picture has no pixels", false;
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + " are accepted";
        return false;
    }
    return true;
}

bool decodePng(std::string_view bytes, Pixels& px, int& w, int& h, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("damaged PNG: ") + image.message;
        return false;
    }
    if (!checkSize(image.width, image.height, error)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    px.resize(PNG_IMAGE_SIZE(image));
    // A positive row stride: the first row in memory is the picture's top row.
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        error = std::string("damaged PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}

/// What the marker segments of a JPEG say before any pixel is decoded: how many scans it holds
/// (each is another pass over every pixel; a progressive picture needs about ten) and whether
/// it ends before its end-of-image marker.
struct JpegOutline {
    int scans = 0;
    bool complete = false;
};

JpegOutline outlineJpeg(std::string_view b) {
    JpegOutline out;
    auto at = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    size_t i = 2;  // after the start-of-image marker
    while (i + 1 < b.size()) {
        if (at(i) != 0xFF) {  // entropy-coded data of a scan: up to the next real marker
            ++i;
            continue;
        }
        unsigned char m = at(i + 1);
        if (m == 0x00 || m == 0xFF || (m >= 0xD0 && m <= 0xD7)) {  // a stuffed byte, fill, restart
            i += m == 0xFF ? 1 : 2;
            continue;
        }
        if (m == 0xD9) {
            out.complete = true;
            return out;
        }
        if (i + 3 >= b.size()) return out;
        size_t length = (static_cast<size_t>(at(i + 2)) << 8) | at(i + 3);
        if (m == 0xDA) ++out.scans;
        if (length < 2) return out;
        i += 2 + length;
    }
    return out;
}

bool decodeJpeg(std::string_view bytes, Pixels& px, int& w, int& h, std::string& error) {
    // Refused before decoding: a picture of many scans costs a pass over every pixel for each.
    JpegOutline outline = outlineJpeg(bytes);
    if (outline.scans > kMaxJpegScans) {
        error = "the JPEG has " + std::to_string(outline.scans) + " scans; at most " + std::to_string(kMaxJpegScans) +
                " are accepted";
        return false;
    }
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    if (!tj) return error = "the JPEG decoder could not start", false;
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    auto size = static_cast<unsigned long>(bytes.size());
    int subsampling = 0, colorspace = 0;
    bool header = tjDecompressHeader3(tj.get(), data, size, &w, &h, &subsampling, &colorspace) == 0;
    if (!outline.complete && (!header || outline.scans == 0))
        return error = "the JPEG is truncated (it ends before its first scan)", false;
    if (!header) return error = std::string("damaged JPEG: ") + tjGetErrorStr2(tj.get()), false;
    if (outline.scans == 0) return error = "damaged JPEG: it holds no scan", false;
    if (!checkSize(w, h, error)) return false;
    px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Warnings (a truncated scan) still give a picture; only fatal errors refuse it.
    if (tjDecompress2(tj.get(), data, size, px.data(), w, 0, h, TJPF_RGBA, 0) != 0 &&
        tjGetErrorCode(tj.get()) == TJERR_FATAL) {
        error = std::string("damaged JPEG: ") + tjGetErrorStr2(tj.get());
        return false;
    }
    return true;
}

bool startsWith(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
}

}  // namespace

bool decodeImage(std::string_view bytes, Texture2D& out, std::string& error) {
    Pixels px;
    int w = 0, h = 0;
    bool ok = false;
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) ok = decodePng(bytes, px, w, h, error);
    else if (startsWith(bytes, "\xff\xd8\xff")) ok = decodeJpeg(bytes, px, w, h, error);
    else error = "neither a PNG nor a JPEG picture";
    if (!ok) return false;
    out.width = w;
    out.height = h;
    out.pixels = std::make_shared<const Pixels>(std::move(px));
    return true;
}

}  // namespace horde
