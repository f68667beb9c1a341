// The horde: N zombies from the game's templates, every sense on, chasing a player who walks in
// circles through a walled arena and makes a noise every few seconds. One iteration is one
// whole frame of the world at 60 frames a second (updates, routines, navigation, animation,
// physics, UI, audio).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "game/zombies/Zombie_CS.h"
#include "platform/engine.h"
#include "platform/engine/huge_pages.h"
#include "platform/engine/object_pool.h"
#include "platform/rendering.h"

namespace horde {

/// Walks its object round a circle of `radius` m at `speed` m/s, and presses `noiseKey` for
/// one frame every `noiseEvery` s.
class CircleWalker : public Component {
    HORDE_COMPONENT(CircleWalker)
public:
    float radius = 20;
    float speed = 1.5f;
    std::string noiseKey = "N";
    float noiseEvery = 2;

    void Update() override {
        float angle = Time::time() * speed / radius;
        transform().setPosition({radius * std::cos(angle), 0, radius * std::sin(angle)});
        auto& in = World::current().input();
        int64_t frame = Time::frameCount();
        bool press = std::fmod(Time::time(), noiseEvery) < Time::deltaTime();
        in.setHeld(noiseKey, press, frame);
    }
};

HORDE_REGISTER(CircleWalker, Component) {
    t.field("radius", &CircleWalker::radius);
    t.field("speed", &CircleWalker::speed);
    t.field("noiseKey", &CircleWalker::noiseKey);
    t.field("noiseEvery", &CircleWalker::noiseEvery);
}

namespace {

std::string wall(float x, float z, float yaw, float length) {
    std::ostringstream s;
    s << R"(,{"name": "Wall", "position": [)" << x << ", 1.5, " << z << R"(], "rotation": [0, )" << yaw
      << R"(, 0], "components": [{"type": "BoxCollider", "size": [)" << length << ", 3, 0.5]}]}";
    return s.str();
}

// A 200 m square floor; an inner ring of walls at 12 m and an outer one at 32 m, both with
// gaps, so the player's 20 m circle runs between walls and the horde must go round them.
std::string arenaScene() {
    std::ostringstream s;
    s << R"({"name": "HordeArena", "objects": [
      {"name": "GameManager", "components": [{"type": "ZombieWaveManager", "currentZombiesToSpawn": 0}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [200, 1, 200]}, {"type": "NavMeshSurface", "layers": [0]}]},
      {"name": "Player", "tag": "Player", "layer": 9, "position": [20, 0, 0], "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
        {"type": "MakeNoise", "NoiseKey": "N"}, {"type": "QorHealth", "Health": 1e9, "MaxHealth": 1e9},
        {"type": "CircleWalker"}]})";
    for (int i = 0; i < 8; ++i) {
        float a = (i + 0.5f) * 45.0f;
        float r1 = 12, r2 = 32;
        float rad = a * Mathf::Deg2Rad;
        s << wall(r1 * std::sin(rad), r1 * std::cos(rad), a + 90, 6);
        s << wall(r2 * std::sin(rad + 0.39f), r2 * std::cos(rad + 0.39f), a + 90 + 22.5f, 16);
    }
    s << "]}";
    return s.str();
}

// As the game does (app/main.cpp), before the benchmarks fill the heap.
const bool kHugePages = (preferHugePages(), true);

struct Horde {
    std::unique_ptr<World> world;
    std::string sceneFile;

    explicit Horde(int n) {
        WorldOptions options;
        options.assetRoot = std::string(HORDE_SOURCE_DIR) + "/assets";
        world = std::make_unique<World>(options);
        sceneFile =
            (std::filesystem::temp_directory_path() / ("horde_bench_" + std::to_string(getpid()) + ".json")).string();
        std::ofstream(sceneFile) << arenaScene();
        std::string error;
        if (!world->loadSceneFileNow(sceneFile, &error)) {
            std::fprintf(stderr, "horde bench: %s\n", error.c_str());
            std::abort();
        }
        // As in the game's window while its overlay shows no debug lines.
        RenderingSystem::of().keepDebugLines(false);
        GameObject* walker = world->loadTemplate(options.assetRoot + "/templates/zombie_walker.json");
        GameObject* runner = world->loadTemplate(options.assetRoot + "/templates/zombie_runner.json");
        // Spread like sunflower seeds from 36 to 95 m out, outside the walls.
        for (int i = 0; i < n; ++i) {
            float angle = i * 2.39996323f, r = 36.0f + 59.0f * std::sqrt((i + 0.5f) / n);
            world->Instantiate(i % 4 == 0 ? *runner : *walker, {r * std::cos(angle), 0, r * std::sin(angle)},
                               Quaternion::Euler(0, angle * Mathf::Rad2Deg, 0));
        }
        for (int i = 0; i < 30; ++i) step();  // start-up and the first paths
    }
    ~Horde() {
        world.reset();
        std::remove(sceneFile.c_str());
    }
    void step() { world->step(1.0 / 60.0); }
};

// The frames a benchmark times, apart from the start-up ones, for profilers to collect alone
// (valgrind --tool=callgrind --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(Horde& horde) { horde.step(); }

// Resident memory of the process, bytes (grows only: freed pages mostly stay with the allocator).
double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Heap bytes in use (the general heap's, blocks mapped apart included, and the object pools'),
// which freed memory from an earlier benchmark does not blur.
double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) + static_cast<double>(object_pool::bytesInUse());
}

void BM_HordeFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const double heapBefore = heapBytes(), residentBefore = residentBytes();
    Horde horde(n);
    const double heapPerZombie = (heapBytes() - heapBefore) / n;
    const double residentPerZombie = (residentBytes() - residentBefore) / n;
    // Each frame timed apart as well: on a shared machine the mean takes in every stall a
    // neighbour causes, while the median and the tenth percentile frame hardly move with them.
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        timedFrame(horde);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
    }
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::sort(frames.begin(), frames.end());
    // Plain numbers in the unit their names give (Google Benchmark would scale rates to "k"/"m").
    state.counters["us_per_zombie"] = spent.count() / (static_cast<double>(state.iterations()) * n);
    if (!frames.empty()) {
        state.counters["median_frame_ms"] = frames[frames.size() / 2];
        state.counters["p10_frame_ms"] = frames[frames.size() / 10];
    }
    state.counters["heap_KB_per_zombie"] = heapPerZombie / 1024;
    state.counters["rss_KB_per_zombie"] = residentPerZombie / 1024;
}

}  // namespace

BENCHMARK(BM_HordeFrame)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240)
    ->UseRealTime();

}  // namespace horde
