// `horde play --bench N`: frame times of the window with N zombies in view, at 1280 × 720 on
// whatever OpenGL the machine has (llvmpipe under Xvfb here); `horde play --scene S
// --bench-settings`: a scene's frame times at the default settings and then, in the same window,
// with the two that cost most on a software renderer turned down.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/runner.h"
#include "platform/animation.h"
#include "platform/application.h"
#include "platform/window.h"

using namespace horde;

namespace {
// Joined to the world's asset root in runRenderBench before it reaches openScene. The zombie path
// below goes to loadTemplate without the root.
constexpr const char* kBenchScene = "bench/render_bench.json";
constexpr const char* kZombie = "bench/zombie.json";
// Frames at the start of a measurement that are drawn but not recorded. They come on top of the
// requested number: asking for 300 frames plays 330.
constexpr int kWarmupFrames = 30;

/// Places `count` zombies on a grid that fills the bench camera's view of the ground.
bool spawnZombies(World& world, int count, std::string& error) {
    GameObject* zombie = world.loadTemplate(kZombie, &error);
    if (!zombie) return false;
    // Aims at about 1.4 columns per row: 100 zombies give ceil(sqrt(140)) = 12 columns and 9 rows,
    // the last holding 4. The lower bound of 1 keeps the row division valid for a count of 0.
    int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(count * 1.4))));
    int rows = (count + columns - 1) / columns;
    // 12 columns would give 5.8, so the upper bound of 3 applies; 1000 zombies give 38 columns and
    // a spacing of 1.84.
    float spacing = std::clamp(70.0f / static_cast<float>(columns), 0.9f, 3.0f);
    for (int i = 0; i < count; ++i) {
        int r = i / columns, c = i % columns;
        float z = -18.0f + static_cast<float>(r) * spacing;
        // Rows widen from 55% of the full width at the first to 100% at the last: with 12 columns
        // 3 apart, from 18.15 to 33. The max() avoids dividing by zero when there is a single row.
        float width =
            static_cast<float>(columns - 1) * spacing * (0.55f + 0.45f * static_cast<float>(r) / std::max(rows - 1, 1));
        float x = -width * 0.5f + width * static_cast<float>(c) / std::max(columns - 1, 1);
        // Headings vary between 150 and 209 degrees by index (0 gives 150, 1 gives 187, 2 gives
        // 164), with no random numbers, so a given count looks the same in each run.
        GameObject* z0 = world.Instantiate(*zombie, {x, 0, z},
                                           Quaternion::Euler(0, 180.0f + static_cast<float>((i * 37) % 60) - 30.0f, 0));
        if (auto* animator = z0->GetComponent<Animator>())
            animator->SetBool(i % 3 ? "Walk" : "Run", true);  // a moving crowd
    }
    return true;
}

// Takes the vector by value because it sorts it. Picks the nearest rank without interpolating: for
// 300 samples and p = 0.95 the index is 284.05 + 0.5, cut to 284. The empty check must come first,
// as size() - 1 would wrap around.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}
double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}
/// Frame times in milliseconds, each split into the world's step and the drawing.
struct Frames {
    // Entries with the same index belong to the same frame. printFrames takes each median
    // separately, so step and draw need not add up to the total.
    std::vector<double> total, step, draw;
    void add(const FrameTiming& t) {
        total.push_back(t.total * 1000);
        step.push_back(t.step * 1000);
        draw.push_back(t.draw * 1000);
    }
};
// The frame rate comes from the median, so a few long frames hardly move it; without recorded
// frames it prints 0.
void printFrames(const char* what, const Frames& f) {
    const double median = percentile(f.total, 0.5);
    std::printf(
        "  %-28s median %.2f ms  mean %.2f ms  p95 %.2f ms  step %.2f ms  draw %.2f ms  (%.1f frames a second)\n", what,
        median, mean(f.total), percentile(f.total, 0.95), percentile(f.step, 0.5), percentile(f.draw, 0.5),
        median > 0 ? 1000.0 / median : 0.0);
}
}  // namespace

