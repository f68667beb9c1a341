// Renderers: material slots with per-renderer copies, primitive meshes and line strips.
#include <array>

#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(Renderer, Component) {
    t.field("material", &Renderer::slots);
    t.field("castShadows", &Renderer::castShadows);
    t.field("receiveShadows", &Renderer::receiveShadows);
}

HORDE_REGISTER(MeshRenderer, Renderer) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("meshCenter", &MeshRenderer::meshCenter);
    t.field("meshScale", &MeshRenderer::meshScale);
}

HORDE_REGISTER(SkinnedMeshRenderer, Renderer) { t.field("limbThickness", &SkinnedMeshRenderer::limbThickness); }

HORDE_REGISTER(LineRenderer, Renderer) {
    t.field("positions", &LineRenderer::positions);
    t.field("startWidth", &LineRenderer::startWidth);
    t.field("endWidth", &LineRenderer::endWidth);
    t.field("startColor", &LineRenderer::startColor);
    t.field("endColor", &LineRenderer::endColor);
    t.field("useWorldSpace", &LineRenderer::useWorldSpace);
}

// Falls back to one default material shared by every renderer without its own, so this result
// should not be edited; material() gives a copy for that.
std::shared_ptr<Material> Renderer::sharedMaterial() const {
    if (!slots.shared.empty() && slots.shared[0]) return slots.shared[0];
    static const auto fallback = std::make_shared<Material>("Default");
    return fallback;
}

// Replaces the first slot only. Clearing its owned flag makes the next material() call clone the
// new material instead of editing the shared one.
void Renderer::setSharedMaterial(std::shared_ptr<Material> m) {
    if (slots.shared.empty()) {
        slots.shared.push_back(std::move(m));
        slots.owned.push_back(false);
    } else {
        slots.shared[0] = std::move(m);
        slots.owned[0] = false;
    }
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> ms) {
    slots.shared = std::move(ms);
    slots.owned.assign(slots.shared.size(), false);
}

// Makes the slot private on first use and returns the same copy afterwards. The slot must exist.
// "Rust" becomes "Rust (Instance)", and other renderers keep the original.
Material& Renderer::own(size_t slot) {
    slots.owned.resize(slots.shared.size(), false);
    auto& m = slots.shared[slot];
    if (!slots.owned[slot]) {
        // An empty slot copies the first slot's material, or the default if that is empty too.
        // Holding source keeps the original alive while m is reassigned.
        auto source = m ? m : sharedMaterial();
        m = std::make_shared<Material>(*source);
        m->name = source->name + " (Instance)";
        slots.owned[slot] = true;
    }
    return *m;
}

Material& Renderer::material() {
    // Without slots, an empty one is added first so that own(0) has something to fill; the result
    // is then a copy of the default.
    if (slots.shared.empty()) setSharedMaterial(nullptr);
    return own(0);
}

// Clones every slot not yet owned, even if the caller only reads. The pointers are borrowed from
// the slots and last only while those hold the materials. No slots gives an empty list.
std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < slots.shared.size(); ++i) out.push_back(&own(i));
    return out;
}

void Renderer::setMaterials(const std::vector<std::shared_ptr<Material>>& ms) {
    setSharedMaterials(ms);
    // Called for its effect: it clones the materials at once, so later edits to the caller's
    // originals do not reach this renderer.
    materials();
}

bool MeshRenderer::isPrimitive(std::string_view name) {
    static constexpr std::array<std::string_view, 6> names{"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
    for (auto n : names)
        if (n == name) return true;
    return false;
}

void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(n, 0))); }

void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vector3::zero();
}

// An index out of range reads as zero, which in local space comes out as the object's own
// position.
Vector3 LineRenderer::worldPosition(int index) const {
    Vector3 p = GetPosition(index);
    return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace horde
