// Scene-wide kit services: the game manager that registers the player, and slow motion.
#pragma once

#include "platform/engine.h"

namespace horde {

class QorCharacterController;

/// Registers the scene's player so that HUD and other code can reach it, and pauses the game
/// (scenes bind Pause and Resume to their pause menu's buttons).
class QorGameManager : public Component {
    HORDE_COMPONENT(QorGameManager)
public:
    /// The player of the running scene (null before a game manager registered one, and once it
    /// is gone).
    static Ref<QorCharacterController> InstancedPlayer;
    /// The character to register; the scene's first QorCharacterController when unset.
    Ref<QorCharacterController> Player;

    /// Stops the game: time stands still and every sound holds.
    void Pause();
    /// Lets it run again at normal speed, sounds too.
    void Resume();

    void Start() override;
};

/// The scene's slow-motion facility: DoSlowMotion drops the time scale, and the facility raises
/// it back towards 1 by 1/duration per real second. It gives up when something else changes the
/// time scale meanwhile (a pause menu, a game over), so it never undoes them.
class QorSlowmotion : public Component {
    HORDE_COMPONENT(QorSlowmotion)
public:
    /// Acts through the scene's enabled facility; does nothing without one.
    static void DoSlowMotion(float timeScale, float duration);

    void Update() override;
    void dumpExtra(Value& out) const override;

private:
    float recoverRate_ = 0;  // time scale per real second; 0 when not in slow motion
    float lastSet_ = 1;      // the time scale this facility set last
};

}  // namespace horde
