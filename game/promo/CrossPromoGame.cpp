/*
 * Binds each member to the record field of the same name, so that Json::ReadRecords can fill it.
 */
#include "game/promo/CrossPromoGame.h"

namespace horde {

HORDE_RECORD(CrossPromoGame) {
    r.field("title", &CrossPromoGame::title);
    r.field("ios_id", &CrossPromoGame::ios_id);
    r.field("android_id", &CrossPromoGame::android_id);
    r.field("image_url", &CrossPromoGame::image_url);
    r.field("description", &CrossPromoGame::description);
}

}  // namespace horde
