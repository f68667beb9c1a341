// Inspector attribute: a smaller header shown above the decorated field. No effect in play.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class QorSubHeader : public FieldAttribute {
    HORDE_RECORD_DECL(QorSubHeader)
    explicit QorSubHeader(std::string text) : text(std::move(text)) {}
    std::string text;
};

}  // namespace horde