int runSettingsBench(const std::string& scene, int frames) {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    // With vsync on, the frame times would follow the display's refresh instead of the work done.
    o.vsync = false;
    o.sound = false;
    o.resizable = false;
    o.fixedFps = 60;
    // Each half has its own warm-up. With 300 frames a half is 330: frames 0 to 29 are dropped, 30
    // to 329 recorded at the defaults, 330 to 359 dropped after the change, and 360 to 659
    // recorded with the reduced settings.
    const int64_t half = kWarmupFrames + frames;
    o.frames = 2 * half;
    o.openScene = [scene](World& w, std::string& error) { return openScene(w, scene, error); };
    Frames full, reduced;
    int64_t seen = 0;
    o.beforeFrame = [&](World&) {
        // `seen` counts finished frames, so it equals `half` just before the second half's first
        // frame and the settings change once.
        if (seen != half) return;
        RunSettings& s = Application::settings();
        s.shadows = false;
        s.resolutionScale = 0.5f;
    };
    o.afterFrame = [&](World&, const FrameTiming& t) {
        // `at` uses the count before the increment, the comparison with `half` the one after it.
        // With a half of 330, the frame at index 329 leaves `seen` at 330 and still goes to
        // `full`.
        const int64_t at = seen++ % half;
        if (at >= kWarmupFrames) (seen <= half ? full : reduced).add(t);
        return true;
    };
    std::string error;
    WindowResult r = RunWindow(o, error);
    if (r != WindowResult::Closed) {
        std::fprintf(stderr, "horde play --bench-settings: %s\n", error.c_str());
        return 2;
    }
    std::printf("settings bench: scene %s at 1280x720, %d frames each\n", scene.c_str(), frames);
    printFrames("default settings", full);
    printFrames("shadows off, resolution 50%", reduced);
    return 0;
}

int runRenderBench(int zombies, int frames, bool overlay, const std::string& screenshot) {
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.vsync = false;
    o.sound = false;
    o.overlay = overlay;
    o.screenshotPath = screenshot;
    o.fixedFps = 60;
    o.frames = kWarmupFrames + frames;
    // The scene has to be open before the zombies are placed in it; when it fails to open, &&
    // skips the spawning and its error stands.
    o.openScene = [zombies](World& w, std::string& error) {
        return openScene(w, w.assetRoot() + "/" + kBenchScene, error) && spawnZombies(w, zombies, error);
    };
    std::vector<double> total, step, draw;
    int drawCalls = 0, meshes = 0;
    int64_t seen = 0;
    o.afterFrame = [&](World&, const FrameTiming& t) {
        // The increment comes first, so frames 1 to 30 are dropped and the 31st is the first
        // recorded. Draw calls and meshes are overwritten each time and end up describing the last
        // frame.
        if (++seen > kWarmupFrames) {
            total.push_back(t.total * 1000);
            step.push_back(t.step * 1000);
            draw.push_back(t.draw * 1000);
            drawCalls = t.drawCalls;
            meshes = t.meshes;
        }
        return true;
    };
    std::string error;
    WindowResult r = RunWindow(o, error);
    if (r != WindowResult::Closed) {
        std::fprintf(stderr, "horde play --bench: %s\n", error.c_str());
        return 2;
    }
    std::printf("render bench: %d zombies in view at 1280x720, %zu frames\n", zombies, total.size());
    // Here the frame rate comes from the mean, so long frames lower it, unlike in printFrames.
    std::printf("  frame  mean %.2f ms  median %.2f ms  p95 %.2f ms  (%.1f frames a second)\n", mean(total),
                percentile(total, 0.5), percentile(total, 0.95), mean(total) > 0 ? 1000.0 / mean(total) : 0.0);
    std::printf("  step   mean %.2f ms   draw mean %.2f ms   draw calls %d   meshes drawn %d\n", mean(step), mean(draw),
                drawCalls, meshes);
    return 0;
}
