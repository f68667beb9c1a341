/*
 * Registers the button's method name and caption as fields and its declaring type as state.
 */
#include "platform/kit/QorButton.h"

namespace horde {

HORDE_RECORD(QorButton) {
    r.field("methodName", &QorButton::methodName);
    r.field("labelText", &QorButton::labelText);
    // The type goes out as its name, or as an empty Value when null.
    r.state("classType", [](const QorButton& b) { return b.ClassType() ? Value(b.ClassType()->name) : Value(); });
}

}  // namespace horde
