#include "platform/application.h"

namespace horde {

namespace {

/// Holds the run's settings beside the world, so that every run (every sim, every test) starts
/// at the defaults and scene changes keep them.
class RunSettingsSystem final : public System {
public:
    RunSettings values;
    void dump(Value& out) const override {
        Value s = Value::object();
        s.set("mouseSensitivity", values.mouseSensitivity);
        s.set("invertY", values.invertY);
        s.set("masterVolume", values.masterVolume);
        s.set("fullscreen", values.fullscreen);
        s.set("resolutionScale", values.resolutionScale);
        s.set("shadows", values.shadows);
        out.set("settings", std::move(s));
    }
};

HORDE_SYSTEM(RunSettingsSystem);

}  // namespace

RunSettings& Application::settings() {
    if (auto* s = World::current().system<RunSettingsSystem>()) return s->values;
    static RunSettingsSystem detached;  // a world made before the system registered
    return detached.values;
}

}  // namespace horde
