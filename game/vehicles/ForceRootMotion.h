// An animator state behaviour: while its state plays, the kit character's clips move it (root
// motion) as long as it stands upright or upside down, and not while it is tilted; leaving the
// state can switch root motion off again.
#pragma once

#include "platform/animation.h"
#include "platform/kit.h"

namespace horde {

class ForceRootMotion : public StateMachineBehaviour {
    HORDE_STATE_BEHAVIOUR(ForceRootMotion)
public:
    Ref<QorCharacterBrain> Controller;     // found on the animator's object
    bool ForceRootMotionRotation = false;  // let the clip turn the character too
    bool DisableOnEndTransition = true;    // root motion off when the state is left

    void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    bool findController(Animator& animator);
};

}  // namespace horde
