// The kit's bullet: a fast bullet meets a thin body at a low frame rate, once, and stops there;
// a bullet that meets nothing goes after its lifetime.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/physics.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

/// Records the trigger contacts its object gets.
class ContactRecorder : public Component {
    HORDE_COMPONENT(ContactRecorder)
public:
    std::vector<std::string> from;
    std::vector<Vector3> at;  // where the other side was
    void OnTriggerEnter(Collider& other) override {
        from.push_back(other.gameObject()->name());
        at.push_back(other.transform().position());
    }
};

// A 10 cm plate 5 m ahead of a bullet that covers 6.7 m a frame at 30 frames a second.
const char* kRange = R"({"objects": [
  {"name": "Plate", "position": [0, 1, 5],
   "components": [{"type": "BoxCollider", "size": [2, 2, 0.1]}, {"type": "ContactRecorder"}]},
  {"name": "Round", "tag": "Bullet", "position": [0, 1, 0],
   "components": [{"type": "Bullet", "BulletDamage": 12.9, "Speed": 200}]}
]})";

}  // namespace

HORDE_REGISTER(ContactRecorder, Component) {}

TEST(Bullet, MeetsAThinBodyAtThirtyFramesASecondOnceAndStopsThere) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kRange)) << f.lastError();
    Ref<GameObject> round(f.find("/Round"));
    auto* plate = f.find("/Plate")->GetComponent<ContactRecorder>();
    ASSERT_TRUE(round->GetComponent<Collider>());
    EXPECT_TRUE(round->GetComponent<Collider>()->isTrigger) << "a bullet without a collider gets a trigger sphere";
    f.frames(1, 30);
    EXPECT_FALSE(round) << "a spent bullet goes at the end of the frame";
    ASSERT_EQ(plate->from, std::vector<std::string>{"Round"});
    EXPECT_NEAR(plate->at[0].z, 4.95f, 1e-3f) << "it stops where it met the plate";
    f.frames(10, 30);
    EXPECT_EQ(plate->from.size(), 1u);
}

TEST(Bullet, ThatMeetsNothingGoesAfterItsLifetimeAndDestroyBulletWaits) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Stray", "components": [{"type": "Bullet", "LifeTime": 0.5, "Speed": 10}]},
      {"name": "Held", "components": [{"type": "Bullet", "LifeTime": 0, "Speed": 0}]}
    ]})"))
        << f.lastError();
    Ref<GameObject> stray(f.find("/Stray")), held(f.find("/Held"));
    f.frames(1);
    held->GetComponent<Bullet>()->DestroyBullet(0.25f);
    f.simulate(0.2);
    EXPECT_TRUE(stray);
    EXPECT_NEAR(stray->transform().position().z, 10 * 13 / 60.0f, 1e-3f);
    EXPECT_TRUE(held);
    f.simulate(0.1);
    EXPECT_FALSE(held);
    f.simulate(0.3);
    EXPECT_FALSE(stray);
}
