// The engine platform: objects, components, routines, time, messages, scenes, templates,
// reflection, the log and random numbers. The one header game code includes for them.
#pragma once

#include "platform/engine/event.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"
#include "platform/engine/value.h"
#include "platform/engine/world.h"
