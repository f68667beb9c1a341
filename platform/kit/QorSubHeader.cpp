/*
 * Registers the smaller header's text as the record's one field.
 */
#include "platform/kit/QorSubHeader.h"

namespace horde {

HORDE_RECORD(QorSubHeader) { r.field("text", &QorSubHeader::text); }

}  // namespace horde
