// Collider shapes as navigation and queries see them: triangles, bounds, the static flag.
#include <gtest/gtest.h>

#include <bit>

#include "platform/physics.h"
#include "platform/physics/physics_world.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {

Collider* colliderAt(test::SceneFixture& f, const char* path) {
    GameObject* o = f.find(path);
    return o ? o->GetComponent<Collider>() : nullptr;
}

}  // namespace

TEST(Colliders, WorldTrianglesFollowTheTransformAndSize) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Box","position":[10,0,0],"scale":[2,1,1],
         "components":[{"type":"BoxCollider","center":[0,1,0],"size":[1,2,3]}]},
        {"name":"Ball","position":[0,5,0],"components":[{"type":"SphereCollider","radius":2}]},
        {"name":"Pill","components":[{"type":"CapsuleCollider","radius":0.5,"height":3,"direction":2}]},
        {"name":"Floor","components":[{"type":"MeshCollider","mesh":"Plane"}]}]})"))
        << f.lastError();
    struct Case {
        const char* path;
        Vector3 lo, hi;
        size_t minTriangles;
    } cases[] = {
        {"/Box", {9, 0, -1.5f}, {11, 2, 1.5f}, 12},
        {"/Ball", {-2, 3, -2}, {2, 7, 2}, 20},
        {"/Pill", {-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, 1.5f}, 20},
        {"/Floor", {-5, 0, -5}, {5, 0, 5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Collider* col = colliderAt(f, c.path);
        ASSERT_NE(col, nullptr);
        std::vector<Vector3> v;
        std::vector<int> idx;
        col->appendWorldTriangles(v, idx);
        ASSERT_GE(idx.size(), c.minTriangles * 3);
        ASSERT_EQ(idx.size() % 3, 0u);
        Vector3 lo = v[0], hi = v[0];
        for (Vector3 p : v) lo = Vector3::Min(lo, p), hi = Vector3::Max(hi, p);
        EXPECT_NEAR(lo.x, c.lo.x, 1e-3f);
        EXPECT_NEAR(lo.y, c.lo.y, 1e-3f);
        EXPECT_NEAR(lo.z, c.lo.z, 1e-3f);
        EXPECT_NEAR(hi.x, c.hi.x, 1e-3f);
        EXPECT_NEAR(hi.y, c.hi.y, 1e-3f);
        EXPECT_NEAR(hi.z, c.hi.z, 1e-3f);
        for (int i : idx) ASSERT_TRUE(i >= 0 && i < static_cast<int>(v.size()));
        Bounds b = col->bounds();
        EXPECT_NEAR(b.min().y, c.lo.y, 1e-3f);
        EXPECT_NEAR(b.max().x, c.hi.x, 1e-3f);
    }
    // The floor faces up: its triangles' normals point to +y, as a nav mesh bake expects.
    std::vector<Vector3> v;
    std::vector<int> idx;
    colliderAt(f, "/Floor")->appendWorldTriangles(v, idx);
    for (size_t i = 0; i < idx.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]).y, 0);
}

TEST(Colliders, StaticMeansNoMovingBodyAndNoTrigger) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Wall","components":[{"type":"BoxCollider"}]},
        {"name":"Zone","components":[{"type":"BoxCollider","isTrigger":true}]},
        {"name":"Crate","components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]},
        {"name":"Door","components":[{"type":"BoxCollider"},{"type":"Rigidbody","isKinematic":true}]},
        {"name":"Cart","components":[{"type":"Rigidbody"}],
         "children":[{"name":"Side","components":[{"type":"BoxCollider"}]}]}]})"))
        << f.lastError();
    EXPECT_TRUE(colliderAt(f, "/Wall")->isStatic());
    EXPECT_FALSE(colliderAt(f, "/Zone")->isStatic());
    EXPECT_FALSE(colliderAt(f, "/Crate")->isStatic());
    EXPECT_TRUE(colliderAt(f, "/Door")->isStatic());
    EXPECT_FALSE(colliderAt(f, "/Cart/Side")->isStatic());
    EXPECT_EQ(colliderAt(f, "/Cart/Side")->attachedRigidbody(), f.find("/Cart")->GetComponent<Rigidbody>());
}

TEST(Colliders, TheDumpShowsPhysicsFieldsAndState) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Crate","components":[{"type":"BoxCollider","size":[1,2,1],"isTrigger":true},
            {"type":"Rigidbody","mass":3,"collisionDetectionMode":"ContinuousSpeculative"}]}]})"))
        << f.lastError();
    Value dump = f.world().dump();
    const Value* objects = dump.find("objects");
    ASSERT_TRUE(objects && objects->size() == 1);
    const Value& comps = *(*objects)[0].find("components");
    ASSERT_EQ(comps.size(), 2u);
    EXPECT_EQ(comps[0].find("type")->asString(), "BoxCollider");
    EXPECT_TRUE(comps[0].find("isTrigger")->asBool());
    EXPECT_EQ(comps[0].find("size")->toJson(), "[1,2,1]");
    EXPECT_EQ(comps[1].find("mass")->asNumber(), 3);
    EXPECT_EQ(comps[1].find("collisionDetectionMode")->asString(), "ContinuousSpeculative");
    EXPECT_NE(comps[1].find("velocity"), nullptr);
    EXPECT_NE(dump.find("physics"), nullptr);
}

