// What the aim add-ons say when a part they need is missing: one log line naming the object,
// the first time only, so that a broken scene does not fill the log sixty times a second.
#pragma once

#include <string_view>

#include "platform/engine.h"

namespace horde {

class AimSetupReport {
public:
    /// Logs "<type> on '<object>': <problem>" as an error, the first time only.
    void missing(const Component& who, std::string_view problem);

private:
    bool reported_ = false;
};

}  // namespace horde
