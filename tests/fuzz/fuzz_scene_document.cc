// libFuzzer target: any bytes as a scene document. Loading must give a scene or one clear
// error, never a crash, a leak or undefined behaviour; a scene that loads plays a few frames.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    horde::WorldOptions options;
    options.assetRoot = HORDE_SOURCE_DIR "/assets";
    horde::World world(options);
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Templates named by the document resolve next to it (the test scenes' folder) first.
    if (world.loadSceneTextNow(text, HORDE_SOURCE_DIR "/tests/engine/data/sim/fuzzed.json", &error))
        for (int i = 0; i < 3; ++i) world.step(1.0 / 30);
    else if (error.empty() || error.find('\n') != std::string::npos)
        __builtin_trap();  // the contract: one line naming the place
    return 0;
}
