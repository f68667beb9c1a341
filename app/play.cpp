// `horde play`: the game in a window. Where there is no display it plays the wave mode headless
// with the autoplay bot at the controls instead.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/recorder.h"
#include "app/runner.h"
#include "platform/ads.h"
#include "platform/ads/advert_overlay.h"
#include "platform/application.h"
#include "platform/engine/input_script.h"
#include "platform/engine/json_file.h"
#include "platform/engine/loggable_text.h"
#include "platform/web.h"
#include "platform/window.h"

using namespace horde;

static const char* kPlayHelp =
    R"(usage: horde play [--scene S] [--size WxH] [--fullscreen] [--no-sound] [--overlay] [--seed N]
                  [--autoplay [--minutes M]] [--record FILE] [--input FILE]
                  [--headless [--seconds S] [--trace FILE]]
                  [--frames N [--screenshot FILE.png]] [--fps F] [--bench N] [--bench-settings]

Plays the game in a window (F11 fullscreen, F1 developer overlay, Esc pause). Where there is
no display it plays headless with the autoplay bot at the controls (as --headless --autoplay).

  --scene       scene table index, scene name or document path (default 0)
  --size        window size in pixels (default 1280x720)
  --fullscreen  start fullscreen
  --no-sound    do not open the sound device
  --overlay     start with the developer overlay shown (F1)
  --seed        seed of the random generator (default 1)
  --autoplay    a bot plays: through the menus into the wave mode, turning towards the nearest
                zombie, shooting, reloading and keeping its distance; it prints a line per wave
                and a summary, and stops after --minutes M of game time (default 1)
  --record      write the session's input and frame times to FILE as an input script that
                `horde sim --input FILE` replays
  --input       play an input script (docs/sim.md) in the window, as `horde sim --input` does
                headless: its events at their times, its scene, seed, frame rate and recorded
                frame times unless the command line sets them; the devices still work too
  --headless    no window: play headless (also the fallback where there is no display);
                --seconds S sets its length without autoplay (default 8), --trace FILE writes
                its trace records (docs/sim.md)
  --frames      close after N frames
  --screenshot  write the last frame as a PNG (with --frames)
  --fps         play every frame as 1/F seconds of game time (reproducible pictures; headless
                runs always do, at 60 by default)
  --bench N     frame times with N zombies in view at 1280x720 (--frames sets the count)
  --bench-settings
                frame times of the scene at 1280x720 with the default settings, then in the
                same window with shadows off and the resolution scale at 0.5 (--frames sets
                the count of each)
)";

int runRenderBench(int zombies, int frames, bool overlay, const std::string& screenshot);
int runSettingsBench(const std::string& scene, int frames);

// Returns the exit status as well as printing, so that a caller can write `return bad(...)`. The
// message passes through oneLineText because it can contain text from the command line or from a
// file.
static int bad(const std::string& message) {
    std::fprintf(stderr, "horde play: %s\n", oneLineText(message).c_str());
    return 2;
}

// Accepts s only when strtod consumes all of it and the result is finite: "1e3" gives 1000, while
// "12x", "", "inf" and "nan" fail. `out` is overwritten even on failure, so read it only after a
// true result. s must not be null.
static bool number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out);
}

namespace {

// SIGINT and SIGTERM end the session like the window's close button: after the current frame,
// with the summary printed and the recording written.
volatile std::sig_atomic_t stopSignal = 0;
// Does nothing but store the number, since little else is allowed inside a signal handler. The
// afterFrame hooks poll stopSignal once the frame is complete.
extern "C" void onStopSignal(int signal) { stopSignal = signal; }
// The handler stays installed after the first signal, so a second Ctrl-C only stores the number
// again and does not cut short the writing of the recording.
void catchStopSignals() {
    struct sigaction a {};
    a.sa_handler = onStopSignal;
    sigemptyset(&a.sa_mask);
    sigaction(SIGINT, &a, nullptr);
    sigaction(SIGTERM, &a, nullptr);
}

// What the windowed and the headless run share. The frame hooks hold references to it, so it has
// to outlive the run; runPlay keeps it on its stack for that reason.
struct Session {
    bool autoplay = false;
    double minutes = 1;
    std::string recordPath;
    std::string tracePath;
    std::unique_ptr<InputRecorder> recorder;
    AutoplayBot bot;
    SessionReport report;

