// Shared pieces of the animation tests: documents written beside the fixture's scene, probe
// components that log what the animator does to them, and a one-actor scene.
#pragma once

#include <string>
#include <vector>

#include "platform/animation.h"
#include "support/scene_fixture.h"

namespace horde::test {

/// Writes a document into the fixture's folder and returns the name a scene refers to it by.
std::string writeDocument(SceneFixture& f, const std::string& json);

/// Logs "event NAME" when a clip event calls it.
class AnimationProbe : public Component {
    HORDE_COMPONENT(AnimationProbe)
public:
    void EventAttack();
    void EndReloadWeapon();
};

/// Logs "enter LABEL", "update LABEL" and "exit LABEL".
class ProbeBehaviour : public StateMachineBehaviour {
    HORDE_STATE_BEHAVIOUR(ProbeBehaviour)
public:
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override;
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override;
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override;
};

/// Sets one goal during the inverse-kinematics pass.
class GoalProbe : public Component {
    HORDE_COMPONENT(GoalProbe)
public:
    AvatarIKGoal goal = AvatarIKGoal::RightHand;
    Vector3 target;
    float weight = 1;
    std::vector<int> layers;  // layer indices of the passes seen
    void OnAnimatorIK(int layerIndex) override;
};

/// A scene of one object "/Actor" with a rig, an animator playing `controller` and a probe,
/// plus `extraComponents` (JSON objects, comma separated).
std::string actorScene(const std::string& controller, const std::string& extraComponents = "",
                       const std::string& rig = "");

/// Log texts in order.
std::vector<std::string> logTexts(SceneFixture& f);

}  // namespace horde::test
