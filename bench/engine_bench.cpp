// Engine benchmarks: scene load, per-frame overhead, template copies, routine resumption.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"

using namespace horde;

namespace horde::bench {

/// Components with a few fields of the common kinds and nothing to do.
class BenchMover : public Component {
    HORDE_COMPONENT(BenchMover)
public:
    float Speed = 3.5f;
    int Lives = 3;
    Vector3 Heading{0, 0, 1};
};
class BenchLabel : public Component {
    HORDE_COMPONENT(BenchLabel)
public:
    std::string Text = "label";
    bool Visible = true;
};
// Holds a single reference and a list of them, so that loads and copies also have references to
// resolve.
class BenchLink : public Component {
    HORDE_COMPONENT(BenchLink)
public:
    Ref<GameObject> Target;
    std::vector<Ref<GameObject>> Others;
};
/// An empty per-frame update: what the frame loop costs per component.
class BenchTicker : public Component {
    HORDE_COMPONENT(BenchTicker)
public:
    // Handing `this` to the benchmark library keeps the otherwise empty body from being optimized
    // away.
    void Update() override { benchmark::DoNotOptimize(this); }
};
/// Keeps routines waiting: a frame at a time, or a second at a time.
class BenchWaiter : public Component {
    HORDE_COMPONENT(BenchWaiter)
public:
    // Never finishes by itself. BM_RoutineResume starts it several times on the same component.
    Routine EveryFrame() {
        for (;;) co_await NextFrame{};
    }
    // The offset delays only the first wake-up; after it the routine wakes once a second, so
    // routines with different offsets stay spread out.
    Routine EverySecond(float offset) {
        co_await WaitForSeconds(offset);
        for (;;) co_await WaitForSeconds(1);
    }
};

// These strings are the keys the scene texts below use, so renaming one means changing the JSON as
// well.
HORDE_REGISTER(BenchMover, Component) {
    t.field("Speed", &BenchMover::Speed);
    t.field("Lives", &BenchMover::Lives);
    t.field("Heading", &BenchMover::Heading);
}
HORDE_REGISTER(BenchLabel, Component) {
    t.field("Text", &BenchLabel::Text);
    t.field("Visible", &BenchLabel::Visible);
}
HORDE_REGISTER(BenchLink, Component) {
    t.field("Target", &BenchLink::Target);
    t.field("Others", &BenchLink::Others);
}
// Has no fields to list, but the scene text names the type, so it still has to be registered.
HORDE_REGISTER(BenchTicker, Component) {}
HORDE_REGISTER(BenchWaiter, Component) {}

}  // namespace horde::bench

