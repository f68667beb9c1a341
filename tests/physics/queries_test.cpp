// Ray casts and sphere overlaps: nearest hit, rays from inside, disabled colliders, layer masks,
// triggers, ordering, syncing moved objects, and a moving crowd against each collider alone.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {

// A row along +x: box at 5, sphere at 10 (layer 8), capsule at 15, mesh cube at 20, wall at 25.
const char* kRow = R"({"objects":[
    {"name":"Box","position":[5,0,0],"components":[{"type":"BoxCollider"}]},
    {"name":"Ball","position":[10,0,0],"layer":8,"components":[{"type":"SphereCollider","radius":0.5}]},
    {"name":"Pill","position":[15,0,0],"components":[{"type":"CapsuleCollider","radius":0.5,"height":2}]},
    {"name":"Mesh","position":[20,0,0],"components":[{"type":"MeshCollider","mesh":"Cube"}]},
    {"name":"Wall","position":[25,0,0],"components":[{"type":"BoxCollider","size":[1,10,10]}]}]})";

struct RowFixture : ::testing::Test {
    test::SceneFixture f;
    void SetUp() override { ASSERT_TRUE(f.loadSceneText(kRow)) << f.lastError(); }
    std::string firstHit(Vector3 origin, Vector3 dir = Vector3::right(), float max = Mathf::Infinity,
                         LayerMask mask = LayerMask::all(),
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return Physics::Raycast(Ray(origin, dir), hit, max, mask, q) ? hit.collider->gameObject()->name() : "";
    }
    std::vector<std::string> overlap(Vector3 c, float r, LayerMask mask = LayerMask::all()) {
        std::vector<std::string> names;
        for (Collider* col : Physics::OverlapSphere(c, r, mask)) names.push_back(col->gameObject()->name());
        return names;
    }
};

}  // namespace

TEST_F(RowFixture, RayReportsTheNearestHitWithPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray(Vector3(0, 0.2f, 0), Vector3::right()), hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Box");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit.point, Vector3(4.5f, 0.2f, 0));
    EXPECT_EQ(hit.normal, Vector3(-1, 0, 0));
    EXPECT_EQ(hit.gameObject, f.find("/Box"));
    EXPECT_EQ(hit.transform(), &f.find("/Box")->transform());
    EXPECT_EQ(hit.rigidbody(), nullptr);
    RaycastHit own;  // a collider's own ray names its object too
    ASSERT_TRUE(f.find("/Pill")->GetComponent<Collider>()->Raycast(Ray(Vector3(12, 0, 0), Vector3::right()), own, 10));
    EXPECT_EQ(own.gameObject, f.find("/Pill"));
    // Without a distance limit, a ray that passes a collider by misses it.
    for (const char* path : {"/Box", "/Ball", "/Pill"})
        EXPECT_FALSE(f.find(path)->GetComponent<Collider>()->Raycast(Ray(Vector3(0, 5, 0), Vector3::right()), own,
                                                                     Mathf::Infinity))
            << path;

    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::right(), 4.4f), "");
    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::right(), 4.6f), "Box");
    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::left()), "");
    // A ray from far away without a distance limit.
    EXPECT_EQ(firstHit(Vector3(-5000, 0, 0)), "Box");

    std::vector<std::string> all;
    for (const RaycastHit& h : Physics::RaycastAll(Ray(Vector3::zero(), Vector3::right()))) {
        all.push_back(h.collider->gameObject()->name());
        EXPECT_EQ(h.gameObject, h.collider->gameObject());
    }
    EXPECT_EQ(all, (std::vector<std::string>{"Box", "Ball", "Pill", "Mesh", "Wall"}));
}

