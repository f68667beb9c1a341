// libFuzzer target: any bytes as what a download delivers — a cross-promotion document, a
// picture, and text for the log. Each gives a result or one clear error; decoded pictures have
// the pixels their size says, and loggable text is well-formed and free of control characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/promo/CrossPromoGame.h"
#include "platform/web.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;

    std::vector<horde::CrossPromoGame> games;
    if (!horde::Json::ReadRecords(bytes, games, error) && (error.empty() || !games.empty())) __builtin_trap();

    horde::Texture2D picture;
    error.clear();
    if (horde::decodeImage(bytes, picture, error)) {
        if (picture.width < 1 || picture.height < 1 || picture.width > horde::kMaxPictureSide ||
            picture.height > horde::kMaxPictureSide ||
            picture.pixels->size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }

    std::string logged = horde::loggableText(bytes, 256);
    for (unsigned char c : logged)
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f) __builtin_trap();
    if (bytes.size() <= 64 && logged.size() > 256) __builtin_trap();
    return 0;
}
