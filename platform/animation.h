// The animation platform: the animator and its controllers, state behaviours, the humanoid rig
// and its bones, and the inverse-kinematics pass. The one header game code includes for them.
// Formats and semantics: docs/animation.md.
#pragma once

#include "platform/animation/animator.h"
#include "platform/animation/humanoid.h"
#include "platform/animation/state_machine_behaviour.h"