namespace {

const std::string kAssets = std::string(HORDE_SOURCE_DIR) + "/assets";

WorldOptions options() {
    WorldOptions o;
    o.assetRoot = kAssets;
    return o;
}

/// `groups` roots with `perGroup` children each, every object with the given component entries.
std::string sceneText(int groups, int perGroup, const std::string& components) {
    // One group with one child gives
    // {"objects":[{"name":"G0",...,"children":[{"name":"O0",...}]}]}. Child names start again at
    // O0 in each group, so a child is told apart by its path, such as "/G3/O5". The total is
    // groups * (perGroup + 1) objects.
    std::string s = R"({"objects":[)";
    for (int g = 0; g < groups; ++g) {
        if (g) s += ',';
        s += R"({"name":"G)" + std::to_string(g) + R"(","components":[)" + components + R"(],"children":[)";
        for (int i = 0; i < perGroup; ++i) {
            if (i) s += ',';
            s += R"({"name":"O)" + std::to_string(i) + R"(","position":[1,0,2],"components":[)" + components + "]}";
        }
        s += "]}";
    }
    return s + "]}";
}

// Every object links to "/G0", so a scene built with this needs at least one group.
const char* kThree =
    R"({"type":"BenchMover","Speed":4},{"type":"BenchLabel","Text":"hi"},{"type":"BenchLink","Target":"/G0"})";

void BM_SceneLoad(benchmark::State& state) {
    int objects = static_cast<int>(state.range(0));
    // Integer division: 10000 gives 100 groups, each a root with 99 children. Other sizes round
    // down to a full hundred, which is why the counters use groups * 100 rather than `objects`.
    int groups = objects / 100;
    std::string text = sceneText(groups, 100 - 1, kThree);  // 100 objects a group
    World world(options());
    for (auto _ : state) {
        // Switching to an empty scene happens off the clock, so that removing the previous
        // iteration's objects is not counted as loading.
        state.PauseTiming();
        world.loadSceneTextNow(R"({"objects":[]})", kAssets + "/scenes/bench.json");
        state.ResumeTiming();
        if (!world.loadSceneTextNow(text, kAssets + "/scenes/bench.json")) state.SkipWithError("load failed");
    }
    state.counters["objects"] = groups * 100;
    state.SetItemsProcessed(state.iterations() * groups * 100);
}
BENCHMARK(BM_SceneLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FrameOverhead(benchmark::State& state) {
    int components = static_cast<int>(state.range(0));
    World world(options());
    // 100 groups of a root and 99 children, with one ticker on each object, make the 10000
    // components.
    world.loadSceneTextNow(sceneText(components / 100, 99, R"({"type":"BenchTicker"})"),
                           kAssets + "/scenes/bench.json");
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * components);
}
BENCHMARK(BM_FrameOverhead)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    // A 50-object template: a root, 7 limbs of 6 parts and one more; references into itself.
    std::string t =
        R"({"name":"Zombie","components":[{"type":"BenchMover"},{"type":"BenchLabel"},)"
        R"({"type":"BenchLink","Target":"/Zombie/L0/P0","Others":["/Zombie/L1","/Zombie/L2"]}],"children":[)";
    // Counts the objects as the text is built, starting with the root: 1 + 7 limbs + 42 parts =
    // 50, reported later as objects_per_copy.
    int made = 1;
    for (int l = 0; l < 7; ++l) {
        if (l) t += ',';
        t += R"({"name":"L)" + std::to_string(l) + R"(","components":[{"type":"BenchMover"}],"children":[)";
        ++made;
        for (int p = 0; p < 6; ++p, ++made) {
            if (p) t += ',';
            t += R"({"name":"P)" + std::to_string(p) + R"(","components":[{"type":"BenchLink","Target":"/Zombie"}]})";
        }
        t += "]}";
    }
    t += "]}";
    // The spawner's link names the template's file, so loading this scene brings the template in.
    std::string text = R"({"objects":[{"name":"Spawner","components":[{"type":"BenchLink","Target":")" +
                       std::string("bench_zombie.json") + R"("}]}]})";
    World world(options());
    {
        // Written next to a scene document in a temporary folder.
        std::string dir = std::filesystem::temp_directory_path() / ("horde_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the load below reads it.
        std::ofstream(dir + "/bench_zombie.json") << t;
        // scene.json itself is never written; its path tells the loader which folder to search for
        // the template.
        if (!world.loadSceneTextNow(text, dir + "/scene.json")) state.SkipWithError("load failed");
        // The folder is gone before the first copy is made, so the template must have been read
        // during the load.
        std::filesystem::remove_all(dir);
    }
    GameObject* prefab = world.Find("/Spawner")->GetComponent<bench::BenchLink>()->Target.get();
    const int copies = static_cast<int>(state.range(0));
    std::vector<GameObject*> spawned;
    // Reserved once, and clear() keeps the capacity, so the timed loop does not pay for the vector
    // growing.
    spawned.reserve(copies);
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i)
            spawned.push_back(world.Instantiate(*prefab, Vector3(i, 0, 0), Quaternion::identity()));
        // Destroying the copies and stepping a frame stay off the clock, leaving the copying alone
        // to be measured. The list is cleared so that the next iteration does not destroy the same
        // objects again.
        state.PauseTiming();
        for (GameObject* o : spawned) world.Destroy(o);
        spawned.clear();
        world.step(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["objects_per_copy"] = made;
    state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RoutineResume(benchmark::State& state) {
    int routines = static_cast<int>(state.range(0));
    World world(options());
    world.loadSceneTextNow(sceneText(100, 99, R"({"type":"BenchWaiter"})"), kAssets + "/scenes/bench.json");
    auto waiters = world.FindObjectsOfType<bench::BenchWaiter>();
    // The scene holds 10000 waiters, so 100000 routines are dealt out in turn, 10 to each.
    for (int i = 0; i < routines; ++i) {
        auto* w = waiters[static_cast<size_t>(i) % waiters.size()];
        w->StartCoroutine(w->EveryFrame());
    }
    for (auto _ : state) world.step(1.0 / 60);  // every routine resumes once
    state.SetItemsProcessed(state.iterations() * routines);
}
BENCHMARK(BM_RoutineResume)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RoutineWaitSeconds(benchmark::State& state) {
    int routines = static_cast<int>(state.range(0));
    World world(options());
    world.loadSceneTextNow(sceneText(100, 99, R"({"type":"BenchWaiter"})"), kAssets + "/scenes/bench.json");
    auto waiters = world.FindObjectsOfType<bench::BenchWaiter>();
    for (int i = 0; i < routines; ++i) {
        auto* w = waiters[static_cast<size_t>(i) % waiters.size()];
        // Offsets run from 0 to 59/60 s in steps of one frame, which spreads the wake-ups evenly:
        // about 1667 of the 100000 routines a frame instead of all in one.
        w->StartCoroutine(w->EverySecond(static_cast<float>(i % 60) / 60.0f));
    }
    for (auto _ : state) world.step(1.0 / 60);  // a sixtieth of them resume each frame
    state.SetItemsProcessed(state.iterations() * routines);
}
BENCHMARK(BM_RoutineWaitSeconds)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindObjectOfType(benchmark::State& state) {
    World world(options());
    world.loadSceneTextNow(sceneText(100, 99, R"({"type":"BenchMover"})"), kAssets + "/scenes/bench.json");
    // Children run from O0 to O98, so this is the last object of the last group and the one with a
    // BenchTicker. A search in document order has 9999 objects to pass before it.
    world.Find("/G99/O98")->AddComponent<bench::BenchTicker>();
    for (auto _ : state) benchmark::DoNotOptimize(world.FindObjectOfType<bench::BenchTicker>());
}
BENCHMARK(BM_FindObjectOfType)->Unit(benchmark::kMicrosecond);

}  // namespace
