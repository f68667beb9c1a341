// libFuzzer target: any bytes as a controller document and as a rig document. Each parse
// gives a document or one clear error; a controller that parses is played for a few frames on
// the default rig with its parameters and speed stirred (to extremes too), and a rig that
// parses is built and posed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/animation.h"
#include "platform/animation/controller.h"
#include "platform/animation/rig_document.h"

namespace {
void checkError(const std::string& error) {
    if (error.rfind("fuzz.json: ", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto controller = horde::ParseAnimatorController(text, "fuzz.json", error);
    if (!controller) checkError(error);
    error.clear();
    auto rig = horde::ParseRigDocument(text, "fuzz.json", error);
    if (!rig) checkError(error);
    if (!controller && !rig) return 0;

    horde::WorldOptions options;
    options.assetRoot = HORDE_SOURCE_DIR "/assets";
    horde::World world(options);
    horde::GameObject* o = world.CreateGameObject("Fuzzed");
    o->AddComponent<horde::HumanoidRig>();
    auto* a = o->AddComponent<horde::Animator>();
    if (controller) a->setRuntimeController(controller);
    for (int frame = 0; frame < 6; ++frame) {
        if (controller)
            for (const auto& p : controller->parameters) {
                a->SetTrigger(p.hash);
                a->SetBool(p.hash, frame % 2 == 0);
                a->SetInteger(p.hash, frame);
                a->SetFloat(p.hash, frame == 3 ? 3.4e38f : frame == 4 ? -3.4e38f : static_cast<float>(frame) - 2.5f);
                if (frame == 5) a->SetInteger(p.hash, 2147483647);
            }
        a->speed = frame == 2 ? 3.4e38f : frame == 3 ? -1e30f : 1.0f;  // extremes a scene may set
        world.step(0.2);
    }
    return 0;
}
