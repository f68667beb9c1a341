/*
 * Builds the scenes and documents the animation tests load, and probes that leave a trace of what
 * the animator did. actorScene puts a controller's name, often one from writeDocument, into a
 * one-object scene; once that runs, AnimationProbe and ProbeBehaviour log fixed texts, and
 * logTexts hands them back in order for comparing. GoalProbe works without the log: in each pass
 * it keeps the layer index and sets its goal again.
 */
#include "animation_support.h"

namespace horde::test {

std::string writeDocument(SceneFixture& f, const std::string& json) {
    // Shared by the whole test process, so two documents do not get the same name even in
    // different fixtures.
    static int counter = 0;
    std::string name = "animation_" + std::to_string(counter++) + ".json";
    f.writeFile(name, json);
    return name;
}

HORDE_REGISTER(AnimationProbe, Component) {
    t.method("EventAttack", &AnimationProbe::EventAttack);
    t.method("EndReloadWeapon", &AnimationProbe::EndReloadWeapon);
}
void AnimationProbe::EventAttack() { Log::Info("event EventAttack"); }
void AnimationProbe::EndReloadWeapon() { Log::Info("event EndReloadWeapon"); }

HORDE_REGISTER_BEHAVIOUR(ProbeBehaviour) { r.field("label", &ProbeBehaviour::label); }
void ProbeBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) { Log::Info("enter " + label); }
void ProbeBehaviour::OnStateUpdate(Animator&, const AnimatorStateInfo&, int) { Log::Info("update " + label); }
void ProbeBehaviour::OnStateExit(Animator&, const AnimatorStateInfo&, int) { Log::Info("exit " + label); }

HORDE_REGISTER(GoalProbe, Component) {
    t.field("goal", &GoalProbe::goal);
    t.field("target", &GoalProbe::target);
    t.field("weight", &GoalProbe::weight);
}
void GoalProbe::OnAnimatorIK(int layerIndex) {
    layers.push_back(layerIndex);
    Animator* a = GetComponent<Animator>();
    a->SetIKPosition(goal, target);
    a->SetIKPositionWeight(goal, weight);
}

std::string actorScene(const std::string& controller, const std::string& extraComponents, const std::string& rig) {
    // An empty name leaves the `rig` member out instead of writing an empty one, so the component
    // keeps its own default.
    std::string rigComponent =
        rig.empty() ? R"({"type":"HumanoidRig"})" : R"({"type":"HumanoidRig","rig":")" + rig + "\"}";
    return R"({"objects":[{"name":"Actor","components":[)" + rigComponent + R"(,{"type":"Animator","controller":")" +
           controller + R"("},{"type":"AnimationProbe"})" + (extraComponents.empty() ? "" : "," + extraComponents) +
           "]}]}";
}

std::vector<std::string> logTexts(SceneFixture& f) {
    std::vector<std::string> out;
    for (auto& l : f.world().logLines()) out.push_back(l.text);
    return out;
}

}  // namespace horde::test
