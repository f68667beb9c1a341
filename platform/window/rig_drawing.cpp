/*
 * Turns posed humanoid skeletons into capsules and a head sphere that the scene renderer draws
 * like its other meshes. For a SkinnedMeshRenderer with a HumanoidRig beside it, gatherRigs reads
 * the joints' world positions, picks the near or far set of limbs from a table, and appends the
 * resulting items to the caller's list. The items follow the pose at the moment of the call and
 * nothing is kept between calls, so it has to run again after the bones move.
 */
#include "platform/window/rig_drawing.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"

namespace horde {

namespace {
using B = HumanBodyBones;

// Near and Far replace each other: a far rig swaps the two segments of an arm or leg for one.
// Always is drawn at both distances.
enum class Detail { Always, Near, Far };

struct Limb {
    B from, to;
    float radius;  // metres, at limbThickness 1
    int slot;      // 0 skin, 1 clothes
    Detail detail;
};

// Near: every segment. Far: the torso and whole arms and legs.
constexpr Limb kLimbs[] = {
    {B::Hips, B::Neck, 0.14f, 1, Detail::Always},
    {B::Neck, B::Head, 0.05f, 0, Detail::Near},
    {B::LeftShoulder, B::LeftUpperArm, 0.06f, 1, Detail::Near},
    {B::RightShoulder, B::RightUpperArm, 0.06f, 1, Detail::Near},
    {B::LeftUpperArm, B::LeftLowerArm, 0.055f, 1, Detail::Near},
    {B::RightUpperArm, B::RightLowerArm, 0.055f, 1, Detail::Near},
    {B::LeftLowerArm, B::LeftHand, 0.045f, 0, Detail::Near},
    {B::RightLowerArm, B::RightHand, 0.045f, 0, Detail::Near},
    {B::LeftUpperArm, B::LeftHand, 0.055f, 0, Detail::Far},
    {B::RightUpperArm, B::RightHand, 0.055f, 0, Detail::Far},
    {B::LeftUpperLeg, B::LeftLowerLeg, 0.075f, 1, Detail::Near},
    {B::RightUpperLeg, B::RightLowerLeg, 0.075f, 1, Detail::Near},
    {B::LeftLowerLeg, B::LeftFoot, 0.06f, 1, Detail::Near},
    {B::RightLowerLeg, B::RightFoot, 0.06f, 1, Detail::Near},
    {B::LeftUpperLeg, B::LeftFoot, 0.075f, 1, Detail::Far},
    {B::RightUpperLeg, B::RightFoot, 0.075f, 1, Detail::Far},
    {B::LeftFoot, B::LeftToes, 0.05f, 1, Detail::Near},
    {B::RightFoot, B::RightToes, 0.05f, 1, Detail::Near},
};
constexpr float kHeadRadius = 0.12f;
constexpr float kFarPixels = 40;  // a rig shorter than this on screen is drawn with fewer limbs

struct SlotLook {
    Color color, emission;
};

// A slot that is absent or null falls back to the renderer's shared material, which must not be
// null.
SlotLook lookOf(const SkinnedMeshRenderer& r, size_t slot) {
    const auto& slots = r.slots.shared;
    std::shared_ptr<Material> m = slot < slots.size() && slots[slot] ? slots[slot] : r.sharedMaterial();
    return {m->color, m->emission()};
}

// The radius must enclose the mesh around its centre, in world units: culling and the detail level
// go by it, so too small a value makes limbs vanish at the screen edge.
void push(std::vector<MeshItem>& out, const SkinnedMeshRenderer& r, PrimitiveMesh mesh, Vector3 centre, Quaternion rot,
          Vector3 scale, float radius, const SlotLook& look) {
    MeshItem it;
    it.mesh = mesh;
    it.model = Matrix4x4::TRS(centre, rot, scale);
    it.centre = centre;
    it.radius = radius;
    it.layer = r.gameObject()->layer();
    it.castShadows = r.castShadows;
    it.receiveShadows = r.receiveShadows;
    it.color = look.color;
    it.emission = look.emission;
    out.push_back(it);
}
}  // namespace

void gatherRigs(std::vector<MeshItem>& out, Vector3 eye, float pixelsPerUnit) {
    const TypeInfo& type = SkinnedMeshRenderer::staticType();
    for (Renderer* base : RenderingSystem::of().renderers.items()) {
        if (!base->typeInfo().isA(type)) continue;
        auto* r = static_cast<SkinnedMeshRenderer*>(base);
        auto* rig = r->GetComponent<HumanoidRig>();
        if (!rig) continue;
        // Each bone's world position once, from the rig's bones.
        Vector3 at[kHumanBoneCount];
        // Stays false for bones that are unmapped or have no transform; limbs that touch one are
        // left out.
        bool has[kHumanBoneCount] = {};
        BoneMask mapped = rig->mappedBones();
        for (int b = 0; b < kHumanBoneCount; ++b)
            if (mapped & boneBit(static_cast<B>(b)))
                if (Transform* t = rig->bone(static_cast<B>(b))) {
                    at[b] = t->position();
                    has[b] = true;
                }
        int hips = static_cast<int>(B::Hips), head = static_cast<int>(B::Head);
        // Size and distance are both measured from the hips, so a rig without them is not drawn.
        if (!has[hips]) continue;
        float thick = std::max(r->limbThickness, 0.0f);
        // With a single material slot, clothes take the same look as skin.
        SlotLook look[2] = {lookOf(*r, 0), lookOf(*r, r->slots.shared.size() > 1 ? 1 : 0)};
        // Standing height is estimated from the hips-to-head distance: 0.8 gives 1.76. At 900
        // pixels per unit and 50 units away that is about 32 pixels, under 40, so the rig counts
        // as far.
        float height = has[head] ? (at[head] - at[hips]).magnitude() * 2.2f : 1.8f;
        bool far = height * pixelsPerUnit / std::max((at[hips] - eye).magnitude(), 1e-3f) < kFarPixels;
        for (const Limb& l : kLimbs) {
            if (l.detail == (far ? Detail::Near : Detail::Far)) continue;
            int a = static_cast<int>(l.from), b = static_cast<int>(l.to);
            if (!has[a] || !has[b]) continue;
            // Joints 0.3 apart with radius 0.05 scale the capsule's height by 0.2, making it 0.4
            // long: 0.05 past each joint. Its bounding radius is half of that, 0.15 + 0.05.
            Vector3 d = at[b] - at[a];
            float len = d.magnitude(), rad = l.radius * thick;
            // Coinciding joints give no direction to divide out below.
            if (len < 1e-4f || rad <= 0) continue;
            // The capsule (2 high, 1 across) from joint to joint, its caps past the joints.
            push(out, *r, PrimitiveMesh::Capsule, (at[a] + at[b]) * 0.5f,
                 Quaternion::FromToRotation(Vector3::up(), d / len), {rad * 2, (len + rad * 2) * 0.5f, rad * 2},
                 len * 0.5f + rad, look[l.slot]);
        }
        if (has[head]) {
            Transform* h = rig->bone(B::Head);
            float rad = kHeadRadius * thick;
            // The offset is in the head's own axes, so the sphere tilts with the head instead of
            // staying above the joint.
            Vector3 c = at[head] + h->rotation() * Vector3{0, rad * 0.8f, 0.02f};
            push(out, *r, PrimitiveMesh::Sphere, c, h->rotation(), {rad * 2, rad * 2.3f, rad * 2.1f}, rad * 1.2f,
                 look[0]);
        }
    }
}

}  // namespace horde