TEST_F(RowFixture, RayStartingInsideAColliderPassesThroughIt) {
    struct Case {
        Vector3 origin;
        const char* expected;
    } cases[] = {
        {{5, 0, 0}, "Ball"},      // inside the box
        {{10, 0, 0}, "Pill"},     // inside the sphere
        {{15, 0.4f, 0}, "Mesh"},  // inside the capsule
        {{20, 0, 0}, "Wall"},     // inside the closed mesh: its inner faces are back faces
        {{25.4f, 0, 0}, ""},      // inside the wall, nothing beyond
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(firstHit(c.origin), c.expected);
    }
    // The same colliders are hit from outside.
    EXPECT_EQ(firstHit(Vector3(12, 0, 0)), "Pill");
    EXPECT_EQ(firstHit(Vector3(18, 0, 0)), "Mesh");
}

TEST_F(RowFixture, DisabledCollidersAreNeitherHitNorOverlapped) {
    Collider* box = f.find("/Box")->GetComponent<Collider>();
    box->setEnabled(false);
    EXPECT_EQ(firstHit(Vector3::zero()), "Ball");
    EXPECT_TRUE(overlap(Vector3(5, 0, 0), 0.2f).empty());
    box->setEnabled(true);
    EXPECT_EQ(firstHit(Vector3::zero()), "Box");

    f.find("/Ball")->SetActive(false);
    EXPECT_EQ(firstHit(Vector3(7, 0, 0)), "Pill");
    EXPECT_TRUE(overlap(Vector3(10, 0, 0), 1).empty());
    f.frames(3);
    EXPECT_EQ(firstHit(Vector3(7, 0, 0)), "Pill");
}

TEST_F(RowFixture, LayerMasksFilterRaysAndOverlaps) {
    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::right(), Mathf::Infinity, LayerMask::of(8)), "Ball");
    EXPECT_EQ(firstHit(Vector3(7, 0, 0), Vector3::right(), Mathf::Infinity, LayerMask(~LayerMask::of(8).value)),
              "Pill");
    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::right(), Mathf::Infinity, LayerMask()), "");
    EXPECT_EQ(overlap(Vector3(7.5f, 0, 0), 3, LayerMask::of(8)), std::vector<std::string>{"Ball"});
    EXPECT_EQ(overlap(Vector3(7.5f, 0, 0), 3, LayerMask::of(0)), std::vector<std::string>{"Box"});
    // A new layer counts once the world is brought up to date (or after the next step).
    f.find("/Box")->setLayer(8);
    Physics::SyncTransforms();
    EXPECT_EQ(overlap(Vector3(7.5f, 0, 0), 3, LayerMask::of(8)), (std::vector<std::string>{"Box", "Ball"}));
}

TEST_F(RowFixture, OverlapFindsTouchingAndEnclosingCollidersInIdOrder) {
    // Box face at 5.5, sphere surface at 9.5: a sphere of radius 2 at 7.5 touches both exactly.
    EXPECT_EQ(overlap(Vector3(7.5f, 0, 0), 2), (std::vector<std::string>{"Box", "Ball"}));
    EXPECT_EQ(overlap(Vector3(7.5f, 0, 0), 1.99f), std::vector<std::string>{});
    // A small sphere deep inside the wall, and inside the mesh's box of triangles but off them.
    EXPECT_EQ(overlap(Vector3(25, 3, 3), 0.1f), std::vector<std::string>{"Wall"});
    EXPECT_EQ(overlap(Vector3(20, 0.45f, 0), 0.1f), std::vector<std::string>{"Mesh"});
    EXPECT_TRUE(overlap(Vector3(20, 0, 0), 0.1f).empty());
    auto cols = Physics::OverlapSphere(Vector3(15, 0, 0), 100);
    ASSERT_EQ(cols.size(), 5u);
    for (size_t i = 1; i < cols.size(); ++i) EXPECT_LT(cols[i - 1]->instanceId(), cols[i]->instanceId());
    EXPECT_TRUE(Physics::CheckSphere(Vector3(5, 0, 0), 0.1f));
    EXPECT_FALSE(Physics::CheckSphere(Vector3(0, 0, 0), 0.1f));
}

