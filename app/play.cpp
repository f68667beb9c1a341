// `horde play`: the game in a window. Where there is no display it says so and plays the scene
// headless instead.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/runner.h"
#include "platform/web.h"
#include "platform/window.h"

using namespace horde;

static const char* kPlayHelp = R"(usage: horde play [--scene S] [--size WxH] [--fullscreen] [--no-sound] [--overlay] [--seed N]
                  [--frames N [--screenshot FILE.png]] [--fps F] [--headless [--seconds S]]
                  [--bench N]

Plays the game in a window (F11 fullscreen, F1 developer overlay, Esc pause).

  --scene       scene table index, scene name or document path (default 0)
  --size        window size in pixels (default 1280x720)
  --fullscreen  start fullscreen
  --no-sound    do not open the sound device
  --overlay     start with the developer overlay shown (F1)
  --frames      close after N frames
  --screenshot  write the last frame as a PNG (with --frames)
  --fps         play every frame as 1/F seconds of game time (reproducible pictures)
  --seed        seed of the random generator (default 1)
  --bench N     frame times with N zombies in view at 1280x720 (--frames sets the count)
  --headless    no window: play the scene headless and print its log (also the fallback
                where there is no display); --seconds S sets its length (default 8)
)";

int runRenderBench(int zombies, int frames, bool overlay, const std::string& screenshot);

static int bad(const std::string& message) {
    std::fprintf(stderr, "horde play: %s\n", message.c_str());
    return 2;
}

static bool number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out);
}

static int playHeadless(const RunOptions& opt) {
    std::string error;
    InputScript none;
    if (runHeadless(opt, none, nullptr, error) != 0) return bad(error);
    return 0;
}

int runPlay(int argc, char** argv) {
    RunOptions headless;
    headless.echoLog = true;
    headless.seconds = 8.0;
    WindowOptions window;
    window.world.echoLog = true;
    bool forceHeadless = false;
    int benchZombies = -1;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        double d = 0;
        auto needs = [&](const char* what) {
            if (!v) bad(a + " needs " + what);
            return v != nullptr;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kPlayHelp, stdout);
            return 0;
        } else if (a == "--scene") {
            if (!needs("a scene")) return 2;
            headless.scene = argv[++i];
        } else if (a == "--size") {
            int w = 0, h = 0;
            if (!needs("WxH") || std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
                return bad("--size needs WxH, for example 1280x720");
            window.width = w;
            window.height = h;
            ++i;
        } else if (a == "--fullscreen") {
            window.fullscreen = true;
        } else if (a == "--overlay") {
            window.overlay = true;
        } else if (a == "--no-sound") {
            window.sound = false;
        } else if (a == "--frames") {
            if (!needs("a count") || !number(v, d) || d < 1 || d != std::floor(d)) return bad("--frames needs a whole number >= 1");
            window.frames = static_cast<int64_t>(d);
            ++i;
        } else if (a == "--screenshot") {
            if (!needs("a file")) return 2;
            window.screenshotPath = argv[++i];
        } else if (a == "--fps") {
            if (!needs("a rate") || !number(v, d) || d <= 0 || d > 10000) return bad("--fps needs a number above 0");
            window.fixedFps = d;
            ++i;
        } else if (a == "--seed") {
            if (!needs("a number") || !number(v, d) || d < 0 || d != std::floor(d)) return bad("--seed needs a whole number");
            headless.seed = window.world.seed = static_cast<uint64_t>(d);
            headless.seedGiven = true;
            ++i;
        } else if (a == "--seconds") {
            if (!needs("a duration") || !number(v, d) || d < 0) return bad("--seconds needs a number >= 0");
            headless.seconds = d;
            ++i;
        } else if (a == "--bench") {
            if (!needs("a zombie count") || !number(v, d) || d < 0 || d > 100000 || d != std::floor(d))
                return bad("--bench needs a zombie count, 0 to 100000");
            benchZombies = static_cast<int>(d);
            ++i;
        } else if (a == "--headless") {
            forceHeadless = true;
        } else {
            return bad("unknown option '" + a + "' (see horde play --help)");
        }
    }
    if (!window.screenshotPath.empty() && !window.frames && benchZombies < 0) return bad("--screenshot needs --frames N");
    if (forceHeadless) return playHeadless(headless);
    if (benchZombies >= 0) return runRenderBench(benchZombies, window.frames ? static_cast<int>(*window.frames) : 300, window.overlay,
                                                 window.screenshotPath);

    window.openScene = [scene = headless.scene](World& w, std::string& error) { return openScene(w, scene, error); };
    if (window.frames) window.vsync = false;
    std::string error;
    // The windowed game fetches from the network; headless runs never do.
    Web::setDefaultTransport(makeNetworkTransport);
    WindowResult result = RunWindow(window, error);
    Web::setDefaultTransport({});
    switch (result) {
        case WindowResult::Closed: return 0;
        case WindowResult::Failed: return bad(error);
        case WindowResult::NoDisplay:
            std::fprintf(stderr, "horde play: %s; playing headless instead (horde play --help)\n", error.c_str());
            if (!window.screenshotPath.empty()) return bad("no screenshot without a display");
            return playHeadless(headless);
    }
    return 0;
}
