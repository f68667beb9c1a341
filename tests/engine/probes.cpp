/*
 * Ties the names used in scene text and tests to the members of the test components and the Loot
 * record. Registered fields can be filled from a scene, and registered methods can be called
 * through SendMessage or Invoke. A string changed here must change there too.
 */
#include "engine/probes.h"

namespace horde::test {

HORDE_RECORD(Loot) {
    r.field("Item", &Loot::Item);
    r.field("Amount", &Loot::Amount);
    r.field("Owner", &Loot::Owner);
}

// The hooks need no entry, since they are virtual overrides.
HORDE_REGISTER(Probe, Component) { t.field("LogUpdates", &Probe::LogUpdates); }

HORDE_REGISTER(Linker, Component) {
    t.field("Target", &Linker::Target);
    t.field("Other", &Linker::Other);
    t.field("List", &Linker::List);
    t.field("Prefab", &Linker::Prefab);
    t.field("OnFire", &Linker::OnFire);
    t.field("Count", &Linker::Count);
    t.field("Speed", &Linker::Speed);
    t.field("Label", &Linker::Label);
    t.field("Offset", &Linker::Offset);
    t.field("Tint", &Linker::Tint);
    t.field("Mask", &Linker::Mask);
    t.field("Flag", &Linker::Flag);
    t.field("Temper", &Linker::Temper);
    t.field("Drop", &Linker::Drop);
    t.field("Stash", &Linker::Stash);
    t.field("Weights", &Linker::Weights);
    t.method("Fire", &Linker::Fire);
    t.method("Bump", &Linker::Bump);
}

HORDE_REGISTER(Receiver, Component) {
    t.method("Hit", &Receiver::Hit);
    t.method("Ping", &Receiver::Ping);
    t.method("Explode", &Receiver::Explode);
}

}  // namespace horde::test
