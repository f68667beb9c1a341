// A world with a baked nav mesh and agents made by code, for the navigation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "navigation/nav_geometry.h"
#include "support/scene_fixture.h"

namespace horde::test {

class NavFixture : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(scene.loadSceneText(R"({"objects":[]})")) << scene.lastError(); }

    /// A 20 x 20 m floor with a 2 m high wall along z from -10 to 6 at x = 0: the way from one
    /// side to the other goes round its end, through the 4 m gap at z = 6..10.
    static TriangleSoup wallRoom() {
        TriangleSoup soup;
        soup.floor(Vector3::zero(), 20, 20).box(Vector3(0, 1, -2), Vector3(1, 2, 16));
        return soup;
    }

    NavMeshAgent* agent(Vector3 at, const std::string& name = "Agent") {
        GameObject* o = scene.world().CreateGameObject(name);
        o->transform().setPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }
    static Vector3 position(NavMeshAgent* a) { return a->transform().position(); }
    static float flatDistance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, 0, a.z - b.z).magnitude(); }

    /// Plays frames at 60 fps until `done` holds or `seconds` pass; false on timeout.
    template <class F>
    bool runUntil(F&& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            scene.frames(1);
            if (done()) return true;
        }
        return false;
    }

    SceneFixture scene;
};

}  // namespace horde::test
