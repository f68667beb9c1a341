// The character kit: the player's character, its health, its weapons and their bullets.
#pragma once

#include "platform/kit/bullet.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
