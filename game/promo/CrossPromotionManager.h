// The maker's other games in a menu list: downloads the list when the scene starts and adds one
// item for each game to the scroll list's content, in the document's order.
#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/ui.h"

namespace horde {

class CrossPromotionManager : public Component {
    HORDE_COMPONENT(CrossPromotionManager)
public:
    static constexpr std::string_view k_DataURL = "https://promo.example/horde/games.json";
    /// Games the list shows at most (each an item and a picture download); the rest are dropped.
    static constexpr size_t kMaxItems = 32;

    Ref<GameObject> gameItemPrefab;  // carries a GameItem and a Button
    Ref<RectTransform> scrollViewContent;
    /// Shown when the list cannot be fetched, so the panel says why it is empty (optional).
    Ref<GameObject> offlineNotice;

    void Start() override;

private:
    Routine DownloadData();
};

}  // namespace horde
