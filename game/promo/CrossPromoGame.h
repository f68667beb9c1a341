// One promoted game, as the cross-promotion document lists it.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

struct CrossPromoGame {
    HORDE_RECORD_DECL(CrossPromoGame)
    std::string title;
    std::string ios_id;      // read, not used
    std::string android_id;  // appended to the store link
    std::string image_url;
    std::string description;
};

}  // namespace horde
