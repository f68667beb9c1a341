// A rig document: the bones of a humanoid skeleton with their parents and rest poses.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/humanoid.h"

namespace horde {

struct RigBone {
    HumanBodyBones bone = HumanBodyBones::LastBone;
    std::string name;  // the bone object's name
    int parent = -1;   // index into RigDocument::bones, or -1: a child of the rig's object
    Vector3 position;  // rest pose, local to the parent
    Quaternion rotation;
};

struct RigDocument {
    std::string source;
    std::vector<RigBone> bones;              // parents before their children
    std::array<int, kHumanBoneCount> index;  // bone -> index into bones, or -1

    const RigBone* find(HumanBodyBones b) const {
        int i = static_cast<int>(b);
        return i >= 0 && i < kHumanBoneCount && index[i] >= 0 ? &bones[index[i]] : nullptr;
    }
    /// Rest rotation of a bone relative to the rig's object (the product down its chain).
    Quaternion restRotationInRig(HumanBodyBones b) const;

    // Per bone, for the animators posing this rig (one copy for all of them).
    std::array<Quaternion, kHumanBoneCount> rest{};   // rest local rotation
    std::array<Vector3, kHumanBoneCount> lookAxis{};  // the bone's facing axis in its own space
    BoneMask identityRest = 0;                        // bones whose rest rotation is identity
    Vector3 hipsRest;                                 // the hips' rest local position
};

/// Reads a rig document; null with `error` naming the place when it is not valid.
std::shared_ptr<const RigDocument> ParseRigDocument(std::string_view json, std::string_view sourceName,
                                                    std::string& error);

}  // namespace horde
