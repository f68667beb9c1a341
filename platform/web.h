// The web platform: HTTP GET requests whose body arrives as text or as a decoded picture,
// awaited by routines; the transports that answer them (the network in the windowed game, no
// network in headless runs, a table of canned answers in tests); and a JSON reader that fills
// an array of records. See docs/web.md.
#pragma once

#include "platform/engine/loggable_text.h"
#include "platform/web/fake_web.h"
#include "platform/web/folder_web.h"
#include "platform/web/image_decoder.h"
#include "platform/web/json_records.h"
#include "platform/web/transport.h"
#include "platform/web/web_request.h"
#include "platform/web/web_system.h"
