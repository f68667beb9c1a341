// Scene documents: a NavMeshSurface bakes the static colliders when the scene loads, agents
// come from the document, and the dump shows their fields and state.
#include "navigation/nav_fixture.h"

namespace horde::test {
namespace {

// Ground and a wall with a gap at its end, a trigger volume and a crate on the ignored layer 9
// standing in the way, and an agent with its own collider.
const char* kScene = R"({"objects":[
  {"name":"Ground","position":[0,-0.5,0],"components":[
    {"type":"BoxCollider","size":[20,1,20]},
    {"type":"NavMeshSurface","layers":[0]}]},
  {"name":"Wall","position":[0,1,-2],"components":[{"type":"BoxCollider","size":[1,2,16]}]},
  {"name":"Trigger","position":[-3,1,7],"components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true}]},
  {"name":"Ghost","layer":9,"position":[3,1,7],"components":[{"type":"BoxCollider","size":[2,2,2]}]},
  {"name":"Zombie","position":[-5,0,7],"components":[
    {"type":"CapsuleCollider"},
    {"type":"NavMeshAgent","speed":2,"stoppingDistance":0.5,"updateRotation":false}]}
]})";

const Value* componentOf(const Value& dump, const std::string& path, const std::string& type) {
    for (const Value& o : dump.find("objects")->asArray()) {
        if (o.find("path")->asString() != path) continue;
        for (const Value& c : o.find("components")->asArray())
            if (c.find("type")->asString() == type) return &c;
    }
    return nullptr;
}

TEST(NavigationScene, SurfaceBakesStaticCollidersAndAgentsWalkIt) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kScene)) << f.lastError();
    ASSERT_TRUE(NavMesh::exists());
    NavMeshHit hit;
    // The wall is carved out, the trigger and the ghost crate are not, nor is the agent itself.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, -2}, hit, 0.3f));
    EXPECT_TRUE(NavMesh::SamplePosition({-3, 0, 7}, hit, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition({3, 0, 7}, hit, 0.1f));
    EXPECT_TRUE(NavMesh::SamplePosition({-5, 0, 7}, hit, 0.1f));
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit));  // the wall blocks
    EXPECT_NEAR(hit.position.x, -1.0f, 0.1f);
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 8}, {5, 0, 8}, hit));  // the gap is open

    auto* zombie = f.find("/Zombie")->GetComponent<NavMeshAgent>();
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie->speed, 2.0f);
    zombie->SetDestination({5, 0, 0});
    f.simulate(12);
    Vector3 p = zombie->transform().position();
    EXPECT_NEAR(Vector3(p.x - 5, 0, p.z).magnitude(), 0.5f, 0.05f);

    Value dump = f.world().dump();
    const Value* agent = componentOf(dump, "/Zombie", "NavMeshAgent");
    ASSERT_NE(agent, nullptr);
    for (const char* field : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height",
                              "autoBraking", "updateRotation", "destination", "velocity", "isStopped", "pathPending",
                              "hasPath", "remainingDistance", "isOnNavMesh"})
        EXPECT_NE(agent->find(field), nullptr) << field;
    EXPECT_EQ(agent->find("speed")->asNumber(), 2.0);
    EXPECT_NEAR(agent->find("remainingDistance")->asNumber(), 0.5, 0.05);
    const Value* surface = componentOf(dump, "/Ground", "NavMeshSurface");
    ASSERT_NE(surface, nullptr);
    for (const char* field : {"agentRadius", "agentHeight", "agentClimb", "agentSlope", "layers", "voxelSize"})
        EXPECT_NE(surface->find(field), nullptr) << field;
    ASSERT_NE(dump.find("navMesh"), nullptr);
    EXPECT_GT(dump.find("navMesh")->find("polygons")->asNumber(), 0);
}

TEST(NavigationScene, ASceneWithoutSurfaceHasNoMesh) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"Ground","components":[{"type":"BoxCollider","size":[20,1,20]}]}]})"))
        << f.lastError();
    EXPECT_FALSE(NavMesh::exists());
}

TEST(NavigationScene, BadFieldValuesAreDocumentErrors) {
    SceneFixture f;
    EXPECT_FALSE(f.loadSceneText(R"({"objects":[{"name":"Z","components":[{"type":"NavMeshAgent","sped":2}]}]})"));
    EXPECT_NE(f.lastError().find("speed"), std::string::npos) << f.lastError();  // did you mean
}

}  // namespace
}  // namespace horde::test
