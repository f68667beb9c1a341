// Scene-view markers: the spawner's box and icon and the spawn point's sphere, collected only when
// asked for (the developer overlay's "gizmos" box); play never draws them.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

TEST(SceneViewMarkers, TheSpawnersBoxAndIconAndTheSpawnPointsSphere) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Box", "position": [1, 0, 2], "components": [{"type": "Spwner", "Size": [4, 1, 6], "NumberOfZombies": 0}]},
      {"name": "Point", "position": [-3, 0, 5], "components": [{"type": "SpawnPointGizmo"}]},
      {"name": "Blue", "position": [0, 0, 9], "components": [{"type": "SpawnPointGizmo", "gizmoColor": [0, 0, 1, 1], "gizmoSize": 2}]},
      {"name": "Hidden", "active": false, "components": [{"type": "SpawnPointGizmo"}]}]})"))
        << f.lastError();
    f.frames(3);
    const std::vector<Gizmo> markers = Gizmos::Collect(f.world());
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_EQ(markers[0].shape, Gizmo::Shape::WireCube);
    EXPECT_EQ(markers[0].center, Vector3(1, 0, 2));
    EXPECT_EQ(markers[0].size, Vector3(4, 1, 6));
    EXPECT_EQ(markers[0].color, Color(1, 0.5f, 0.3f, 0.7f));
    EXPECT_EQ(markers[1].shape, Gizmo::Shape::Icon);
    EXPECT_EQ(markers[1].icon, "SpawnerIcon.png");
    EXPECT_EQ(markers[2].shape, Gizmo::Shape::Sphere);
    EXPECT_EQ(markers[2].center, Vector3(-3, 0, 5));
    EXPECT_EQ(markers[2].size.x, 0.5f);
    EXPECT_EQ(markers[2].color, Color(1, 0, 0, 1));
    EXPECT_EQ(markers[3].size.x, 2.0f);
    EXPECT_EQ(markers[3].color, Color(0, 0, 1, 1));
    // Nothing of it reaches play: no object, no log, no trace record of its own.
    EXPECT_TRUE(f.records("spawn").empty());
    EXPECT_TRUE(f.records("log").empty());
}