TEST_F(RowFixture, TriggersAreHitUnlessTheQueryOrTheGlobalSettingSaysNo) {
    GameObject* zone = f.world().CreateGameObject("Zone");
    zone->transform().setPosition(Vector3(2, 0, 0));
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    zone->GetComponent<BoxCollider>()->setEnabled(false);
    zone->GetComponent<BoxCollider>()->setEnabled(true);
    EXPECT_EQ(firstHit(Vector3::zero()), "Zone");
    EXPECT_EQ(
        firstHit(Vector3::zero(), Vector3::right(), Mathf::Infinity, LayerMask::all(), QueryTriggerInteraction::Ignore),
        "Box");
    Physics::setQueriesHitTriggers(false);
    EXPECT_EQ(firstHit(Vector3::zero()), "Box");
    EXPECT_EQ(overlap(Vector3(2, 0, 0), 0.1f), std::vector<std::string>{});
    EXPECT_EQ(firstHit(Vector3::zero(), Vector3::right(), Mathf::Infinity, LayerMask::all(),
                       QueryTriggerInteraction::Collide),
              "Zone");
}

TEST_F(RowFixture, MovedObjectsAreSeenAfterSyncOrTheNextStep) {
    f.find("/Box")->transform().setPosition(Vector3(5, 50, 0));
    EXPECT_EQ(firstHit(Vector3::zero()), "Box");  // the world still has the old pose
    Physics::SyncTransforms();
    EXPECT_EQ(firstHit(Vector3::zero()), "Ball");
    EXPECT_EQ(firstHit(Vector3(5, 45, 0), Vector3::up()), "Box");

    f.find("/Ball")->transform().setPosition(Vector3(10, 50, 0));
    f.frames(1, 50);
    EXPECT_EQ(firstHit(Vector3::zero()), "Pill");
}  // A frame's sync passes over colliders nothing touched; what moves a collider through its parents,
// its layer or a new parent must still reach the queries of the next frame.
TEST_F(RowFixture, FramesFollowCollidersMovedByParentsLayersAndNewParents) {
    GameObject* cart = f.world().CreateGameObject("Cart");
    cart->transform().setPosition(Vector3(2, 0, 0));
    GameObject* seat = f.world().CreateGameObject("Seat", &cart->transform());
    seat->AddComponent<SphereCollider>()->radius = 0.5f;
    GameObject* rail = f.world().CreateGameObject("Rail");
    rail->transform().setPosition(Vector3(1, 0, 0));
    f.frames(2, 50);
    EXPECT_EQ(firstHit(Vector3::zero()), "Seat");

    cart->transform().setPosition(Vector3(2, 50, 0));
    f.frames(1, 50);
    EXPECT_EQ(firstHit(Vector3::zero()), "Box");
    EXPECT_EQ(firstHit(Vector3(2, 45, 0), Vector3::up()), "Seat");

    seat->setLayer(8);
    f.frames(1, 50);
    EXPECT_EQ(overlap(Vector3(2, 50, 0), 1, LayerMask::of(8)), std::vector<std::string>{"Seat"});

    seat->transform().SetParent(&rail->transform(), false);
    f.frames(1, 50);
    EXPECT_EQ(firstHit(Vector3::zero()), "Seat");
    rail->transform().setPosition(Vector3(1, -50, 0));
    f.frames(1, 50);
    EXPECT_EQ(firstHit(Vector3::zero()), "Box") << "the seat follows its new parent";
}

