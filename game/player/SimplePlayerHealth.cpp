/*
 * Keeps the player's health, which TakeDamage lowers and OnGUI watches. While it is positive OnGUI
 * draws the number; the first call that finds it at zero or below starts ReloadScene. That routine
 * announces the death, hides the HUD, pauses the audio, blanks the camera and then loads scene 0.
 */
#include "game/player/SimplePlayerHealth.h"

#include <charconv>

#include "platform/audio.h"
#include "platform/hurt_hud.h"
#include "platform/input.h"
#include "platform/rendering.h"
#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(SimplePlayerHealth, HealthManager) {
    t.field("health", &SimplePlayerHealth::health);
    t.field("canvas", &SimplePlayerHealth::canvas);
    t.field("hurtPrefab", &SimplePlayerHealth::hurtPrefab);
    t.field("decayFactor", &SimplePlayerHealth::decayFactor);
}

namespace {
/// A number as the HUD shows it: shortest form, no trailing zeros (100, 72.5).
std::string plainNumber(float v) {
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // adds no terminator, so the string is cut at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

void SimplePlayerHealth::Awake() {
    // Undoes the pause that ReloadScene sets before it loads the scene.
    AudioListener::setPause(false);
    hurtUI = gameObject()->AddComponent<HurtHUD>();
    hurtUI->Setup(canvas.get(), hurtPrefab.get(), decayFactor, gameObject());
}

void SimplePlayerHealth::TakeDamage(Vector3, Vector3, float damage, Ref<Collider>, Ref<GameObject> origin) {
    // Not clamped: 10 health less 25 damage leaves -15, which OnGUI treats as dead.
    health -= damage;
    // A hit without an origin has no direction to show. The origin's instance id is its
    // identity key: one marker per shooter.
    if (hurtPrefab && canvas && hurtUI && origin)
        hurtUI->DrawHurtUI(&origin->transform(), static_cast<int>(origin->instanceId()));
}

void SimplePlayerHealth::OnGUI() {
    if (health > 0) {
        float screenHeight = Input::screenSize().y;
        GUI::Label(Rect(0, screenHeight - 60, 30, 30), plainNumber(health), 50, Color::white());
    } else if (!dead) {
        // OnGUI runs again and again while health stays at or below zero; this flag keeps the
        // reload to a single start.
        dead = true;
        StartCoroutine(ReloadScene());
    }
}

Routine SimplePlayerHealth::ReloadScene() {
    gameObject()->SendMessage("PlayerDead", {}, SendMessageOptions::DontRequireReceiver);
    co_await WaitForSeconds(0.5f);
    if (GameObject* hud = canvas.get()) hud->SetActive(false);
    AudioListener::setPause(true);
    if (Camera* camera = Camera::main()) {
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color::black();
        // A mask without layers draws no objects, which leaves just the black background.
        camera->cullingMask = LayerMask(0);
    }
    // Together with the first wait, the scene loads about 1.5 s after the death.
    co_await WaitForSeconds(1.0f);
    SceneManager::LoadScene(0);
}

}  // namespace horde
