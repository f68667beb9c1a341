/*
 * Runs a World inside the test process and reads back what it did. The world writes its trace into
 * a stream the fixture owns, and records() parses that text afresh on every call. Files written by
 * a test share one temporary folder, made on first use and removed with the fixture.
 */
#include "support/scene_fixture.h"

#include "platform/engine/input_script.h"

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace horde::test {

SceneFixture::SceneFixture(uint64_t seed, const std::string& assetRoot) {
    WorldOptions options;
    options.assetRoot = assetRoot.empty() ? std::string(HORDE_SOURCE_DIR) + "/assets" : assetRoot;
    options.seed = seed;
    world_ = std::make_unique<World>(options);
    world_->setTrace(&trace_);
}

SceneFixture::~SceneFixture() {
    // The world holds a pointer to `trace_`, so it is destroyed before the members go, and before
    // its scene's folder is deleted. The error code keeps a failed removal from throwing out of
    // the destructor.
    world_.reset();
    std::error_code ec;
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

std::string SceneFixture::writeFile(const std::string& relativePath, const std::string& text) {
    namespace fs = std::filesystem;
    if (tempDir_.empty()) {
        // The fixture's address tells apart fixtures alive at once in one process; the process id
        // does so between processes.
        tempDir_ = (fs::temp_directory_path() / ("horde_test_" + std::to_string(getpid()) + "_" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this))))
                       .string();
    }
    fs::path file = fs::path(tempDir_) / relativePath;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
}

bool SceneFixture::loadSceneText(const std::string& json) {
    return world_->loadSceneFileNow(writeFile("scene.json", json), &error_);
}

bool SceneFixture::loadScene(int index) { return world_->loadSceneNow(index, &error_); }

void SceneFixture::simulate(double seconds, double fps) {
    // Adding 0.5 rounds to the nearest step: 0.29 s at 100 fps multiplies to just under 29 and
    // would otherwise be cut to 28.
    int64_t n = static_cast<int64_t>(seconds * fps + 0.5);
    for (int64_t i = 0; i < n; ++i) world_->step(1.0 / fps);
}

void SceneFixture::frames(int count, double fps) {
    for (int i = 0; i < count; ++i) world_->step(1.0 / fps);
}

std::vector<Value> SceneFixture::records(const std::string& kind) const {
    std::vector<Value> out;
    std::istringstream in(trace_.str());
    std::string line, err;
    while (std::getline(in, line)) {
        Value v;
        // Lines that are not valid JSON are skipped, and an empty `kind` returns every record.
        if (!parseJson(line, v, err)) continue;
        const Value* k = v.find("kind");
        if (kind.empty() || (k && k->asString() == kind)) out.push_back(std::move(v));
    }
    return out;
}

std::vector<std::string> SceneFixture::logs(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : world_->logLines())
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool SceneFixture::logged(const std::string& text) const {
    for (auto& l : world_->logLines())
        if (l.text == text) return true;
    return false;
}

void SceneFixture::key(const std::string& name, bool down) {
    InputEvent e{InputEvent::Kind::Key};
    e.name = name;
    e.down = down;
    applyInputEvent(world(), e);
}

void SceneFixture::axis(const std::string& name, float value) {
    InputEvent e{InputEvent::Kind::Axis};
    e.name = name;
    e.number = value;
    applyInputEvent(world(), e);
}

}  // namespace horde::test