// A dense crowd that keeps moving (searched through the crowd grid, not the tree) answers every
// ray exactly as testing each collider alone would: the same nearest hit, distance and normal,
// equal distances to the lower instance id, and the same list for RaycastAll. Bodies stand in
// pairs on the same spot now and then, so that ties occur; rays start inside bodies, run along
// the axes (cell walls) and are cut short.
TEST(CrowdQueries, RaysThroughAMovingCrowdMatchEveryColliderTestedAlone) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    RandomGenerator rng(11);
    std::vector<GameObject*> bodies;
    std::vector<Collider*> colliders;
    for (int i = 0; i < 240; ++i) {
        GameObject* body = f.world().CreateGameObject("Body" + std::to_string(i));
        const bool twin = i % 17 == 1;  // on the spot of the body before
        body->transform().setPosition(twin ? bodies.back()->transform().position()
                                           : Vector3(rng.range(-9.0f, 9.0f), 0.9f, rng.range(-9.0f, 9.0f)));
        body->setLayer(i % 3 == 0 ? 0 : 8);
        if (i % 11 == 5) {
            body->transform().setRotation(Quaternion::Euler(0, rng.range(0.0f, 90.0f), 0));
            colliders.push_back(body->AddComponent<BoxCollider>());
        } else {
            auto* capsule = body->AddComponent<CapsuleCollider>();
            capsule->radius = 0.35f;
            capsule->height = 1.8f;
            colliders.push_back(capsule);
        }
        GameObject* locator = f.world().CreateGameObject("Locator", &body->transform());
        locator->transform().setLocalPosition(Vector3(0, 0.7f, 0.2f));
        auto* sphere = locator->AddComponent<SphereCollider>();
        sphere->radius = 0.2f;
        sphere->isTrigger = true;
        colliders.push_back(sphere);
        bodies.push_back(body);
    }
    for (int frame = 0; frame < 4; ++frame) {
        for (GameObject* b : bodies) b->transform().setPosition(b->transform().position() + Vector3(0.03f, 0, 0.02f));
        f.frames(1);
    }

    auto alone = [&](const Ray& ray, float max, LayerMask mask, bool triggers) {
        std::vector<RaycastHit> hits;
        for (Collider* c : colliders) {
            RaycastHit h;
            if ((!c->isTrigger || triggers) && mask.contains(c->gameObject()->layer()) && c->Raycast(ray, h, max))
                hits.push_back(h);
        }
        std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
            return a.distance != b.distance ? a.distance < b.distance
                                            : a.collider->instanceId() < b.collider->instanceId();
        });
        return hits;
    };
    const LayerMask masks[] = {LayerMask::all(), LayerMask::of(8), LayerMask(~LayerMask::of(8).value)};
    const float lengths[] = {1.3f, 6.0f, Physics::kMaxRayDistance};
    int hitCount = 0;
    for (int i = 0; i < 600; ++i) {
        Vector3 origin(rng.range(-11.0f, 11.0f), rng.range(0.2f, 1.9f), rng.range(-11.0f, 11.0f));
        if (i % 5 == 0) origin = bodies[i % bodies.size()]->transform().position() + Vector3(0, 0.7f, 0);
        Vector3 dir = Quaternion::Euler(rng.range(-15.0f, 15.0f), rng.range(0.0f, 360.0f), 0) * Vector3::forward();
        if (i % 7 == 0) dir = Vector3(i % 2 ? 1.0f : -1.0f, 0, 0);
        if (i % 7 == 1) dir = Vector3(0, 0, i % 2 ? 1.0f : -1.0f);
        const Ray ray(origin, dir);
        const float max = lengths[i % 3];
        const LayerMask mask = masks[(i / 3) % 3];
        const bool triggers = (i / 9) % 2 == 0;
        const QueryTriggerInteraction q = triggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
        SCOPED_TRACE(i);
        std::vector<RaycastHit> expected = alone(ray, max, mask, triggers);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(ray, hit, max, mask, q), !expected.empty());
        if (!expected.empty()) {
            ++hitCount;
            EXPECT_EQ(hit.collider, expected[0].collider);
            EXPECT_EQ(hit.distance, expected[0].distance);
            EXPECT_EQ(hit.normal, expected[0].normal);
        }
        std::vector<RaycastHit> all = Physics::RaycastAll(ray, max, mask, q);
        ASSERT_EQ(all.size(), expected.size());
        for (size_t k = 0; k < all.size(); ++k) {
            EXPECT_EQ(all[k].collider, expected[k].collider);
            EXPECT_EQ(all[k].distance, expected[k].distance);
        }
    }
    EXPECT_GT(hitCount, 200);
}

