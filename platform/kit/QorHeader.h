// Inspector attribute: a header shown above the decorated field. No effect in play.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class QorHeader : public FieldAttribute {
    HORDE_RECORD_DECL(QorHeader)
    explicit QorHeader(std::string text) : text(std::move(text)) {}
    std::string text;
};

}  // namespace horde
