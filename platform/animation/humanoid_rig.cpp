/*
 * Maps humanoid bones onto child objects laid out by a rig document, and converts bones to and
 * from their names. Awake and the accessors all go through build(), which does its work once, so
 * it does not matter which of them is called first. build() fills bones_, indexed by
 * HumanBodyBones value, and bone() and mappedBones() read it.
 */
#include "platform/animation/animation_system.h"
#include "platform/animation/humanoid.h"
#include "platform/animation/rig_document.h"

namespace horde {

HORDE_REGISTER(HumanoidRig, Component) {
    t.field("rig", &HumanoidRig::rig);
    t.check([](const HumanoidRig& r, ReadContext& ctx) {
        checkAnimationDocument(r.rig, &AnimationSystem::rigProblem, "rig", ctx);
    });
    t.note("Builds a humanoid skeleton of child objects from a rig document and maps humanoid bones onto them.");
}

std::string_view humanBoneName(HumanBodyBones bone) {
    int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount ? EnumNames<HumanBodyBones>::names[i] : "";
}

HumanBodyBones humanBoneFromName(std::string_view name) {
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (name == EnumNames<HumanBodyBones>::names[i]) return static_cast<HumanBodyBones>(i);
    return HumanBodyBones::LastBone;
}

void HumanoidRig::Awake() {
    build();
    // Counted after build(), so whoever sees the count change finds the build already tried.
    ++woken_;
}

void HumanoidRig::build() {
    // Templates are only copied, never posed: their copies build their own skeletons.
    if (built_ || gameObject()->isTemplate()) return;
    // Set before the document is fetched, so a rig that could not be read is not tried again on
    // each call.
    built_ = true;
    if (AnimationSystem* sys = World::current().system<AnimationSystem>()) document_ = sys->rig(rig);
    if (!document_) return;
    World& world = World::current();
    for (const RigBone& rb : document_->bones) {
        GameObject* parentObject = gameObject();
        // rb.parent is a position in the document's list while bones_ goes by bone value, hence
        // the two steps. Parents are listed before their children, so their entry has been handled
        // by now.
        if (rb.parent >= 0) parentObject = bones_[static_cast<int>(document_->bones[rb.parent].bone)].get();
        if (!parentObject) continue;  // its parent is gone: so is the branch
        Transform& parent = parentObject->transform();
        Transform* existing = nullptr;
        for (int i = 0; i < parent.childCount() && !existing; ++i)
            if (parent.GetChild(i)->gameObject().name() == rb.name && !parent.GetChild(i)->gameObject().destroyed())
                existing = parent.GetChild(i);
        GameObject* bone = existing ? &existing->gameObject() : world.CreateGameObject(rb.name, &parent);
        // Only a created object takes the rig's layer; an adopted one keeps its own.
        if (!existing) bone->setLayer(gameObject()->layer());
        bone->transform().setLocalPosition(rb.position);
        bone->transform().setLocalRotation(rb.rotation);
        bones_[static_cast<int>(rb.bone)] = bone;
    }
}

Transform* HumanoidRig::bone(HumanBodyBones b) {
    build();
    int i = static_cast<int>(b);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    GameObject* o = bones_[i].get();
    return o ? &o->transform() : nullptr;
}

BoneMask HumanoidRig::mappedBones() {
    build();
    BoneMask m = 0;
    for (int i = 0; i < kHumanBoneCount; ++i)
        if (bones_[i]) m |= BoneMask(1) << i;
    return m;
}

std::shared_ptr<const RigDocument> HumanoidRig::sharedDocument() {
    build();
    return document_;
}

}  // namespace horde
