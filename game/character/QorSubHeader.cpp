/*
 * Registers the record's text field under its own name.
 */
#include "game/character/QorSubHeader.h"

namespace horde {

HORDE_RECORD(QorSubHeader) { r.field("text", &QorSubHeader::text); }

}  // namespace horde
