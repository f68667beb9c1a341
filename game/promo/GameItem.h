// One game in the cross-promotion list: its title, description and picture, and a tap that
// opens its page in the Android store.
#pragma once

#include <string>

#include "game/promo/CrossPromoGame.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class GameItem : public Component {
    HORDE_COMPONENT(GameItem)
public:
    /// Pictures downloading at once, over every item; the others wait their turn.
    static constexpr int kMaxPictureDownloads = 4;

    Ref<Text> titleText;
    Ref<Image> image;
    Ref<Text> descriptionText;

    /// Shows the game (its picture once downloaded) and makes the item's button open its page.
    void SetUp(CrossPromoGame game);

private:
    void OpenStorePage(const CrossPromoGame& game);
    /// Shows the picture at `url` in `target`; on failure the template's picture stays.
    Routine LoadImage(std::string url, Ref<Image> target);
};

}  // namespace horde
