#include "platform/engine/scatter.h"

namespace horde {

HORDE_REGISTER(Scatter, Component) {
    t.field("Template", &Scatter::Template);
    t.field("Count", &Scatter::Count);
    t.field("Extents", &Scatter::Extents);
    t.field("RandomYaw", &Scatter::RandomYaw);
    t.method("Spawn", &Scatter::Spawn);
    t.note("On Start places Count copies of Template under its object, at random within ±Extents, turned at random about the vertical when RandomYaw is set.");
}

void Scatter::Start() {
    for (int i = 0; i < Count; ++i) Spawn();
}

void Scatter::Spawn() {
    if (!Template) {
        Log::Warning("Scatter on " + gameObject()->path() + " has no template");
        return;
    }
    Vector3 offset{Random::Range(-Extents.x, Extents.x), Random::Range(-Extents.y, Extents.y),
                   Random::Range(-Extents.z, Extents.z)};
    Quaternion turn = RandomYaw ? Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0) : Quaternion::identity();
    Instantiate(*Template, transform().position() + offset, turn, &transform());
}

}  // namespace horde
