/*
 * Publishes the scene's player through a static reference and drives the global time scale for
 * both pausing and slow motion. Pause and Resume write fixed scales and remember no earlier one.
 * QorSlowmotion compares the clock with the scale it last wrote, so a Pause in mid-recovery makes
 * its next Update give up.
 */
#include "platform/kit/game_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/kit/character.h"

namespace horde {

Ref<QorCharacterController> QorGameManager::InstancedPlayer;

HORDE_REGISTER(QorGameManager, Component) {
    t.field("Player", &QorGameManager::Player);
    t.method("Pause", &QorGameManager::Pause);
    t.method("Resume", &QorGameManager::Resume);
}

void QorGameManager::Pause() {
    Time::setTimeScale(0);
    AudioListener::setPause(true);
}

void QorGameManager::Resume() {
    Time::setTimeScale(1);
    AudioListener::setPause(false);
}

void QorGameManager::Start() {
    if (!Player) Player = World::current().FindObjectOfType<QorCharacterController>();
    InstancedPlayer = Player;
}

HORDE_REGISTER(QorSlowmotion, Component) {
    // The scene's facility acts, whichever object the call names (as the kit's callers do).
    t.operation<float, float>("DoSlowMotion", [](QorSlowmotion&, float timeScale, float duration) {
        QorSlowmotion::DoSlowMotion(timeScale, duration);
    });
}

void QorSlowmotion::DoSlowMotion(float timeScale, float duration) {
    auto* facility = World::current().FindObjectOfType<QorSlowmotion>();
    if (!facility || !facility->enabled() || !std::isfinite(timeScale)) return;
    const float scale = std::clamp(timeScale, 0.0f, 1.0f);
    Time::setTimeScale(scale);
    facility->lastSet_ = scale;
    // With timeScale 0.2 and duration 2 the rate is 0.5 per real second, so full speed returns
    // after 1.6 seconds. A duration of zero or less gives an infinite rate, and the next Update
    // lands on 1.
    facility->recoverRate_ = duration > 0 ? 1.0f / duration : INFINITY;
}

void QorSlowmotion::Update() {
    if (recoverRate_ <= 0) return;
    if (Time::timeScale() != lastSet_) {  // someone else took over the clock
        recoverRate_ = 0;
        return;
    }
    // Unscaled time lets the recovery climb even from scale 0, where scaled frame time stands
    // still.
    const float next = std::min(1.0f, Time::timeScale() + recoverRate_ * Time::unscaledDeltaTime());
    Time::setTimeScale(next);
    lastSet_ = next;
    if (next >= 1) recoverRate_ = 0;
}

void QorSlowmotion::dumpExtra(Value& out) const { out.set("recovering", Value(recoverRate_ > 0)); }

}  // namespace horde
