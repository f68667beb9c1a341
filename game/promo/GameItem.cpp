#include "game/promo/GameItem.h"

#include "platform/application.h"
#include "platform/web.h"

namespace horde {

HORDE_REGISTER(GameItem, Component) {
    t.field("titleText", &GameItem::titleText);
    t.field("image", &GameItem::image);
    t.field("descriptionText", &GameItem::descriptionText);
    t.method("SetUp", &GameItem::SetUp);
}

void GameItem::SetUp(CrossPromoGame game) {
    if (Text* title = titleText.get()) title->setText(game.title);
    if (Text* description = descriptionText.get()) description->setText(game.description);
    StartCoroutine(LoadImage(game.image_url, image));
    if (Button* button = GetComponentInChildren<Button>(true)) {
        button->onClick.AddListener([self = Ref<GameItem>(this), game] {
            if (GameItem* item = self.get()) item->OpenStorePage(game);
        });
    }
}

void GameItem::OpenStorePage(const CrossPromoGame& game) {
    Application::OpenURL("market://details?id=" + game.android_id);
}

namespace {
int g_pictureDownloads = 0;  // in flight, over every item

/// Holds one download slot for as long as the routine holding it lives, however it ends.
struct DownloadSlot {
    DownloadSlot() { ++g_pictureDownloads; }
    ~DownloadSlot() { --g_pictureDownloads; }
    DownloadSlot(const DownloadSlot&) = delete;
    DownloadSlot& operator=(const DownloadSlot&) = delete;
};
}  // namespace

Routine GameItem::LoadImage(std::string url, Ref<Image> target) {
    // Waiting routines resume in the scheduler's fixed order: the same turns every run.
    while (g_pictureDownloads >= kMaxPictureDownloads) co_await NextFrame{};
    DownloadSlot slot;
    WebRequest request = WebRequest::GetTexture(std::move(url));
    WebResponse response = co_await request.SendWebRequest();
    Image* shown = target.get();
    if (!response.ok() || !shown) co_return;
    // The whole texture, pivot at its centre: what a sprite of a texture is.
    shown->sprite = Sprite::Create(response.texture);
}

}  // namespace horde
