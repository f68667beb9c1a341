/*
 * Paints built-in images from formulas and keeps GL textures for them and for pictures given as
 * pixels. texture is the way in: it looks in a cache, uploads on a miss and returns the GL id.
 * Named textures stay until the library is destroyed, while a picture's texture can go in collect
 * once its pixel buffer has no owner left. The GL context has to be current for everything except
 * namedPixels.
 */
#include "platform/window/images.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {
/// Draws an image by a coverage function over pixel centres: (x, y) in -1..1, y up → alpha.
template <class F>
std::vector<uint8_t> paint(int size, F coverage, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) {
    // The colour is the same in every pixel and only alpha varies, so smooth edges do not pick up
    // a dark fringe. The coverage function has to return float for std::clamp to compile.
    std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // 4 samples a pixel for smooth edges.
            float a = 0;
            // Samples sit at a quarter and three quarters of the pixel in each direction. For size
            // 2, pixel 0 is sampled at x = -0.75 and -0.25.
            for (int s = 0; s < 4; ++s) {
                float fx =
                    (static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s & 1)) / static_cast<float>(size) * 2 -
                    1;
                float fy = 1 - (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s >> 1)) /
                                   static_cast<float>(size) * 2;
                // Clamped per sample, so overlapping parts that add up to more than 1 do not count
                // twice. Two covered samples of four give 127.5, rounded to alpha 128.
                a += std::clamp(coverage(fx, fy), 0.0f, 1.0f);
            }
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<uint8_t>(std::lround(a / 4 * 255));
        }
    return px;
}

// Both ends are inclusive. The shapes below multiply bars to intersect them and add them to unite
// them.
float bar(float v, float lo, float hi) { return v >= lo && v <= hi ? 1.0f : 0.0f; }
}  // namespace

std::vector<uint8_t> ImageLibrary::namedPixels(const std::string& name, int& w, int& h) {
    // The size for the images that do not set their own; the unknown-name exit resets it to 0.
    w = h = 64;
    if (name == "crosshair") {
        w = h = 32;
        return paint(32, [](float x, float y) {
            float cross = (bar(std::fabs(x), 0, 0.07f) * bar(std::fabs(y), 0.25f, 0.85f)) +
                          (bar(std::fabs(y), 0, 0.07f) * bar(std::fabs(x), 0.25f, 0.85f));
            return cross + bar(x * x + y * y, 0, 0.01f);
        });
    }
    if (name == "vignette")  // clear in the middle, deepening towards the edges (stretched to fit)
        return paint(64, [](float x, float y) {
            // Mixes square and round distance from the centre. At (0.7, 0) edge is 0.7, which
            // gives 0.25 and, squared, an alpha of about 0.06; at the middle of a side it reaches
            // 1.
            float edge = std::max(std::fabs(x), std::fabs(y)) * 0.6f + std::sqrt(x * x + y * y) * 0.4f;
            float a = std::clamp((edge - 0.6f) / 0.4f, 0.0f, 1.0f);
            return a * a;
        });
    if (name == "circle") return paint(64, [](float x, float y) { return x * x + y * y <= 1 ? 1.0f : 0.0f; });
    if (name == "hitmarker")
        return paint(64, [](float x, float y) {
            // Two diagonal strokes, with the centre left open by r > 0.3.
            float d1 = std::fabs(x - y), d2 = std::fabs(x + y), r = std::max(std::fabs(x), std::fabs(y));
            return (d1 < 0.12f || d2 < 0.12f) && r > 0.3f && r < 0.9f ? 1.0f : 0.0f;
        });
    if (name == "rifle_icon")
        return paint(64, [](float x, float y) {
            // Side view, muzzle to the right: barrel, receiver, stock, magazine and grip.
            float barrel = bar(x, 0.2f, 0.95f) * bar(y, 0.12f, 0.2f);
            float receiver = bar(x, -0.45f, 0.3f) * bar(y, 0.0f, 0.26f);
            // The lower edge slopes from -0.12 at the butt to -0.02 at the receiver.
            float stock = bar(x, -0.95f, -0.45f) * bar(y, -0.12f + 0.2f * (x + 0.95f), 0.22f);
            // Adding 0.3 × y to both limits slants the part: its lower end at y = -0.45 sits 0.135
            // further left.
            float magazine = bar(x, -0.05f + 0.3f * y, 0.15f + 0.3f * y) * bar(y, -0.45f, 0.0f);
            float grip = bar(x, -0.4f + 0.3f * y, -0.25f + 0.3f * y) * bar(y, -0.35f, 0.0f);
            return barrel + receiver + stock + magazine + grip;
        });
    if (name == "hand_icon")
        return paint(64, [](float x, float y) {
            // An open hand: a palm, four fingers and a thumb.
            float palm = bar(x, -0.4f, 0.35f) * bar(y, -0.75f, 0.05f);
            float fingers = 0;
            for (int i = 0; i < 4; ++i) {
                // Centres at -0.3, -0.1, 0.1 and 0.3, with the outer two fingers shorter.
                float cx = -0.3f + 0.2f * static_cast<float>(i), top = i == 0 || i == 3 ? 0.55f : 0.7f;
                fingers += bar(x, cx - 0.07f, cx + 0.07f) * bar(y, 0.0f, top);
            }
            float thumb = bar(y - 0.8f * (x - 0.35f), -0.45f, -0.3f) * bar(x, 0.3f, 0.7f);
            return palm + fingers + thumb;
        });
    if (name == "scope") {
        w = h = 512;
        // Black all round a clear circle, with a thin reticle.
        return paint(
            512,
            [](float x, float y) {
                float r2 = x * x + y * y;
                if (r2 > 0.92f * 0.92f) return 1.0f;
                // A half-transparent rim softens the step from black to clear.
                if (r2 > 0.9f * 0.9f) return 0.6f;
                // A half-width of 0.004 is about one pixel of 512, so each line is about two
                // pixels wide.
                return bar(std::fabs(x), 0, 0.004f) + bar(std::fabs(y), 0, 0.004f);
            },
            0, 0, 0);
    }
    w = h = 0;
    return {};
}

