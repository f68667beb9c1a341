// Scene-view markers: collected on request only, so a frame of play never pays for them.
#include "platform/rendering.h"

namespace horde {

namespace {
// Gathers markers by walking the scene depth first while `collecting` points at the result list.
// Collect sets the pointer, visit calls each enabled drawer, and the Gizmos functions append
// through add. Draw calls made at other times find a null pointer and leave nothing behind.
std::vector<Gizmo>* collecting = nullptr;  // the list being filled; null outside Collect

void add(Gizmo::Shape shape, Vector3 center, Vector3 size, std::string icon = {}) {
    if (collecting) collecting->push_back({shape, center, size, Gizmos::color, std::move(icon)});
}

void visit(GameObject& object) {
    // Returning here skips the children as well, so checking activeSelf alone is enough to leave
    // out everything under an inactive parent.
    if (!object.activeSelf()) return;
    for (const auto& c : object.components())
        if (auto* drawer = dynamic_cast<GizmoDrawer*>(c.get()); drawer && c->enabled()) {
            // Each drawer starts from white, so a colour set by the one before does not carry
            // over.
            Gizmos::color = Color::white();
            drawer->OnDrawGizmos();
        }
    for (const auto& child : object.children()) visit(*child);
}
}  // namespace

namespace Gizmos {

void DrawWireCube(Vector3 center, Vector3 size) { add(Gizmo::Shape::WireCube, center, size); }
void DrawSphere(Vector3 center, float radius) { add(Gizmo::Shape::Sphere, center, Vector3(radius, radius, radius)); }
void DrawWireSphere(Vector3 center, float radius) {
    add(Gizmo::Shape::WireSphere, center, Vector3(radius, radius, radius));
}
void DrawIcon(Vector3 center, std::string name) { add(Gizmo::Shape::Icon, center, Vector3(), std::move(name)); }

std::vector<Gizmo> Collect(World& world) {
    std::vector<Gizmo> out;
    collecting = &out;
    for (const auto& root : world.activeScene().rootObjects()) visit(*root);
    // The list is local to this call, so the pointer must not outlast it.
    collecting = nullptr;
    Gizmos::color = Color::white();
    return out;
}

}  // namespace Gizmos

}  // namespace horde
