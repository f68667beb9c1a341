/*
 * Holds the fixed table of sounds and looks names up in it for both code and scene documents. Both
 * paths copy name and length from the table, so a scene cannot set a clip's length. They differ in
 * failure: named() logs and returns no clip, while fromValue() reports to the read context and
 * returns false.
 */
#include "platform/audio/clip.h"

#include "platform/engine/world.h"

namespace horde {

const std::vector<ClipInfo>& clipCatalogue() {
    static const std::vector<ClipInfo> clips = {
        {"countdown", 1.0f, "a countdown's start: three short rising beeps"},
        {"wave_start", 2.0f, "a wave begins: a low horn swelling and fading"},
        {"wave_end", 2.5f, "the game is over: a falling minor chord"},
        {"gunshot", 0.3f, "a gunshot: a sharp crack of noise with a quick decay"},
        {"zombie_attack", 0.4f, "a zombie's blow lands: a dull thud"},
        {"hit_marker", 0.08f, "a shot lands: a short bright tick"},
        {"critical_hit", 0.3f, "a heavy shot lands: a high ringing double ping"},
        {"reload_click", 0.2f, "a magazine snapping home: a short click"},
    };
    return clips;
}

// The pointer stays valid because the table is a static constant; names must match exactly, case
// included.
static const ClipInfo* findClip(std::string_view name) {
    for (const ClipInfo& c : clipCatalogue())
        if (name == c.name) return &c;
    return nullptr;
}

AudioClip AudioClip::named(std::string_view name) {
    if (const ClipInfo* c = findClip(name)) return {c->name, c->length};
    Log::Error("unknown audio clip `" + std::string(name) + "` (the clips are listed in docs/audio.md)");
    return {};
}

bool AudioClip::fromValue(const Value& v, AudioClip& out, ReadContext& ctx) {
    // Cleared first, so null and every failure leave no clip rather than the previous one.
    out = {};
    if (v.isNull()) return true;
    if (!v.isString()) return ctx.error("expected the name of an audio clip, or null"), false;
    if (const ClipInfo* c = findClip(v.asString())) {
        out = {c->name, c->length};
        return true;
    }
    std::vector<std::string> names;
    for (const ClipInfo& c : clipCatalogue()) names.push_back(c.name);
    std::string hint = closestName(v.asString(), names);
    ctx.error("unknown audio clip `" + v.asString() + "`" + (hint.empty() ? "" : "; did you mean `" + hint + "`?") +
              " (the clips are listed in docs/audio.md)");
    return false;
}

}  // namespace horde
