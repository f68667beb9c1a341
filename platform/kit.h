// The character kit: the player's character and its brain, the third-person camera, the kit's
// input, held items and weapons with their bullets, health, the action base for add-ons, the
// game manager and slow motion, body parts that take a share of a character's damage, blasts,
// vehicles and the drive ability, gravity points and the inverse-kinematics helpers for add-ons.
#pragma once

#include "platform/kit/action.h"
#include "platform/kit/body_part.h"
#include "platform/kit/bullet.h"
#include "platform/kit/camera_controller.h"
#include "platform/kit/character.h"
#include "platform/kit/drive_vehicles.h"
#include "platform/kit/explosion.h"
#include "platform/kit/game_manager.h"
#include "platform/kit/game_mode.h"
#include "platform/kit/gravity.h"
#include "platform/kit/health.h"
#include "platform/kit/input.h"
#include "platform/kit/inverse_kinematics.h"
#include "platform/kit/items.h"
#include "platform/kit/vehicle.h"
