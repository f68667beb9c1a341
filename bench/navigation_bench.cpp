// Navigation benchmarks: a horde of N agents chasing one moving target, the cost of one frame
// (every agent given the target's position, as the zombies do, then the navigation update).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "navigation/nav_geometry.h"

namespace horde {
namespace {

// A 200 x 200 m arena with a grid of 4 m pillars 25 m apart: the flow has to go round them.
test::TriangleSoup arena() {
    test::TriangleSoup soup;
    soup.floor(Vector3::zero(), 200, 200);
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            if (x || z) soup.box(Vector3(x * 25.0f + 12.5f, 1, z * 25.0f + 12.5f), Vector3(4, 2, 4));
    return soup;
}

// The player: a loop of 20 m radius at 1.5 m/s, crossing polygons all the time.
Vector3 target(int frame) {
    float t = frame / 60.0f * 1.5f / 20.0f;
    return {20 * std::cos(t), 0, 20 * std::sin(t)};
}

struct Horde {
    std::unique_ptr<World> world;
    std::vector<NavMeshAgent*> agents;
    int frame = 0;

    explicit Horde(int n) {
        WorldOptions options;
        options.assetRoot = std::string(HORDE_SOURCE_DIR) + "/assets";
        world = std::make_unique<World>(options);
        arena().bake();
        // Spread like sunflower seeds from 25 to 95 m out.
        for (int i = 0; i < n; ++i) {
            float angle = i * 2.39996323f, r = 25.0f + 70.0f * std::sqrt((i + 0.5f) / n);
            GameObject* o = world->CreateGameObject("Zombie");
            o->transform().setPosition({r * std::cos(angle), 0, r * std::sin(angle)});
            agents.push_back(o->AddComponent<NavMeshAgent>());
        }
    }
    void step() {
        Vector3 t = target(frame++);
        for (NavMeshAgent* a : agents) a->SetDestination(t);
        world->step(1.0 / 60.0);
    }
};

// Times each frame too, for the 99th percentile (a frame that re-paths many agents is slower;
// on a busy machine so is any frame the scheduler interrupts).
void timeFrames(benchmark::State& state, Horde& horde) {
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        horde.step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double total = 0;
    for (double m : ms) total += m;
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms.empty() ? 0.0 : ms[ms.size() * 99 / 100];
    // Plain nanoseconds: an inverted rate prints as seconds, and a value below 1 gets an "m".
    state.counters["ns_per_agent"] = ms.empty() ? 0.0 : total * 1e6 / (static_cast<double>(ms.size()) * state.range(0));
}

void BM_CrowdChase(benchmark::State& state) {
    Horde horde(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i) horde.step();  // placed, first searches done
    timeFrames(state, horde);
}
// A fixed 10 s of chase per size, so every run measures the same frames.
BENCHMARK(BM_CrowdChase)->Arg(1000)->Arg(5000)->Arg(10000)->Iterations(600)->Unit(benchmark::kMillisecond);

// The same horde once it has caught up: a dense pack round the target.
void BM_CrowdChaseCaughtUp(benchmark::State& state) {
    Horde horde(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60 * 40; ++i) horde.step();
    timeFrames(state, horde);
}
BENCHMARK(BM_CrowdChaseCaughtUp)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace horde
