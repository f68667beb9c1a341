/*
 * Registers the header's text as the record's one field.
 */
#include "platform/kit/QorHeader.h"

namespace horde {

HORDE_RECORD(QorHeader) { r.field("text", &QorHeader::text); }

}  // namespace horde
