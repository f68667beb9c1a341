// The character kit: the player's character, its health and its weapons.
#pragma once

#include "platform/kit/character.h"
#include "platform/kit/health.h"
