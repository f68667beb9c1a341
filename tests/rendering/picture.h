// Screenshots for tests: run `horde play` under a virtual display, read the PNG back and look
// at regions of it.
#pragma once

#include <string>
#include <vector>

namespace horde::test {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..1
};

class Picture {
public:
    bool load(const std::string& path, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }
    /// Mean colour of a region given in pixels from the top-left corner.
    Rgb mean(int x, int y, int w, int h) const;
    /// Share of the region's pixels close to `colour` (within `tolerance` a channel).
    float share(int x, int y, int w, int h, Rgb colour, float tolerance) const;
    /// Share of the region's pixels that differ from the region's most common colour band: how
    /// much is drawn there (text, edges) over a flat background.
    float detail(int x, int y, int w, int h) const;

private:
    Rgb at(int x, int y) const;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> rgb_;
};

/// Whether screenshots can be taken here (xvfb-run on the path).
bool canTakeScreenshots();

/// Runs `horde play ARGS --screenshot FILE` under xvfb-run; returns the exit status and the
/// output in `output`. `environment` ("NAME=value …") is set for the run.
int playForScreenshot(const std::string& args, const std::string& file, std::string& output,
                      const std::string& environment = "");

}  // namespace horde::test
