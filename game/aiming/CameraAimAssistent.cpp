/*
 * Start finds the camera controller on this object and copies the listed tags; Update then looks
 * up what is at the centre of the view, filters it by tag and moves the controller's target
 * angles. The camera's transform is only read here, never written.
 */
#include "game/aiming/CameraAimAssistent.h"

#include <algorithm>

#include "platform/rendering.h"

namespace horde {

// A record nested in the component: registered by hand under its dotted name.
const TypeInfo& CameraAimAssistent::TargetTagOffset::staticType() {
    // The static reference is initialised once, so the type is added to the registry on the first
    // call and later calls return the same entry.
    static TypeInfo& info = []() -> TypeInfo& {
        TypeInfo& i = TypeRegistry::instance().add("CameraAimAssistent.TargetTagOffset");
        TypeBuilder<TargetTagOffset> r(i);
        r.field("Tag", &TargetTagOffset::Tag);
        r.field("UpOffset", &TargetTagOffset::UpOffset);
        return i;
    }();
    return info;
}

HORDE_REGISTER(CameraAimAssistent, Component) {
    using A = CameraAimAssistent;
    t.field("targetCamera", &A::targetCamera);
    t.field("DistanceToDetect", &A::DistanceToDetect);
    t.field("AssistentForce", &A::AssistentForce);
    t.field("TargetLayer", &A::TargetLayer);
    t.field("TargetsTagsAndOffsets", &A::TargetsTagsAndOffsets);
    t.field("AllTags", &A::AllTags);
    t.field("ObjectInCameraCenter", &A::ObjectInCameraCenter);
}

float CameraAimAssistent::TargetTagOffset::GetUpOffset(const std::vector<TargetTagOffset>* targetTagList,
                                                       const GameObject* objectTag) {
    if (!targetTagList || !objectTag) return 0;
    for (const TargetTagOffset& entry : *targetTagList)
        if (objectTag->CompareTag(entry.Tag)) return entry.UpOffset;
    return 0;
}

void CameraAimAssistent::Start() {
    targetCamera = GetComponent<QorCameraController>();
    AllTags.clear();
    for (const TargetTagOffset& entry : TargetsTagsAndOffsets) AllTags.push_back(entry.Tag);
}

void CameraAimAssistent::Update() {
    QorCameraController* rig = targetCamera.get();
    if (!rig || !rig->mCamera) return report_.missing(*this, "no QorCameraController with a camera on this object");
    // Stored before the offset is needed, because UpOffset() looks up the tag of this field's
    // object. It is refreshed even when the object turns out not to be a target.
    ObjectInCameraCenter = rig->GetObjectOnCameraCenter(DistanceToDetect, TargetLayer);
    const GameObject* target = ObjectInCameraCenter.get();
    if (!target) return;
    // Tags come from the copy made in Start, while offsets are read from the live list, so a tag
    // added later is not recognised.
    if (std::find(AllTags.begin(), AllTags.end(), target->tag()) == AllTags.end()) return;

    const Vector3 aimPoint = target->transform().position() + transform().up() * UpOffset();
    const Vector3 direction = (aimPoint - rig->mCamera->transform().position()).normalized();
    const Vector3 angles = Quaternion::LookRotation(direction).eulerAngles();
    // With a force of 3 and a frame of 0.02 s, t is 0.06: a target 30 degrees away draws the yaw
    // 1.8 degrees nearer. LerpAngle takes the short way round, so 350 to 10 passes through 0.
    const float t = AssistentForce * Time::deltaTime();
    rig->rotytarget = Mathf::LerpAngle(rig->rotytarget, angles.y, t);
    rig->rotxtarget = Mathf::LerpAngle(rig->rotxtarget, angles.x, t);
}

}  // namespace horde
