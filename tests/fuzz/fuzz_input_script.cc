// libFuzzer target: any bytes as an input script. Parsing must give a script or one clear
// error; a script that parses is played against a small scene.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/engine/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    horde::InputScript script;
    std::string error;
    if (!horde::parseInputScript(text, script, error)) {
        if (error.empty() || error[0] != '/' || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    horde::WorldOptions options;
    options.assetRoot = HORDE_SOURCE_DIR "/tests/engine/data/sim";
    horde::World world(options);
    if (!world.loadSceneNow(0)) __builtin_trap();
    size_t next = 0;
    for (int frame = 1; frame <= 8 && next < script.events.size(); ++frame) {
        double now = frame * 0.25;
        world.step(0.25, [&] {
            while (next < script.events.size() && script.events[next].t <= now)
                horde::applyInputEvent(world, script.events[next++]);
        });
    }
    return 0;
}
