/*
 * Walks the scene's object trees depth first, appending the triangles of accepted colliders to the
 * caller's arrays, whose earlier contents stay.
 */
#include "platform/navigation/scene_geometry.h"

#include "platform/navigation.h"
#include "platform/physics.h"

namespace horde {

namespace {
// Things that walk or are moved by code: their colliders are not ground or walls.
bool movesItself(const GameObject& o) {
    // Any Rigidbody counts, even a kinematic one, which isStatic() alone would let through.
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->GetComponent<NavMeshAgent>() || p->GetComponent<CharacterController>() || p->GetComponent<Rigidbody>())
            return true;
    return false;
}

void collect(const GameObject& o, LayerMask layers, std::vector<Vector3>& vertices, std::vector<int>& indices) {
    // Returning here drops the whole subtree, so activeSelf() is enough: the ancestors have
    // already passed this test.
    if (!o.activeSelf()) return;
    if (layers.contains(o.layer()) && !movesItself(o))
        for (auto& c : o.components()) {
            auto* collider = dynamic_cast<const Collider*>(c.get());
            if (collider && collider->enabled() && collider->isStatic())
                collider->appendWorldTriangles(vertices, indices);
        }
    // Runs even when this object's layer was rejected, since a child may be on an accepted one.
    for (auto& child : o.children()) collect(*child, layers, vertices, indices);
}
}  // namespace

void collectStaticTriangles(const Scene& scene, LayerMask layers, std::vector<Vector3>& vertices,
                            std::vector<int>& indices) {
    for (auto& root : scene.rootObjects()) collect(*root, layers, vertices, indices);
}

}  // namespace horde