ImageLibrary::~ImageLibrary() {
    // Unknown names are cached as 0 and own no texture.
    for (auto& [n, t] : named_)
        if (t) glDeleteTextures(1, &t);
    for (auto& [k, v] : pictures_) glDeleteTextures(1, &v.second);
}

// Leaves the new texture bound and the unpack alignment at 1, so callers have to bind what they
// need afterwards.
GLuint ImageLibrary::upload(const uint8_t* rgba, int w, int h) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, and GL's default minifying filter would need them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint ImageLibrary::texture(const Texture2D& t) {
    if (t.pixels) {
        const auto& px = *t.pixels;
        if (t.width <= 0 || t.height <= 0 ||
            px.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
            return 0;  // a picture whose size does not match its pixels draws flat
        auto it = pictures_.find(t.pixels.get());
        // The key is only an address, which a new buffer may reuse after the old one is freed. The
        // expired weak pointer reveals that, and the stale texture is then replaced. Pixels
        // altered within a live buffer are not uploaded again.
        if (it != pictures_.end() && !it->second.first.expired()) return it->second.second;
        // Rows from the top, as uploaded: quads take v = 0 at their top edge.
        GLuint id = upload(px.data(), t.width, t.height);
        if (it != pictures_.end()) glDeleteTextures(1, &it->second.second);
        // Stores a weak reference, so the cache does not keep the picture alive.
        pictures_[t.pixels.get()] = {t.pixels, id};
        return id;
    }
    if (t.name.empty()) return 0;
    auto it = named_.find(t.name);
    if (it != named_.end()) return it->second;
    int w = 0, h = 0;
    std::vector<uint8_t> px = namedPixels(t.name, w, h);
    GLuint id = px.empty() ? 0 : upload(px.data(), w, h);
    // A 0 is stored too, so an unknown name is looked up just once.
    named_[t.name] = id;
    return id;
}

void ImageLibrary::collect() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.first.expired()) {
            glDeleteTextures(1, &it->second.second);
            // erase returns the next entry, so the loop must not advance again.
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace horde
