// The audio platform: clips by name, sources, one-shots, clips at a point, the global pause.
// Headless, sound only keeps time and is traced; the window plays it on the sound device.
#pragma once

#include "platform/audio/audio_system.h"
#include "platform/audio/clip.h"
#include "platform/audio/output.h"
#include "platform/audio/source.h"
