// The camera's aim assist: what the centre of the view must rest on for the pull to start, how
// fast it pulls, which offset it aims at, and the short way round the circle.
#include <gtest/gtest.h>

#include "aiming/aim_range.h"
#include "game/aiming/CameraAimAssistent.h"
#include "platform/rendering.h"

using namespace horde;
using namespace horde::test;

namespace {
// A tall, wide target: the centre ray meets it wherever the camera starts looking.
std::string target(const std::string& name, const std::string& tag, int layer, Vector3 at) {
    return R"({"name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": )" + std::to_string(layer) +
           R"(, "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z) +
           R"(], "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [30, 6, 0.5]}]},)";
}

struct Assisted {
    explicit Assisted(const std::string& assist, const std::string& objects, float startYaw = 0) {
        AimRangeParts parts;
        parts.rig = R"({"type": "CameraAimAssistent", "enabled": false, "TargetLayer": [12])" + assist + "},";
        parts.objects = objects;
        range = std::make_unique<AimRange>(parts);
        range->camera->rotytarget = startYaw;
        range->f.frames(1, 60);         // the rig settles where it starts, the assist still off
        range->camera->Smoothness = 0;  // the camera stays put: each frame's pull is measured alone
        range->get<CameraAimAssistent>("/CameraRig")->setEnabled(true);
        yaw0 = range->camera->rotytarget;
        pitch0 = range->camera->rotxtarget;
    }
    /// Yaw and pitch from the camera to a point, as the assist computes them.
    Vector3 anglesTo(Vector3 point) const {
        const Vector3 from = range->camera->mCamera->transform().position();
        return Quaternion::LookRotation((point - from).normalized()).eulerAngles();
    }
    std::unique_ptr<AimRange> range;
    float yaw0 = 0, pitch0 = 0;
};
}  // namespace

TEST(AimAssist, LeavesTheCameraAloneUnlessTheCentreRestsOnAListedTargetInRange) {
    struct Case {
        const char* what;
        std::string assist, objects;
    } cases[] = {
        {"nothing in view", "", ""},
        {"a target of another tag", "", target("Crate", "Untagged", 12, {0, 0, 15})},
        {"a listed target on another layer", "", target("Zombie", "Enemy", 8, {0, 0, 15})},
        {"a listed target beyond the range", "", target("Zombie", "Enemy", 12, {0, 0, 55})},
        {"a tag added to the list after it started", "", target("Zombie", "Zombie", 12, {0, 0, 15})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Assisted a(c.assist, c.objects);
        auto* assist = a.range->get<CameraAimAssistent>("/CameraRig");
        a.range->f.frames(1, 60);  // it starts
        if (std::string(c.what).find("after it started") != std::string::npos)
            assist->TargetsTagsAndOffsets.emplace_back("Zombie", 1);
        a.range->f.frames(10, 60);
        EXPECT_FLOAT_EQ(a.range->camera->rotytarget, a.yaw0);
        EXPECT_FLOAT_EQ(a.range->camera->rotxtarget, a.pitch0);
    }
}

TEST(AimAssist, PullsTowardsThePointAboveTheTargetAtTheForcesRate) {
    struct Case {
        const char* what;
        std::string assist;
        float offset;  // the up offset the pull must aim at
        float share;   // the share of the remaining angle one frame at 60 per second closes
    } cases[] = {
        {"the defaults: 1 m up, 5 % a frame", "", 1, 0.05f},
        {"the first of two entries for one tag",
         R"(, "TargetsTagsAndOffsets": [{"Tag": "Enemy", "UpOffset": 4}, {"Tag": "Enemy", "UpOffset": 0}])", 4, 0.05f},
        {"force 60 jumps onto the target",
         R"(, "AssistentForce": 60, "TargetsTagsAndOffsets": [{"Tag": "Enemy", "UpOffset": 3}])", 3, 1},
        {"force 120 clamps", R"(, "AssistentForce": 120, "TargetsTagsAndOffsets": [{"Tag": "Enemy", "UpOffset": 3}])",
         3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Assisted a(c.assist, target("Zombie", "Enemy", 12, {0.7f, 0, 15}));
        const Vector3 want = a.anglesTo(Vector3(0.7f, c.offset, 15));
        a.range->f.frames(1, 60);
        EXPECT_NEAR(a.range->camera->rotxtarget, a.pitch0 + c.share * Mathf::DeltaAngle(a.pitch0, want.x), 0.02f);
        EXPECT_NEAR(
            Mathf::DeltaAngle(a.range->camera->rotytarget, a.yaw0 + c.share * Mathf::DeltaAngle(a.yaw0, want.y)), 0,
            0.02f);
        EXPECT_EQ(a.range->get<CameraAimAssistent>("/CameraRig")->ObjectInCameraCenter.get(),
                  a.range->f.find("/Zombie"));
    }
}

TEST(AimAssist, TakesTheShortWayAcrossTheSeam) {
    // The camera looks at 350 degrees; the target's point lies at about 10 degrees.
    const Vector3 at = Quaternion::Euler(0, 10, 0) * Vector3(0, 0, 15);
    Assisted a(R"(, "AssistentForce": 6)", target("Zombie", "Enemy", 12, at), 350);
    const float want = a.anglesTo(at + Vector3(0, 1, 0)).y;
    const float before = a.range->camera->rotytarget;
    a.range->f.frames(1, 60);
    const float step = Mathf::DeltaAngle(before, a.range->camera->rotytarget);
    EXPECT_GT(step, 0) << "it turned the long way";
    EXPECT_NEAR(step, 0.1f * Mathf::DeltaAngle(before, want), 0.05f);
}

TEST(AimAssist, WithoutACameraControllerBesideItSaysSoOnceAndDoesNothing) {
    AimRangeParts parts;
    parts.objects = R"({"name": "Stray", "components": [{"type": "CameraAimAssistent", "TargetLayer": [12]}]},)" +
                    target("Zombie", "Enemy", 12, {0, 0, 15});
    AimRange r(parts);
    r.f.frames(5, 60);
    EXPECT_EQ(
        r.f.logs(LogLevel::Error),
        std::vector<std::string>{"CameraAimAssistent on 'Stray': no QorCameraController with a camera on this object"});
    EXPECT_EQ(r.get<CameraAimAssistent>("/Stray")->ObjectInCameraCenter.get(), nullptr);
}
