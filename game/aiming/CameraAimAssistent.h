// Aim assist on the kit's camera rig: when the centre of the view rests on a target of a listed
// tag, the camera controller's target yaw and pitch are pulled towards a point above that target
// (its chest rather than its feet) at the assist's rate; the controller turns the camera as ever.
#pragma once

#include <string>
#include <vector>

#include "game/aiming/AimSetupReport.h"
#include "platform/kit.h"

namespace horde {

class CameraAimAssistent : public Component {
    HORDE_COMPONENT(CameraAimAssistent)
public:
    /// A tag that counts as a target, and how far above a target's origin to aim.
    struct TargetTagOffset {
        HORDE_RECORD_DECL(TargetTagOffset)
        std::string Tag = "Enemy";
        float UpOffset = 0;  // metres along the assistant's own up axis

        TargetTagOffset() = default;
        TargetTagOffset(std::string tag, float upOffset) : Tag(std::move(tag)), UpOffset(upOffset) {}
        /// The up offset of the first entry whose tag is the object's; 0 when there is no list,
        /// no object or no such entry.
        static float GetUpOffset(const std::vector<TargetTagOffset>* targetTagList, const GameObject* objectTag);
    };

    Ref<QorCameraController> targetCamera;  // on this object, found when it starts
    float DistanceToDetect = 50;            // metres the centre ray reaches
    float AssistentForce = 3;               // share of the remaining angle closed per second
    LayerMask TargetLayer;                  // what the centre ray can hit
    std::vector<TargetTagOffset> TargetsTagsAndOffsets{TargetTagOffset("Enemy", 1)};
    std::vector<std::string> AllTags;      // the tags above, as they were when it started
    Ref<GameObject> ObjectInCameraCenter;  // what the centre ray hit this frame

    void Start() override;
    void Update() override;

private:
    float UpOffset() const { return TargetTagOffset::GetUpOffset(&TargetsTagsAndOffsets, ObjectInCameraCenter.get()); }
    AimSetupReport report_;
};

}  // namespace horde
