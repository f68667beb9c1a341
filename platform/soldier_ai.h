// The soldier AI framework: per-soldier state controllers playing state graphs of shared
// actions and decisions, the framework's senses and steps, the cover registry, the soldiers'
// animation driver, health and alerts, and HealthManager, the base of every health that
// hit-scan shots damage. The one header game code includes for them. See docs/soldier_ai.md.
#pragma once

#include "platform/soldier_ai/AlertManagement.h"
#include "platform/soldier_ai/CoverLookup.h"
#include "platform/soldier_ai/EnemyAnimation.h"
#include "platform/soldier_ai/EnemyHealth.h"
#include "platform/soldier_ai/EnemyVariables.h"
#include "platform/soldier_ai/HealthManager.h"
#include "platform/soldier_ai/State.h"
#include "platform/soldier_ai/StateController.h"
#include "platform/soldier_ai/Stats.h"
#include "platform/soldier_ai/ai_step.h"
#include "platform/soldier_ai/framework_actions.h"
#include "platform/soldier_ai/senses.h"
