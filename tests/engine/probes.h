// Small components for the engine tests. Each writes what happens to it to the log, so tests
// assert on the order of log lines instead of on private state.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace horde::test {

enum class Mood { Calm, Angry, Asleep };

/// A plain record used as a field value.
struct Loot {
    HORDE_RECORD_DECL(Loot)
    std::string Item = "coin";
    int Amount = 1;
    Ref<GameObject> Owner;
};

/// Logs "<object>:<Hook>" for each lifecycle hook; per-frame hooks only when asked.
class Probe : public Component {
    HORDE_COMPONENT(Probe)
public:
    bool LogUpdates = false;
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override {
        if (LogUpdates) note("Update");
    }
    void FixedUpdate() override {
        if (LogUpdates) note("FixedUpdate");
    }
    void LateUpdate() override {
        if (LogUpdates) note("LateUpdate");
    }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void note(const std::string& what) { Log::Info(name() + ":" + what); }
};

/// Fields of every reference kind, for loading and copying.
class Linker : public Component {
    HORDE_COMPONENT(Linker)
public:
    Ref<GameObject> Target;
    Ref<Probe> Other;
    std::vector<Ref<GameObject>> List;
    Ref<GameObject> Prefab;
    Event OnFire;
    int Count = 3;
    float Speed = 1.5f;
    std::string Label = "none";
    Vector3 Offset{1, 2, 3};
    Color Tint = Color::white();
    LayerMask Mask;
    bool Flag = false;
    Mood Temper = Mood::Calm;
    Loot Drop;
    std::vector<Loot> Stash;
    std::vector<float> Weights;
    void Fire() { OnFire.Invoke(); }
    void Bump() {
        ++Count;
        Log::Info(name() + " bumped to " + std::to_string(Count));
    }
};

/// Receives named messages and logs them.
class Receiver : public Component {
    HORDE_COMPONENT(Receiver)
public:
    void Hit(float damage) { Log::Info(name() + " got Hit " + std::to_string(static_cast<int>(damage))); }
    void Ping() { Log::Info(name() + " got Ping"); }
    void Explode() {
        Log::Info(name() + " exploded");
        Destroy(gameObject());
    }
};

}  // namespace horde::test

HORDE_ENUM(horde::test::Mood, "Calm", "Angry", "Asleep");