// A collider that only moves (neither turning nor scaling) is filed anew from the shape filed
// before, moved by the offset kept then: rays must meet it exactly where placing it from scratch
// puts it, for awkward turns and scales, far out and near zero, and under a turned parent.
TEST(CrowdQueries, CollidersThatOnlyMoveAreHitWherePlacingThemAfreshPutsThem) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    enum Kind { kBox, kSphere, kCapsule };
    struct Case {
        const char* what;
        Kind kind;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        bool underParent;
        Vector3 step;
    } cases[] = {
        {"capsule turned about y",
         kCapsule,
         {3, 0, 4},
         Quaternion::Euler(0, 37, 0),
         {1, 1, 1},
         false,
         {0.03f, 0, -0.02f}},
        {"box turned and scaled",
         kBox,
         {-2, 1, 0},
         Quaternion::Euler(20, 50, 10),
         {2, 0.5f, 1.5f},
         false,
         {0.01f, 0.02f, 0}},
        {"sphere mirrored", kSphere, {0, 0, 0}, Quaternion::identity(), {-1, 1, 1}, false, {0, 0, 0.05f}},
        {"capsule with negative zeros",
         kCapsule,
         {-0.0f, 0, 2},
         Quaternion(-0.0f, 0.6f, -0.0f, 0.8f),
         {1, 1, 1},
         false,
         {-0.0f, 0, 0.04f}},
        {"sphere far out", kSphere, {1e6f, 0, -1e6f}, Quaternion::Euler(0, 90, 0), {1, 1, 1}, false, {0.5f, 0, 0.5f}},
        {"box near zero", kBox, {1e-39f, 0, -1e-39f}, Quaternion::Euler(0, 180, 0), {1, 1, 1}, false, {1e-38f, 0, 0}},
        {"sphere under a turned parent",
         kSphere,
         {5, 0, -5},
         Quaternion::Euler(0, -70, 0),
         {1, 2, 1},
         true,
         {0.02f, 0, 0.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = f.world().CreateGameObject(c.what);
        root->transform().setPositionAndRotation(c.position, c.rotation);
        root->transform().setLocalScale(c.scale);
        GameObject* holder = root;
        if (c.underParent) {
            holder = f.world().CreateGameObject("Child", &root->transform());
            holder->transform().setLocalPosition(Vector3(0, 0.3f, 0.2f));
        }
        Collider* col = nullptr;
        if (c.kind == kBox) {
            auto* box = holder->AddComponent<BoxCollider>();
            box->center = Vector3(0.3f, -0.2f, 0.1f);
            box->size = Vector3(1, 2, 0.5f);
            col = box;
        } else if (c.kind == kSphere) {
            auto* sphere = holder->AddComponent<SphereCollider>();
            sphere->center = Vector3(0, 1.6f, 0);
            sphere->radius = 0.3f;
            col = sphere;
        } else {
            auto* capsule = holder->AddComponent<CapsuleCollider>();
            capsule->center = Vector3(0, 0.9f, 0.1f);
            capsule->direction = 0;
            col = capsule;
        }
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            f.frames(1);
            const Vector3 target = col->bounds().center;
            const Ray ray(target + Vector3(2, 0.1f, 1.5f), (Vector3(-2, -0.1f, -1.5f)).normalized());
            RaycastHit filed, alone;
            ASSERT_TRUE(Physics::Raycast(ray, filed, 10));
            ASSERT_TRUE(col->Raycast(ray, alone, 10));
            EXPECT_EQ(filed.collider, col);
            EXPECT_EQ(filed.distance, alone.distance);
            EXPECT_EQ(filed.normal.x, alone.normal.x);
            EXPECT_EQ(filed.normal.y, alone.normal.y);
            EXPECT_EQ(filed.normal.z, alone.normal.z);
            root->transform().setPosition(root->transform().position() + c.step);
        }
        root->SetActive(false);  // out of the next cases' rays
    }
}