    /// Ends the session: the summary, and the recording written out.
    int finish() {
        // The summary comes first, so it is still printed when writing the recording fails and the
        // exit status becomes 2.
        if (autoplay) report.summary();
        if (recorder) {
            std::string error;
            if (!recorder->write(recordPath, error)) return bad(error);
            std::fprintf(stderr, "horde play: recorded %zu input events to %s\n", recorder->eventCount(),
                         recordPath.c_str());
        }
        return 0;
    }
};

using Clock = std::chrono::steady_clock;

// Plays without a window at a fixed step of 1/fps, as fast as the machine manages. `opt` is a copy
// because the length and the hooks are changed here; the hooks refer to locals of this function,
// which stay alive until runHeadless returns.
int playHeadless(RunOptions opt, Session& s) {
    std::ofstream traceStream;
    std::ostream* trace = nullptr;
    if (!s.tracePath.empty()) {
        // Opened before the run, so that an unwritable path fails at once and not after minutes of
        // play.
        traceStream.open(s.tracePath, std::ios::binary);
        if (!traceStream) return bad(s.tracePath + ": cannot write the trace");
        trace = &traceStream;
    }
    const double dt = 1.0 / opt.fps;
    if (s.autoplay) {
        // With the bot playing, the length is a frame count in place of seconds: 1 minute at 60
        // frames a second is 1 * 60 * 60 = 3600 frames. The option limits of 10000 minutes and
        // 10000 frames a second allow 6e9 frames, which is why the count has 64 bits.
        opt.seconds.reset();
        opt.frames = static_cast<int64_t>(std::llround(s.minutes * 60 * opt.fps));
        opt.echoLog = false;  // the report prints the warnings and errors
    }
    if (!s.recordPath.empty()) s.recorder = std::make_unique<InputRecorder>(opt.scene, opt.seed, opt.fps);
    bool attached = false;
    auto last = Clock::now();
    opt.beforeFrame = [&](World& w) {
        // The order matters. Attaching first takes the input state before the bot's first action
        // and installs the click observer, so that action is recorded as a change; capturing last
        // picks up what the bot set for this very frame.
        if (s.recorder && !attached) s.recorder->attach(w), attached = true;
        if (s.autoplay) s.bot.act(w);
        if (s.recorder) s.recorder->capture(w);
    };
    opt.afterFrame = [&](World& w) {
        auto now = Clock::now();
        // The recorder gets the simulated step, which a replay has to repeat, while the report
        // gets the wall-clock time since the previous frame, from which it works out the frame
        // rate.
        if (s.recorder) s.recorder->frameDone(dt);
        if (s.autoplay) s.report.frame(w, std::chrono::duration<double>(now - last).count());
        last = now;
        return stopSignal == 0;
    };
    std::string error;
    InputScript none;
    if (runHeadless(opt, none, trace, error) != 0) return bad(error);
    return s.finish();
}

}  // namespace

