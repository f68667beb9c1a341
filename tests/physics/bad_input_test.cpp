// Bad sizes, values that are not finite, and odd calls: a clear log line, a sane fallback, no
// crash, and no NaN reaching the world.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {

bool loggedContaining(const test::SceneFixture& f, const std::string& part) {
    for (const std::string& line : f.logs(LogLevel::Warning))
        if (line.find(part) != std::string::npos) return true;
    return false;
}

std::string hitName(Vector3 origin, Vector3 dir) {
    RaycastHit hit;
    return Physics::Raycast(Ray(origin, dir), hit) ? hit.collider->gameObject()->name() : "";
}

}  // namespace

TEST(BadInput, BadSizesAreLoggedAndReplaced) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Flat","components":[{"type":"BoxCollider","size":[0,-2,1]}]},
        {"name":"Inside","position":[10,0,0],"components":[{"type":"SphereCollider","radius":-1}]},
        {"name":"Thin","position":[20,0,0],"components":[{"type":"CapsuleCollider","radius":0,"height":-3,"direction":7}]},
        {"name":"Odd","position":[30,0,0],"components":[{"type":"MeshCollider","vertices":[[0,0,0],[1,0,0]],"triangles":[0,1,5,0]}]},
        {"name":"Unknown","position":[40,0,0],"components":[{"type":"MeshCollider","mesh":"Teapot"}]},
        {"name":"Heavy","position":[50,5,0],"components":[{"type":"SphereCollider"},{"type":"Rigidbody","mass":0,"drag":-1}]}]})"))
        << f.lastError();
    f.simulate(0.5, 50);
    EXPECT_TRUE(loggedContaining(f, "BoxCollider on /Flat: size"));
    EXPECT_TRUE(loggedContaining(f, "SphereCollider on /Inside: radius"));
    EXPECT_TRUE(loggedContaining(f, "CapsuleCollider on /Thin: radius"));
    EXPECT_TRUE(loggedContaining(f, "direction 7 must be 0, 1 or 2"));
    EXPECT_TRUE(loggedContaining(f, "MeshCollider on /Odd"));
    EXPECT_TRUE(loggedContaining(f, "unknown mesh 'Teapot'"));
    EXPECT_TRUE(loggedContaining(f, "Rigidbody on /Heavy: mass"));
    EXPECT_TRUE(loggedContaining(f, "Rigidbody on /Heavy: drag"));
    // The fallbacks: a thin box 2 m tall, a sphere of radius 1 (the size's magnitude).
    EXPECT_EQ(hitName(Vector3(0, 0.9f, -5), Vector3::forward()), "Flat");
    EXPECT_EQ(hitName(Vector3(10, 0.9f, -5), Vector3::forward()), "Inside");
    // The body with mass 0 falls like a body of mass 1.
    EXPECT_LT(f.find("/Heavy")->transform().position().y, 4.0f);
    // Each problem is told once, not every step.
    int flat = 0;
    for (const std::string& line : f.logs(LogLevel::Warning)) flat += line.find("/Flat") != std::string::npos;
    EXPECT_EQ(flat, 1);
}

TEST(BadInput, ValuesThatAreNotFiniteNeverReachTheWorld) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
        {"name":"Crate","position":[0,2,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]},
        {"name":"Player","position":[5,0,0],"components":[{"type":"CharacterController","center":[0,1,0]}]},
        {"name":"Pillar","position":[-5,0,0],"components":[{"type":"BoxCollider","size":[1,4,1]}]}]})"))
        << f.lastError();
    const float nan = std::nanf("");
    auto* rb = f.find("/Crate")->GetComponent<Rigidbody>();
    rb->setVelocity(Vector3(nan, 0, 0));
    rb->AddForce(Vector3(0, nan, 0), ForceMode::Impulse);
    rb->AddTorque(Vector3(nan, nan, nan));
    rb->MovePosition(Vector3(nan, 0, 0));
    f.find("/Pillar")->GetComponent<BoxCollider>()->size = Vector3(nan, 4, 1);
    f.find("/Pillar")->transform().setRotation(Quaternion(nan, 0, 0, 1));
    auto* cc = f.find("/Player")->GetComponent<CharacterController>();
    cc->Move(Vector3(nan, 0, 0));
    Physics::setGravity(Vector3(0, nan, 0));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3(nan, 0, 0), Vector3::right()), hit));
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3::zero(), Vector3::zero()), hit));
    EXPECT_FALSE(Physics::Raycast(Ray(Vector3(0, 5, 0), Vector3::down()), hit, nan));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), nan).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(nan, 0, 0), 1).empty());
    EXPECT_TRUE(Physics::OverlapSphere(Vector3::zero(), -1).empty());
    f.simulate(1.0, 50);

    EXPECT_TRUE(loggedContaining(f, "Rigidbody on /Crate: velocity is not finite"));
    EXPECT_TRUE(loggedContaining(f, "Rigidbody on /Crate: force is not finite"));
    EXPECT_TRUE(loggedContaining(f, "CharacterController on /Player: Move"));
    EXPECT_TRUE(loggedContaining(f, "BoxCollider on /Pillar"));
    EXPECT_TRUE(loggedContaining(f, "gravity must be finite"));
    EXPECT_TRUE(loggedContaining(f, "ray that is not finite"));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -9.81f, 0));
    // The crate fell and rests on the floor; nothing is NaN.
    Vector3 p = f.find("/Crate")->transform().position();
    EXPECT_TRUE(p.isFinite());
    EXPECT_NEAR(p.y, 0.5f, 0.05f);
    EXPECT_TRUE(rb->velocity().isFinite());
    EXPECT_TRUE(f.find("/Player")->transform().position().isFinite());
    // The pillar kept its last good pose and a usable shape.
    EXPECT_EQ(hitName(Vector3(-5, 1, -5), Vector3::forward()), "Pillar");
}
