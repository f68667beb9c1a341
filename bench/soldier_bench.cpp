// Soldiers thinking: N soldiers from the game's template playing the game's state graph in a
// yard of low walls, round a player who walks in circles (the CircleWalker of the horde
// benchmark) and has fired a shot that every soldier heard. One iteration is the soldiers' thinking pass of one frame at 60 frames a second:
// senses, state machines and steps, and their animation driver; the rest of the frame (agents,
// physics, animators) runs untimed between iterations.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/engine.h"
#include "platform/soldier_ai/soldier_system.h"

namespace horde {
namespace {

// A 120 m floor with a grid of low walls every 8 m, each a cover; the player circles the middle.
std::string yardScene() {
    std::ostringstream s;
    s << R"({"name": "SoldierYard", "objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [120, 1, 120]}, {"type": "NavMeshSurface", "layers": [0]}]},
      {"name": "GameController", "tag": "GameController", "components": [{"type": "CoverLookup"}, {"type": "AlertManagement", "alertRadius": 200}]},
      {"name": "Player", "tag": "Player", "layer": 9, "position": [12, 0, 0], "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
        {"type": "QorHealth", "Health": 1e9, "MaxHealth": 1e9}, {"type": "KitPlayerHealth"},
        {"type": "CircleWalker", "radius": 12}]})";
    for (int x = -48; x <= 48; x += 8)
        for (int z = -48; z <= 48; z += 8)
            s << R"(,{"name": "Wall", "tag": "Cover", "position": [)" << x + 4 << ", 0.6, " << z + 4
              << R"(], "rotation": [0, )" << ((x + z) % 16 == 0 ? 0 : 90)
              << R"(, 0], "components": [{"type": "BoxCollider", "size": [3, 1.2, 0.4]}]})";
    s << "]}";
    return s.str();
}

struct Yard {
    std::unique_ptr<World> world;
    std::string sceneFile;
    SoldierAISystem* soldiers = nullptr;

    explicit Yard(int n) {
        WorldOptions options;
        options.assetRoot = std::string(HORDE_SOURCE_DIR) + "/assets";
        world = std::make_unique<World>(options);
        sceneFile =
            (std::filesystem::temp_directory_path() / ("soldier_bench_" + std::to_string(getpid()) + ".json")).string();
        std::ofstream(sceneFile) << yardScene();
        std::string error;
        if (!world->loadSceneFileNow(sceneFile, &error)) {
            std::fprintf(stderr, "soldier bench: %s\n", error.c_str());
            std::abort();
        }
        GameObject* soldier = world->loadTemplate(options.assetRoot + "/templates/soldier.json");
        // Spread like sunflower seeds from 6 to 50 m out, so some see the player and some do not.
        for (int i = 0; i < n; ++i) {
            float angle = i * 2.39996323f, r = 6.0f + 44.0f * std::sqrt((i + 0.5f) / n);
            world->Instantiate(*soldier, {r * std::cos(angle), 0, r * std::sin(angle)},
                               Quaternion::Euler(0, angle * Mathf::Rad2Deg + 180, 0));
        }
        soldiers = world->system<SoldierAISystem>();
        step();
        // A shot that every soldier hears: the whole yard fights, none patrols.
        world->Find("/GameController")->SendMessage("RootAlertNearby", Vector3(12, 1, 0));
        for (int i = 0; i < 300; ++i) step();  // runs to cover, the first bursts
    }
    ~Yard() {
        world.reset();
        std::remove(sceneFile.c_str());
    }
    void step() { world->step(1.0 / 60.0); }
};

void BM_SoldiersThinking(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Yard yard(n);
    for (auto _ : state) {
        state.PauseTiming();
        yard.step();
        state.ResumeTiming();
        yard.soldiers->postUpdate();
    }
    state.counters["soldiers"] = static_cast<double>(yard.soldiers->soldiers().size());
}

// The whole frame with the soldiers in it, for scale.
void BM_SoldierYardFrame(benchmark::State& state) {
    Yard yard(static_cast<int>(state.range(0)));
    for (auto _ : state) yard.step();
}

}  // namespace

BENCHMARK(BM_SoldiersThinking)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(600)->UseRealTime();
BENCHMARK(BM_SoldierYardFrame)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(240)->UseRealTime();

}  // namespace horde