// A shape field changed in place reaches queries at the next sync, whichever field of whichever
// plain kind it is: the sync compares only the fields each kind has.
TEST(Colliders, ShapeFieldsChangedInPlaceAreSeenByTheNextSync) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    enum Kind { kBox, kSphere, kCapsule };
    struct Case {
        const char* what;
        Kind kind;
        void (*change)(Collider&);
    } cases[] = {
        {"box center", kBox, [](Collider& c) { static_cast<BoxCollider&>(c).center.x = 0.25f; }},
        {"box size", kBox, [](Collider& c) { static_cast<BoxCollider&>(c).size.y = 3; }},
        {"sphere center", kSphere, [](Collider& c) { static_cast<SphereCollider&>(c).center.z = -1; }},
        {"sphere radius", kSphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2; }},
        {"capsule center", kCapsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).center.y = 1; }},
        {"capsule radius", kCapsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 0.2f; }},
        {"capsule height", kCapsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 5; }},
        {"capsule direction", kCapsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = f.world().CreateGameObject(c.what);
        o->transform().setPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(10, 30, 0));
        Collider* col = c.kind == kBox      ? static_cast<Collider*>(o->AddComponent<BoxCollider>())
                        : c.kind == kSphere ? static_cast<Collider*>(o->AddComponent<SphereCollider>())
                                            : static_cast<Collider*>(o->AddComponent<CapsuleCollider>());
        Physics::SyncTransforms();
        const Bounds before = col->bounds();
        c.change(*col);
        Physics::SyncTransforms();
        const Bounds seen = col->bounds();  // as the physics world has it
        col->setEnabled(false);
        const Bounds now = col->bounds();  // from the fields as they are
        EXPECT_FALSE(seen.center == before.center && seen.extents == before.extents);
        EXPECT_EQ(seen.center.x, now.center.x);
        EXPECT_EQ(seen.center.y, now.center.y);
        EXPECT_EQ(seen.center.z, now.center.z);
        EXPECT_EQ(seen.extents.x, now.extents.x);
        EXPECT_EQ(seen.extents.y, now.extents.y);
        EXPECT_EQ(seen.extents.z, now.extents.z);
    }
}

// A collider on an object that sits unmoved on a root parent (a zombie's locator) takes its pose
// from the parent's by a shortcut, where the parent's rotation and scale allow it: it must stand,
// to the bit, where the whole walk up the parents puts it, for awkward parents on either side of
// what the shortcut takes.
TEST(Colliders, CollidersUnmovedOnTheirParentStandWhereTheWholeWalkPutsThem) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    struct Case {
        const char* what;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        Vector3 childOffset;  // the child's local position
        bool grandchild;      // the collider one more level down
    } cases[] = {
        {"turned about y", {3, 0, 4}, Quaternion::Euler(0, 37, 0), {1, 1, 1}, {}, false},
        {"turned every way and scaled", {-2, 1, 0.5f}, Quaternion::Euler(20, 250, -10), {2, 0.5f, 1.5f}, {}, false},
        {"negative zero position", {-0.0f, 0, -0.0f}, Quaternion::identity(), {1, 1, 1}, {}, false},
        {"negative zero in the rotation", {1, 0, 1}, Quaternion(-0.0f, 0.6f, -0.0f, 0.8f), {1, 1, 1}, {}, false},
        {"mirrored", {1, 2, 3}, Quaternion::Euler(0, 90, 0), {-1, 1, 1}, {}, false},
        {"flat", {1, 2, 3}, Quaternion::Euler(0, 45, 0), {0, 1, 1}, {}, false},
        {"flat with a negative zero", {1, 2, 3}, Quaternion::Euler(0, 45, 0), {-0.0f, 1, 1}, {}, false},
        {"near zero", {1e-39f, -1e-39f, 0}, Quaternion::Euler(0, 180, 0), {1, 1, 1}, {}, false},
        {"huge", {3e38f, 0, -3e38f}, Quaternion::Euler(0, -70, 0), {1, 1, 1}, {}, false},
        {"child at a negative zero offset", {1, 0, 1}, Quaternion::Euler(0, 30, 0), {1, 1, 1}, {-0.0f, 0, 0}, false},
        {"grandchild", {1, 0, 1}, Quaternion::Euler(0, 30, 0), {1, 1, 1}, {}, true},
    };
    auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = f.world().CreateGameObject(c.what);
        root->transform().setPositionAndRotation(c.position, c.rotation);
        root->transform().setLocalScale(c.scale);
        GameObject* holder = f.world().CreateGameObject("Locator", &root->transform());
        holder->transform().setLocalPosition(c.childOffset);
        holder->transform().setLocalRotation(Quaternion::identity());
        holder->transform().setLocalScale(Vector3::one());
        if (c.grandchild) holder = f.world().CreateGameObject("Inner", &holder->transform());
        auto* sphere = holder->AddComponent<SphereCollider>();
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            f.frames(1);
            const physics::Pose synced = sphere->state()->pose;  // as the sync applied it
            const physics::Pose walked = physics::poseOf(holder->transform());
            const float got[] = {synced.position.x, synced.position.y, synced.position.z, synced.rotation.x,
                                 synced.rotation.y, synced.rotation.z, synced.rotation.w, synced.scale.x,
                                 synced.scale.y,    synced.scale.z};
            const float want[] = {walked.position.x, walked.position.y, walked.position.z, walked.rotation.x,
                                  walked.rotation.y, walked.rotation.z, walked.rotation.w, walked.scale.x,
                                  walked.scale.y,    walked.scale.z};
            for (int i = 0; i < 10; ++i) EXPECT_EQ(bits(got[i]), bits(want[i])) << "component " << i;
            root->transform().setPosition(root->transform().position() + Vector3(0.25f, -0.0f, -0.0f));
        }
        root->SetActive(false);
    }
}
