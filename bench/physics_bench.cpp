// Physics query costs in a crowded scene: 10,000 dynamic bodies (spheres, boxes and zombie-sized
// capsules, one per 2 m × 2 m cell of a 200 m square) resting on a floor. Each iteration is one
// query from a fresh random place: a sphere overlap of radius 2, a 1000 m ray (a sight ray) and
// a 1.3 m ray (a reach ray), all through the public Physics calls. Also: bringing 10,000 hand-
// moved colliders (zombies moved by their agents) up to date.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/physics.h"

using namespace horde;

namespace {

constexpr int kSide = 100;  // bodies per row
constexpr float kCell = 2.0f;

struct Probe {
    Vector3 origin, direction;
};

// The world of the benchmarks, built once; Physics calls act on the current world.
struct Crowd {
    std::unique_ptr<World> world;
    std::vector<Probe> probes;

    Crowd() {
        world = std::make_unique<World>();
        GameObject* floor = world->CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(kSide * kCell + 20, 1, kSide * kCell + 20);
        float half = kSide * kCell * 0.5f;
        for (int i = 0; i < kSide * kSide; ++i) {
            GameObject* o = world->CreateGameObject("Body");
            float x = -half + (i % kSide + 0.5f) * kCell, z = -half + (i / kSide + 0.5f) * kCell;
            switch (i % 3) {
            case 0:
                o->transform().setPosition(Vector3(x, 0.5f, z));
                o->AddComponent<SphereCollider>();
                break;
            case 1:
                o->transform().setPosition(Vector3(x, 0.5f, z));
                o->AddComponent<BoxCollider>();
                break;
            default: {
                o->transform().setPosition(Vector3(x, 0.9f, z));
                auto* c = o->AddComponent<CapsuleCollider>();
                c->radius = 0.3f;
                c->height = 1.8f;
                break;
            }
            }
            o->AddComponent<Rigidbody>()->freezeRotation = true;
        }
        for (int i = 0; i < 50; ++i) world->step(0.02);  // let them settle
        RandomGenerator rng(7);
        for (int i = 0; i < 4096; ++i) {
            Vector3 origin(rng.range(-half, half), 1.0f, rng.range(-half, half));
            Quaternion turn = Quaternion::Euler(rng.range(-10.0f, 10.0f), rng.range(0.0f, 360.0f), 0);
            probes.push_back({origin, turn * Vector3::forward()});
        }
    }
    bool current() const { return &World::current() == world.get(); }
};

Crowd& crowd() {
    static Crowd c;
    return c;
}

template <class Query>
void runQueries(benchmark::State& state, Query query) {
    Crowd& c = crowd();
    if (!c.current()) {
        state.SkipWithError("another world is current");
        return;
    }
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Probe& p = c.probes[i++ & 4095];
        hits += query(p);
    }
    state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_SphereOverlap(benchmark::State& state) {
    runQueries(state, [](const Probe& p) {
        std::vector<Collider*> found = Physics::OverlapSphere(p.origin, 2.0f);
        benchmark::DoNotOptimize(found.data());
        return found.size();
    });
}

void BM_Raycast1000m(benchmark::State& state) {
    runQueries(state, [](const Probe& p) {
        RaycastHit hit;
        return static_cast<size_t>(Physics::Raycast(Ray(p.origin, p.direction), hit, 1000.0f));
    });
}

void BM_Raycast1_3m(benchmark::State& state) {
    runQueries(state, [](const Probe& p) {
        RaycastHit hit;
        Vector3 flat = Vector3(p.direction.x, 0, p.direction.z).normalized();
        return static_cast<size_t>(Physics::Raycast(Ray(p.origin, flat), hit, 1.3f));
    });
}

// 10,000 colliders without bodies (zombies moved by their agents), all walking 5 cm (3 m/s at
// 60 frames a second) every iteration, then synced; or none moved (what a sync before a shot
// costs when the agents' moves were already synced).
void syncColliders(benchmark::State& state, bool move) {
    World world;
    std::vector<GameObject*> zombies;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = world.CreateGameObject("Zombie");
        o->transform().setPosition(
            Vector3(static_cast<float>(i % kSide) * kCell, 0.9f, static_cast<float>(i / kSide) * kCell));
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.3f;
        c->height = 1.8f;
        zombies.push_back(o);
    }
    for (auto _ : state) {
        if (move)
            for (GameObject* z : zombies) z->transform().setPosition(z->transform().position() + Vector3(0.05f, 0, 0));
        Physics::SyncTransforms();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SyncMovedColliders(benchmark::State& state) { syncColliders(state, true); }
void BM_SyncUnmovedColliders(benchmark::State& state) { syncColliders(state, false); }

}  // namespace

BENCHMARK(BM_SphereOverlap)->Arg(kSide* kSide)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Raycast1000m)->Arg(kSide* kSide)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Raycast1_3m)->Arg(kSide* kSide)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SyncMovedColliders)->Arg(kSide* kSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncUnmovedColliders)->Arg(kSide* kSide)->Unit(benchmark::kMillisecond);
