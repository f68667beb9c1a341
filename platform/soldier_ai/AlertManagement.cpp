/*
 * Relays a heard shot to nearby soldiers: it walks the soldier system's list, picks the active
 * ones within range, then messages their objects. Selection and sending are separate passes.
 */
#include "platform/soldier_ai/AlertManagement.h"

#include "platform/soldier_ai/StateController.h"
#include "platform/soldier_ai/soldier_system.h"

namespace horde {

HORDE_REGISTER(AlertManagement, Component) {
    t.field("alertRadius", &AlertManagement::alertRadius);
    t.method("RootAlertNearby", &AlertManagement::RootAlertNearby);
    t.note("Passes shots heard (RootAlertNearby) to the soldiers around them (AlertCallback).");
}

void AlertManagement::RootAlertNearby(Vector3 origin) {
    auto* system = World::current().system<SoldierAISystem>();
    if (!system) return;
    // Collected first: a soldier's reaction must not change the list being walked.
    std::vector<Ref<GameObject>> near;
    // Compares squared distances, height included and the edge counted: at radius 20 a soldier 12
    // and 16 metres off on two axes gives 400 and hears it.
    float r2 = alertRadius * alertRadius;
    for (StateController* c : system->soldiers())
        if (c && c->aiActive && (c->position() - origin).sqrMagnitude() <= r2) near.emplace_back(c->gameObject());
    // Each reference is resolved just before sending, so an object gone since the first pass is
    // skipped.
    for (auto& o : near)
        if (GameObject* g = o.get()) g->SendMessage("AlertCallback", origin, SendMessageOptions::DontRequireReceiver);
}

}  // namespace horde
