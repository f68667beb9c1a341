// The character kit: the player's character and its brain, the third-person camera, the kit's
// input, held items and weapons with their bullets, damagers, health, the action base for
// add-ons, the game manager and slow motion, body parts that take a share of a character's
// damage, blasts, vehicles and the drive ability, gravity points, the inverse-kinematics helpers
// for add-ons, the animator parameter table and the inspector attributes, hurt feedback and the
// crosshair. Bullets and damagers report their hits to one listener (hit_report.h).
#pragma once

#include "platform/kit/QorAnimatorParameters.h"
#include "platform/kit/QorButton.h"
#include "platform/kit/QorHeader.h"
#include "platform/kit/QorReadOnly.h"
#include "platform/kit/QorSubHeader.h"
#include "platform/kit/action.h"
#include "platform/kit/body_part.h"
#include "platform/kit/bullet.h"
#include "platform/kit/camera_controller.h"
#include "platform/kit/character.h"
#include "platform/kit/crosshair.h"
#include "platform/kit/damager.h"
#include "platform/kit/drive_vehicles.h"
#include "platform/kit/explosion.h"
#include "platform/kit/game_manager.h"
#include "platform/kit/game_mode.h"
#include "platform/kit/gravity.h"
#include "platform/kit/health.h"
#include "platform/kit/hit_report.h"
#include "platform/kit/hurt_feedback.h"
#include "platform/kit/input.h"
#include "platform/kit/inverse_kinematics.h"
#include "platform/kit/items.h"
#include "platform/kit/vehicle.h"
