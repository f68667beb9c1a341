#include "platform/kit/QorButton.h"

namespace horde {

HORDE_RECORD(QorButton) {
    r.field("methodName", &QorButton::methodName);
    r.field("labelText", &QorButton::labelText);
}

}  // namespace horde
