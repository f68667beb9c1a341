/*
 * Registers the condition field's name and both flags; the condition is not evaluated here.
 */
#include "platform/kit/QorReadOnly.h"

namespace horde {

HORDE_RECORD(QorReadOnly) {
    r.field("ConditionPropertyName", &QorReadOnly::ConditionPropertyName);
    r.field("Inverse", &QorReadOnly::Inverse);
    r.field("DisableOnFalse", &QorReadOnly::DisableOnFalse);
}

}  // namespace horde
