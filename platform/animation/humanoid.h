// The humanoid skeleton: the bones an animator knows by name, the inverse-kinematics goals and
// hints, and the rig component that builds a skeleton of child objects from a rig document.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine.h"

namespace horde {

/// Bones of a humanoid, in a fixed order. `LastBone` counts them and names no bone.
enum class HumanBodyBones {
    Hips,
    LeftUpperLeg,
    RightUpperLeg,
    LeftLowerLeg,
    RightLowerLeg,
    LeftFoot,
    RightFoot,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    RightShoulder,
    LeftUpperArm,
    RightUpperArm,
    LeftLowerArm,
    RightLowerArm,
    LeftHand,
    RightHand,
    LeftToes,
    RightToes,
    LeftEye,
    RightEye,
    Jaw,
    LastBone
};
inline constexpr int kHumanBoneCount = static_cast<int>(HumanBodyBones::LastBone);

/// A set of bones, one bit per HumanBodyBones value.
using BoneMask = uint32_t;
constexpr BoneMask boneBit(HumanBodyBones b) { return BoneMask(1) << static_cast<int>(b); }

/// Hand and foot end points of the inverse-kinematics pass.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
/// Knee and elbow hints that choose the plane in which a limb bends.
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

/// The bone's name ("LeftUpperArm"), or "" for LastBone and out-of-range values.
std::string_view humanBoneName(HumanBodyBones bone);
/// The bone of a name, or LastBone when there is none.
HumanBodyBones humanBoneFromName(std::string_view name);

struct RigDocument;

/// Builds a humanoid skeleton as child objects of its object from a rig document (see
/// docs/animation.md) and maps humanoid bones onto them. Bone objects that the scene already
/// holds under the expected parent, by name, are adopted (so a scene can put colliders on
/// bones); missing ones are created. Every bone takes its rest pose from the document.
class HumanoidRig : public Component {
    HORDE_COMPONENT(HumanoidRig)
public:
    /// Asset path of the rig document (next to the scene first, then under assets/).
    std::string rig = "animation/rigs/humanoid.json";

    /// The object that plays `bone`, or nullptr when the rig lacks it (or it was destroyed).
    /// Builds the skeleton on first use, so it works before this component wakes.
    Transform* bone(HumanBodyBones bone);
    /// Bones this rig maps.
    BoneMask mappedBones();
    /// The document the skeleton was built from (null when it could not be read).
    const RigDocument* document() { return sharedDocument().get(); }
    std::shared_ptr<const RigDocument> sharedDocument();

    void Awake() override;
    /// Rigs woken so far in this process: an animator without a rig looks for one again only
    /// when this has changed, not every frame.
    static uint64_t wokenCount() { return woken_; }

private:
    void build();
    static inline uint64_t woken_ = 0;
    bool built_ = false;
    std::shared_ptr<const RigDocument> document_;
    std::array<Ref<GameObject>, kHumanBoneCount> bones_{};
};

}  // namespace horde

HORDE_ENUM(horde::HumanBodyBones, "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot",
           "RightFoot", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm",
           "RightUpperArm", "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes",
           "LeftEye", "RightEye", "Jaw");
HORDE_ENUM(horde::AvatarIKGoal, "LeftFoot", "RightFoot", "LeftHand", "RightHand");
HORDE_ENUM(horde::AvatarIKHint, "LeftKnee", "RightKnee", "LeftElbow", "RightElbow");
