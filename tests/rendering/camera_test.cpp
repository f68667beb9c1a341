// Camera projections agree with each other, headless, at any screen size.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {
// Three separate EXPECTs let one failure show all the coordinates that are off. For screen points
// z is the depth in front of the camera, so pixels and depth share one tolerance.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct CameraScene {
    test::SceneFixture f;
    Camera* cam = nullptr;
    // Both strings are pasted into the JSON as they are, so a non-empty one must begin with its
    // own comma. A constructor cannot use ASSERT macros, which return from the function; a failed
    // load therefore only records a failure, and each test checks `cam` before using it.
    explicit CameraScene(const std::string& cameraFields = "", const std::string& pose = "") {
        std::string doc = R"({"objects":[{"name":"Cam","tag":"MainCamera")" + pose +
                          R"(,"components":[{"type":"Camera")" + cameraFields + "}]}]}";
        EXPECT_TRUE(f.loadSceneText(doc)) << f.lastError();
        cam = Camera::main();
    }
};
}  // namespace

TEST(Camera, ProjectsTheCentreAndEdgesOfTheView) {
    CameraScene s;
    ASSERT_NE(s.cam, nullptr);
    expectNear(s.cam->WorldToScreenPoint({0, 0, 10}), {640, 360, 10});
    // Half of the 60 degree view is 30 degrees, so at depth 10 the view reaches tan(30°) × 10 ≈
    // 5.77 above its centre. That point lands on y = 720, because screen y grows upwards.
    float top = std::tan(30 * Mathf::Deg2Rad) * 10;  // vertical field of view 60
    expectNear(s.cam->WorldToScreenPoint({0, top, 10}), {640, 720, 10});
    // The half width is the half height times the aspect ratio: 5.77 × 1280 / 720 ≈ 10.26.
    expectNear(s.cam->WorldToScreenPoint({top * 1280.0f / 720.0f, 0, 10}), {1280, 360, 10});
    EXPECT_LT(s.cam->WorldToScreenPoint({0, 0, -5}).z, 0) << "points behind the camera have negative depth";
}

TEST(Camera, ScreenAndWorldPointsRoundTripForEveryProjection) {
    struct Case {
        const char* fields;
        const char* pose;
    } cases[] = {
        {"", ""},
        {R"(,"fieldOfView":35,"nearClipPlane":0.1)", R"(,"position":[3,2,-4],"rotation":[20,-35,0])"},
        {R"(,"orthographic":true,"orthographicSize":8)", R"(,"position":[0,10,0],"rotation":[90,0,0])"},
    };
    for (auto& c : cases) {
        CameraScene s(c.fields, c.pose);
        ASSERT_NE(s.cam, nullptr);
        for (Vector3 screen :
             {Vector3{0, 0, 5}, Vector3{1280, 720, 12}, Vector3{100, 600, 0.5f}, Vector3{640, 360, 40}}) {
            Vector3 world = s.cam->ScreenToWorldPoint(screen);
            expectNear(s.cam->WorldToScreenPoint(world), screen, 2e-2f);
            Ray ray = s.cam->ScreenPointToRay(screen);
            // Only x and y are compared here: 7 is a distance along a ray that starts on the near
            // plane, not a depth, but each point of the ray must fall on the same pixel.
            Vector3 onRay = s.cam->WorldToScreenPoint(ray.GetPoint(7));
            EXPECT_NEAR(onRay.x, screen.x, 2e-2f) << c.fields;
            EXPECT_NEAR(onRay.y, screen.y, 2e-2f) << c.fields;
            EXPECT_NEAR(s.cam->WorldToScreenPoint(ray.origin).z, s.cam->nearClipPlane, 1e-3f)
                << "the ray starts on the near plane";
        }
    }
}

TEST(Camera, FollowsTheScreenSizeAndSurvivesAnEmptyScreen) {
    CameraScene s;
    // The size changes after the camera was loaded, so a projection that kept the old size would
    // miss the new centre, 320 / 2 = 160 by 200 / 2 = 100.
    s.f.world().input().screenSize = {320, 200};
    expectNear(s.cam->WorldToScreenPoint({0, 0, 3}), {160, 100, 3});
    s.f.world().input().screenSize = {0, 0};  // a minimised window
    // An aspect ratio of 0 / 0 would be NaN and spread through the coordinates, so both directions
    // of the projection must stay finite.
    Vector3 p = s.cam->WorldToScreenPoint({1, 1, 3});
    EXPECT_TRUE(p.isFinite());
    EXPECT_TRUE(s.cam->ScreenPointToRay({0, 0, 0}).direction.isFinite());
}

TEST(Camera, MainIsTheEnabledTaggedCameraAndCamerasDrawByDepth) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Overlay","components":[{"type":"Camera","depth":5}]},
        {"name":"Main","tag":"MainCamera","components":[{"type":"Camera","depth":-1}]}]})"))
        << f.lastError();
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(Camera::main()->gameObject()->name(), "Main");
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    // Main stands second in the document but has depth -1 against 5, so its first place comes from
    // sorting by depth, not from load order.
    EXPECT_EQ(all[0]->gameObject()->name(), "Main");
    f.find("/Main")->SetActive(false);
    // Overlay is still enabled but has no MainCamera tag, and it does not stand in for the lost
    // main camera.
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}
