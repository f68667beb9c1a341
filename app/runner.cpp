/*
 * Turns a scene argument into a load call and plays a world frame by frame without a window.
 * runHeadless builds the world, opens the scene through openScene, then steps it, applying due
 * input events within each step and writing due dumps after it. Values from the input script fill
 * in for seed, scene and frame rate when the options did not set them explicitly. Failures come
 * back through the `error` string.
 */
#include "app/runner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/web.h"

namespace horde {

bool openScene(World& world, const std::string& scene, std::string& error) {
    bool digits = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    // Nine or more digits are not converted, which keeps std::stoi within int; such a string is
    // tried as a name instead.
    if (digits && scene.size() < 9) {
        int index = std::stoi(scene);
        if (index >= static_cast<int>(world.sceneTable().size())) {
            error = "scene index " + scene + " is not in the scene table (" +
                    std::to_string(world.sceneTable().size()) + " scenes)";
            return false;
        }
        return world.loadSceneNow(index, &error);
    }
    int byName = world.sceneIndexByName(scene);
    if (byName >= 0) return world.loadSceneNow(byName, &error);
    // Without a slash or ".json" the text cannot be meant as a path, so the error speaks of the
    // scene table rather than a file.
    if (scene.find('/') == std::string::npos && scene.find(".json") == std::string::npos) {
        error = "no scene named '" + scene + "' in the scene table";
        return false;
    }
    return world.loadSceneFileNow(scene, &error);
}

int runHeadless(const RunOptions& options, const InputScript& script, std::ostream* trace, std::string& error) {
    WorldOptions wo;
    wo.assetRoot = options.assetRoot;
    wo.seed = options.seedGiven || !script.seed ? options.seed : *script.seed;
    wo.echoLog = options.echoLog;
    wo.collapseEcho = options.collapseEcho;
    std::shared_ptr<FolderWeb> web;  // the folder is read once; the world's transport answers from it
    if (!options.webFolder.empty()) {
        web = std::make_shared<FolderWeb>();
        if (!web->open(options.webFolder, error)) return 2;
        // Must be set before the world is constructed, which is when the world picks up its
        // transport. Each transport is a copy of the folder already read.
        Web::setDefaultTransport([web] { return std::make_unique<FolderWeb>(*web); });
    }
    World world(wo);
    if (web) Web::setDefaultTransport({});  // this world has it; later ones start offline again
    world.input().screenSize = options.screen;
    world.input().mousePosition = options.screen * 0.5f;
    world.setTrace(trace);
    std::string scene = options.scene;
    if (script.scene && !options.sceneGiven) scene = *script.scene;
    if (!openScene(world, scene, error)) return 2;

    double fps = script.fps && !options.fpsGiven ? *script.fps : options.fps;
    double dt = 1.0 / fps;
    int64_t frames;
    // An explicit frame count wins, then seconds, then the script's own frame times, then 10
    // seconds. The small addition makes up for rounding: 0.29 s at 100 fps multiplies to
    // 28.999999999999996 and would otherwise lose its 29th frame.
    if (options.frames) frames = *options.frames;
    else if (options.seconds) frames = static_cast<int64_t>(std::floor(*options.seconds * fps + 1e-6));
    else if (!script.frameTimes.empty()) frames = static_cast<int64_t>(script.frameTimes.size());
    else frames = static_cast<int64_t>(std::floor(10.0 * fps + 1e-6));

    std::vector<double> dumps = options.dumpAt;
    std::sort(dumps.begin(), dumps.end());
    size_t nextDump = 0;
    auto dumpsDue = [&](double real) {
        // Several times due in the same frame give a record each. The tolerance absorbs the error
        // of summing frame durations.
        while (nextDump < dumps.size() && dumps[nextDump] <= real + 1e-9) {
            ++nextDump;
            if (!trace) continue;
            Value d = world.dump();
            world.trace("dump", Value::Object(d.asObject()));
        }
    };
    dumpsDue(0);  // a dump at 0 shows the scene as it loaded

    size_t nextEvent = 0;
    double real = 0;
    double limit = options.seconds ? *options.seconds : -1;
    for (int64_t f = 0; f < frames; ++f) {
        double frameDt = static_cast<size_t>(f) < script.frameTimes.size() ? script.frameTimes[f] : dt;
        // With scripted frame times the count derived from fps does not mark the end: for 1 second
        // and frames of 0.4 s, the third would end at 1.2, so two are played.
        if (limit >= 0 && real + frameDt > limit + 1e-9 && !script.frameTimes.empty()) break;
        double frameTime = real + frameDt;
        world.step(frameDt, [&] {
            // Events are due up to this frame's end: at 60 fps one at 0.01 s lands in the first
            // frame, before beforeFrame runs.
            while (nextEvent < script.events.size() && script.events[nextEvent].t <= frameTime + 1e-9)
                applyInputEvent(world, script.events[nextEvent++]);
            if (options.beforeFrame) options.beforeFrame(world);
        });
        real = frameTime;
        dumpsDue(real);
        if (trace && !*trace) break;  // reported below: a full disk ends the run
        if (options.afterFrame && !options.afterFrame(world)) break;
        if (world.quitRequested()) break;  // the game quit (a Quit button)
    }
    if (trace) {
        // Flushing first makes a failed write of buffered records show in the stream's state.
        trace->flush();
        if (!*trace) {
            error = "the trace could not be written (disk full?)";
            return 2;
        }
    }
    return 0;
}

}  // namespace horde
