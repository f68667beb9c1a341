/*
 * Runs the game through a shell under a virtual display, then measures regions of the PNG it
 * wrote. The picture is decoded once into packed 8-bit RGB rows, and the region measures read it
 * through one clamped pixel lookup, giving colours from 0 to 1. They compare by tolerance or
 * coarse colour bands rather than exact bytes. A run has to finish before its file is loaded.
 */
#include "picture.h"

#include <png.h>

#include <sys/wait.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace horde::test {

bool Picture::load(const std::string& path, std::string& error) {
    // libpng's simplified API needs the struct zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = "cannot read " + path + ": " + image.message;
        return false;
    }
    // Choosing the format makes libpng convert whatever the file holds to three bytes a pixel. It
    // must come before PNG_IMAGE_SIZE, which works from the format.
    image.format = PNG_FORMAT_RGB;
    rgb_.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb_.data(), 0, nullptr)) {
        error = "cannot decode " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    width_ = static_cast<int>(image.width);
    height_ = static_cast<int>(image.height);
    return true;
}

Rgb Picture::at(int x, int y) const {
    // Coordinates off the picture read the nearest edge pixel, so a region hanging over the border
    // counts edge pixels again instead of shrinking.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const unsigned char* p = &rgb_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

Rgb Picture::mean(int x, int y, int w, int h) const {
    Rgb sum;
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            Rgb c = at(i, j);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    // A region without pixels gives black rather than a division by zero.
    return n ? Rgb{sum.r / n, sum.g / n, sum.b / n} : Rgb{};
}

float Picture::share(int x, int y, int w, int h, Rgb colour, float tolerance) const {
    int hits = 0, n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i, ++n) {
            Rgb c = at(i, j);
            if (std::fabs(c.r - colour.r) <= tolerance && std::fabs(c.g - colour.g) <= tolerance &&
                std::fabs(c.b - colour.b) <= tolerance)
                ++hits;
        }
    return n ? static_cast<float>(hits) / static_cast<float>(n) : 0.0f;
}

float Picture::detail(int x, int y, int w, int h) const {
    std::map<int, int> bands;
    auto band = [](Rgb c) {
        // Each channel becomes a step from 0 to 15 and the three are packed like hex digits: (1,
        // 0.5, 0) gives 15 × 256 + 7 × 16 + 0 = 3952.
        return static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15);
    };
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i, ++n) ++bands[band(at(i, j))];
    int top = 0;
    for (auto& [b, count] : bands) top = std::max(top, count);
    // If 90 of 100 pixels share the commonest band, the result is 1 - 0.9 = 0.1.
    return n ? 1.0f - static_cast<float>(top) / static_cast<float>(n) : 0.0f;
}

bool canTakeScreenshots() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

int playForScreenshot(const std::string& args, const std::string& file, std::string& output,
                      const std::string& environment) {
    // An old picture under this name would otherwise pass for the result of a run that failed to
    // write one.
    std::remove(file.c_str());
    // The display's and the GL driver's own libraries keep allocations to the end by design, so
    // leak checks are off for the windowed process; every other sanitizer check stays on.
    std::string command = environment +
                          " ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" xvfb-run -a -s '-screen 0 2600x1600x24' " +
                          std::string(HORDE_BINARY) + " play --no-sound " + args + " --screenshot '" + file + "' 2>&1";
    // The deleter closes the pipe if appending to `output` throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return -1;
    std::array<char, 512> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe.get())) output += buf.data();
    // Releasing first keeps the deleter from closing the pipe a second time; `pclose` waits for
    // the command and gives its status.
    int status = pclose(pipe.release());
    // -1 stands for a pipe that could not be opened or a shell that did not exit normally; real
    // exit statuses are never negative.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace horde::test
