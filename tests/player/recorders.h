// Test components that record what reaches them: hits, deaths, alerts.
#pragma once

#include <vector>

#include "platform/physics.h"
#include "platform/soldier_ai.h"

namespace horde::test {

/// A health that keeps every hit it takes, with the game time it arrived.
class HitRecorder : public HealthManager {
    HORDE_COMPONENT(HitRecorder)
public:
    struct Hit {
        Vector3 location, direction;
        float damage;
        Collider* bodyPart;
        GameObject* origin;
        float time;
    };
    std::vector<Hit> hits;
    void TakeDamage(Vector3 location, Vector3 direction, float damage, Ref<Collider> bodyPart,
                    Ref<GameObject> origin) override {
        hits.push_back({location, direction, damage, bodyPart.get(), origin.get(), Time::time()});
    }
};

/// Receives "PlayerDead" and "RootAlertNearby".
class MessageRecorder : public Component {
    HORDE_COMPONENT(MessageRecorder)
public:
    std::vector<float> deaths;    // game times of "PlayerDead"
    std::vector<Vector3> alerts;  // positions of "RootAlertNearby"
    void PlayerDead() { deaths.push_back(Time::time()); }
    void RootAlertNearby(Vector3 p) { alerts.push_back(p); }
};

}  // namespace horde::test