// Reads the options, then chooses one way to run: headless, one of the benchmarks, or the window
// with a headless fallback. Whether a display exists is known only after RunWindow has tried, so
// options that matter to both ways, such as the seed and the rate, are stored in both option sets
// while parsing.
int runPlay(int argc, char** argv) {
    RunOptions headless;
    headless.echoLog = headless.collapseEcho = true;
    headless.seconds = 8.0;
    WindowOptions window;
    window.world.echoLog = window.world.collapseEcho = true;
    bool forceHeadless = false, secondsGiven = false, minutesGiven = false, sceneGiven = false;
    std::string inputPath;
    // Below zero means that --bench was not given, since a count of 0 is a valid request.
    int benchZombies = -1;
    bool benchSettings = false;
    Session s;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        // The argument after the option, or null at the end of the line. Conditions call needs()
        // first, so that its false result keeps a null v away from number() and sscanf.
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
            sceneGiven = true;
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
            if (!needs("a count") || !number(v, d) || d < 1 || d != std::floor(d))
                return bad("--frames needs a whole number >= 1");
            window.frames = static_cast<int64_t>(d);
            ++i;
        } else if (a == "--screenshot") {
            if (!needs("a file")) return 2;
            window.screenshotPath = argv[++i];
        } else if (a == "--fps") {
            if (!needs("a rate") || !number(v, d) || d <= 0 || d > 10000) return bad("--fps needs a number above 0");
            // Also marks the window's rate as set: further down, a fixedFps above 0 keeps an input
            // script from replacing it.
            window.fixedFps = headless.fps = d;
            ++i;
        } else if (a == "--seed") {
            if (!needs("a number") || !number(v, d) || d < 0 || d != std::floor(d))
                return bad("--seed needs a whole number");
            headless.seed = window.world.seed = static_cast<uint64_t>(d);
            headless.seedGiven = true;
            ++i;
        } else if (a == "--seconds") {
            if (!needs("a duration") || !number(v, d) || d < 0) return bad("--seconds needs a number >= 0");
            headless.seconds = d;
            secondsGiven = true;
            ++i;
        } else if (a == "--minutes") {
            if (!needs("a duration") || !number(v, d) || d < 0 || d > 10000)
                return bad("--minutes needs a number >= 0");
            s.minutes = d;
            minutesGiven = true;
            ++i;
        } else if (a == "--autoplay") {
            s.autoplay = true;
        } else if (a == "--record") {
            if (!needs("a file")) return 2;
            s.recordPath = argv[++i];
        } else if (a == "--input") {
            if (!needs("a file")) return 2;
            inputPath = argv[++i];
        } else if (a == "--trace") {
            if (!needs("a file")) return 2;
            s.tracePath = argv[++i];
        } else if (a == "--bench") {
            if (!needs("a zombie count") || !number(v, d) || d < 0 || d > 100000 || d != std::floor(d))
                return bad("--bench needs a zombie count, 0 to 100000");
            benchZombies = static_cast<int>(d);
            ++i;
        } else if (a == "--bench-settings") {
            benchSettings = true;
        } else if (a == "--headless") {
            forceHeadless = true;
        } else {
            return bad("unknown option '" + a + "' (see horde play --help)");
        }
    }
    // Checked after the loop, so the order of the options does not matter. A --bench run is exempt
    // because it has a frame count of its own.
    if (!window.screenshotPath.empty() && !window.frames && benchZombies < 0)
        return bad("--screenshot needs --frames N");
    catchStopSignals();
    // An explicit --minutes wins over --seconds. For example, --seconds 90 alone gives 1.5
    // minutes, which playHeadless turns into 5400 frames at 60 a second.
    if (secondsGiven && !minutesGiven) s.minutes = *headless.seconds / 60;  // bounds autoplay too
    if (forceHeadless && !inputPath.empty()) return bad("--input plays in the window; headless, use horde sim --input");
    if (forceHeadless) return playHeadless(headless, s);
    // Past this point tracePath is empty, so the headless fallback at the end never writes a
    // trace.
    if (!s.tracePath.empty()) return bad("--trace needs --headless (windowed play is not deterministic)");
    // Takes precedence over --bench when both are given. Either one measures 300 frames unless
    // --frames says otherwise.
    if (benchSettings) return runSettingsBench(headless.scene, window.frames ? static_cast<int>(*window.frames) : 300);
    if (benchZombies >= 0)
        return runRenderBench(benchZombies, window.frames ? static_cast<int>(*window.frames) : 300, window.overlay,
                              window.screenshotPath);

    // Declared out here because the frame hooks below read it by reference during the whole window
    // session; without --input it stays empty and they find no events in it.
    InputScript script;
    if (!inputPath.empty()) {
        std::string text, error;
        if (!readTextFile(inputPath, text, error) || !parseInputScript(text, script, error))
            return bad(inputPath + ": " + error);
        // The script fills in only what the command line left open. This has to happen before the
        // scene is copied into openScene and before the recorder takes its scene, seed and rate.
        if (script.scene && !sceneGiven) headless.scene = *script.scene;
        if (script.seed && !headless.seedGiven) window.world.seed = *script.seed;
        if (script.fps && window.fixedFps <= 0) window.fixedFps = *script.fps;
        // Recorded frame times without any rate still need a fixed one. The script's own rate was
        // applied just above, so 60 is the last resort.
        if (!script.frameTimes.empty() && window.fixedFps <= 0) window.fixedFps = 60;
    }
    window.openScene = [scene = headless.scene](World& w, std::string& error) { return openScene(w, scene, error); };
    if (window.frames) window.vsync = false;
    if (!s.recordPath.empty())
        s.recorder = std::make_unique<InputRecorder>(headless.scene, window.world.seed,
                                                     window.fixedFps > 0 ? window.fixedFps : 60);
    // Frame durations on a grid of 1/65536 s add up exactly, in the window as in the replay.
    if (s.recorder) window.adjustFrameTime = [](double dt) { return std::max(1.0, std::round(dt * 65536)) / 65536; };
    bool attached = false;
    double lastEnd = 0;  // unscaled time at the end of the previous frame
    size_t nextEvent = 0, nextFrame = 0;
    // Replaces the rounding installed for --record when both options are given, so recorded
    // durations are used unrounded. Each call consumes one entry, and after the last one the
    // frame's own dt passes through.
    if (!script.frameTimes.empty())  // a recording plays at its own frame times
        window.adjustFrameTime = [&](double dt) {
            return nextFrame < script.frameTimes.size() ? script.frameTimes[nextFrame++] : dt;
        };
    window.beforeFrame = [&](World& w) {
        // Applies every event that is due, and stops at the first later one, so it relies on the
        // events being in time order. The 1e-9 absorbs the rounding error of summed frame times:
        // an event at 0.05 still fires when three frames of 1/60 s add up to slightly less.
        // Unscaled time keeps events coming while the game is paused.
        while (nextEvent < script.events.size() && script.events[nextEvent].t <= w.time().unscaledTime + 1e-9)
            applyInputEvent(w, script.events[nextEvent++]);
        if (s.recorder && !attached) s.recorder->attach(w), attached = true;
        // The bot acts after the script's events, so where both set the same input the bot's value
        // stands; the capture comes last and records the combined result.
        if (s.autoplay) s.bot.act(w);
        if (s.recorder) s.recorder->capture(w);
    };
    window.afterFrame = [&](World& w, const FrameTiming& timing) {
        const double end = w.time().unscaledTime;
        // Records how far the world's unscaled clock moved, not timing.total, because the replay
        // must advance by the same amounts. It comes before the stop checks so that the last
        // frame's pending events still reach the recording.
        if (s.recorder) s.recorder->frameDone(end - lastEnd);
        lastEnd = end;
        if (stopSignal) return false;
        // Without the bot there is no time limit, and --minutes has no effect on a windowed
        // session.
        if (!s.autoplay) return true;
        s.report.frame(w, timing.total);
        // With 1 minute, the session stops after the first frame that ends at 60 s or later.
        return end < s.minutes * 60;
    };
    std::string error;
    // The windowed game fetches from the network and shows adverts full screen until closed;
    // headless runs do neither, and nor does a session recorded or played from a script (its
    // replay is headless, so the answers and the screens must be the same).
    const bool asHeadless = !s.recordPath.empty() || !inputPath.empty();
    if (!asHeadless) Web::setDefaultTransport(makeNetworkTransport);
    if (!asHeadless) Advertisements::Instance()->setPresenter(presentAdvertOverlay);
    Application::setOpener(Application::openWithSystem);  // addresses go to the desktop's opener
    WindowResult result = RunWindow(window, error);
    // These hooks are set process-wide and would outlast the window, so they are taken back before
    // anything else runs, the headless fallback included.
    Web::setDefaultTransport({});
    Application::setOpener({});
    Advertisements::Instance()->setPresenter({});
    switch (result) {
    case WindowResult::Closed: return s.finish();
    case WindowResult::Failed: return bad(error);
    case WindowResult::NoDisplay:
        std::fprintf(stderr,
                     "horde play: %s; playing headless instead, with the bot at the controls (horde play --help)\n",
                     oneLineText(error).c_str());
        // Refused before the fallback starts, since a headless run would play to its end without
        // producing the picture.
        if (!window.screenshotPath.empty()) return bad("no screenshot without a display");
        s.autoplay = true;
        // This recorder was built with the window's settings. playHeadless creates a new one from
        // the headless scene, seed and rate when a recording was asked for.
        s.recorder.reset();
        return playHeadless(headless, s);
    }
    return 0;
}
