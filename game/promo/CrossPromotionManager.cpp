/*
 * Fetches the promotion document in a coroutine, parses it into records and instantiates an item
 * under the scroll content for each one kept. A failed request, an unreadable document or an unset
 * reference ends the routine before any item is made. Of these, only the failed request shows the
 * offline notice.
 */
#include "game/promo/CrossPromotionManager.h"

#include <vector>

#include "game/promo/CrossPromoGame.h"
#include "game/promo/GameItem.h"
#include "platform/web.h"

namespace horde {

HORDE_REGISTER(CrossPromotionManager, Component) {
    t.field("gameItemPrefab", &CrossPromotionManager::gameItemPrefab);
    t.field("scrollViewContent", &CrossPromotionManager::scrollViewContent);
    t.field("offlineNotice", &CrossPromotionManager::offlineNotice);
}

void CrossPromotionManager::Start() { StartCoroutine(DownloadData()); }

Routine CrossPromotionManager::DownloadData() {
    // The request is released when the routine ends, however it ends.
    WebRequest request = WebRequest::Get(std::string(k_DataURL));
    WebResponse response = co_await request.SendWebRequest();
    if (!response.ok()) {
        Log::Error("Failed to download crosspromo data");
        if (GameObject* notice = offlineNotice.get()) notice->SetActive(true);
        co_return;
    }
    // The document comes from outside: logged as data, and bounded.
    Log::Info(loggableText(response.text));
    std::vector<CrossPromoGame> games;
    std::string error;
    if (!Json::ReadRecords(response.text, games, error)) {
        Log::Error("Could not read crosspromo data: " + loggableText(error, 512));
        co_return;
    }
    // Resolved after the download, not before it, since the objects may go away during the wait.
    GameObject* prefab = gameItemPrefab.get();
    RectTransform* content = scrollViewContent.get();
    if (!prefab || !content) co_return;
    // With 40 games listed the warning says 32 shown and 8 dropped; it is built before the resize
    // because it needs the full count.
    if (games.size() > kMaxItems) {
        Log::Warning("crosspromo data lists " + std::to_string(games.size()) + " games; the first " +
                     std::to_string(kMaxItems) + " are shown, " + std::to_string(games.size() - kMaxItems) +
                     " dropped");
        games.resize(kMaxItems);
    }
    for (const CrossPromoGame& game : games) {
        GameObject* item = Instantiate(*prefab, &content->transform());
        if (GameItem* gameItem = item->GetComponent<GameItem>()) gameItem->SetUp(game);
    }
}

}  // namespace horde
