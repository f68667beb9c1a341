#include "animation_support.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace horde::test {

TempDocuments::~TempDocuments() {
    for (auto& p : paths_) std::remove(p.c_str());
}

std::string TempDocuments::add(const std::string& json) {
    static std::atomic<int> counter{0};
    std::string name = "horde_anim_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + ".json";
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::ofstream(path) << json;
    paths_.push_back(path);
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
    std::string rigComponent = rig.empty() ? R"({"type":"HumanoidRig"})" : R"({"type":"HumanoidRig","rig":")" + rig + "\"}";
    return R"({"objects":[{"name":"Actor","components":[)" + rigComponent +
           R"(,{"type":"Animator","controller":")" + controller + R"("},{"type":"AnimationProbe"})" +
           (extraComponents.empty() ? "" : "," + extraComponents) + "]}]}";
}

std::vector<std::string> logTexts(SceneFixture& f) {
    std::vector<std::string> out;
    for (auto& l : f.world().logLines()) out.push_back(l.text);
    return out;
}

}  // namespace horde::test
