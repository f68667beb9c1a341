// Test fixture that speaks the game's language: build a world from a small scene document or a
// scene of the table, simulate seconds at a frame rate, and read back the recorded trace.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/json_file.h"

namespace horde::test {

class SceneFixture {
public:
    /// A world over the game's assets/, or over another asset folder (one with a build.json).
    explicit SceneFixture(uint64_t seed = 1, const std::string& assetRoot = "");
    ~SceneFixture();
    World& world() { return *world_; }

    /// Loads a scene from document text (written to this fixture's temporary folder, so that
    /// templates written there with writeFile resolve, and then those under assets/); false with
    /// the error in lastError().
    bool loadSceneText(const std::string& json);
    /// Writes a file into the fixture's temporary folder (e.g. "templates/box.json"); returns
    /// its full path.
    std::string writeFile(const std::string& relativePath, const std::string& text);
    bool loadScene(int index);
    const std::string& lastError() const { return error_; }

    /// Plays frames of 1/fps seconds until `seconds` of unscaled time have passed.
    void simulate(double seconds, double fps = 60.0);
    void frames(int count, double fps = 60.0);

    /// Trace records of one kind (all when kind is empty), parsed.
    std::vector<Value> records(const std::string& kind = "") const;
    std::string traceText() const { return trace_.str(); }
    /// Texts of log lines at a level.
    std::vector<std::string> logs(LogLevel level) const;
    bool logged(const std::string& text) const;
    GameObject* find(const std::string& path) const { return world_->Find(path); }

    /// Input as `horde sim` applies it: a key or button held or released, an axis, the pointer.
    void key(const std::string& name, bool down);
    void axis(const std::string& name, float value);

private:
    std::ostringstream trace_;
    std::unique_ptr<World> world_;
    std::string error_;
    std::string tempDir_;
};

}  // namespace horde::test
