// Animation benchmarks: a frame of zombie rigs, each an animator playing the zombie controller
// on the default humanoid rig (22 bones), in a mix of walking, running, attacking, idling and
// dying. One iteration is one frame of the animation system: state machines, and where a bone is
// read (BM_AnimateAndPoseRigs), clip sampling, layer and transition blending and the bone writes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/animation.h"
#include "platform/animation/animation_system.h"

namespace {

using namespace horde;

// `read`: after each frame something reads one bone of every rig, as a renderer would, so the
// poses are built and written; without it they wait for a reader (none comes).
void animateRigs(benchmark::State& state, bool read) {
    WorldOptions options;
    options.assetRoot = std::string(HORDE_SOURCE_DIR) + "/assets";
    World world(options);
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.CreateGameObject("Zombie");
        o->transform().setPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        o->AddComponent<HumanoidRig>();
        auto* a = o->AddComponent<Animator>();
        a->controller = "animation/zombie.json";
        animators.push_back(a);
    }
    const int walk = Animator::StringToHash("Walk"), run = Animator::StringToHash("Run"),
              attack = Animator::StringToHash("Attack"), death = Animator::StringToHash("Death"),
              deathInt = Animator::StringToHash("Death_Int");
    for (int i = 0; i < count; ++i) {
        Animator* a = animators[i];
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: a->SetBool(walk, true); break;
        case 4:
        case 5: a->SetBool(run, true); break;
        case 6:
        case 7: a->SetBool(attack, true); break;
        case 8:
            a->SetBool(death, true);
            a->SetInteger(deathInt, 1 + i % 4);
            break;
        default: break;  // idle
        }
    }
    for (int f = 0; f < 30; ++f) world.step(1.0 / 60);  // past the first transitions
    auto* system = world.system<AnimationSystem>();
    if (!system || system->animatorCount() != static_cast<size_t>(count)) {
        state.SkipWithError("animators are not registered");
        return;
    }
    std::vector<Transform*> hips;
    for (Animator* a : animators) hips.push_back(a->GetBoneTransform(HumanBodyBones::Hips));
    Quaternion sum;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        system->postUpdate();
        if (read)
            for (Transform* t : hips) sum = sum * t->localRotation();
    }
    benchmark::DoNotOptimize(sum);
    std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["rigs"] = count;
    // Plain nanoseconds: an inverted rate prints as seconds, and a value below 1 gets an "m".
    state.counters["ns_per_rig"] = spent.count() * 1000 / (static_cast<double>(state.iterations()) * count);
}
void BM_AnimateRigs(benchmark::State& state) { animateRigs(state, false); }
void BM_AnimateAndPoseRigs(benchmark::State& state) { animateRigs(state, true); }
BENCHMARK(BM_AnimateRigs)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimateAndPoseRigs)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
