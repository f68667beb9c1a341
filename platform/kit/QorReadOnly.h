// Inspector attribute: draws the decorated field read-only depending on another field's value.
// What Inverse and DisableOnFalse change is the inspector's business; play ignores it all.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class QorReadOnly : public FieldAttribute {
    HORDE_RECORD_DECL(QorReadOnly)
    QorReadOnly(std::string conditionPropertyName, bool inverse, bool disableonfalse)
        : ConditionPropertyName(std::move(conditionPropertyName)), Inverse(inverse), DisableOnFalse(disableonfalse) {}
    /// The field whose value is the condition for drawing this one read-only.
    std::string ConditionPropertyName;
    bool Inverse;
    bool DisableOnFalse;
};

}  // namespace horde
