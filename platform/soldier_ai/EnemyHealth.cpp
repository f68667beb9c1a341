/*
 * Turns lost health into alerts, billboard updates and death. TakeDamage lowers health itself,
 * while Update catches a drop below the last recorded value. Both lead to Hurt, which alerts the
 * StateController and then picks ShowBillboard or Die by the health left. Die sets the flag that
 * closes both entries, so a dead soldier takes no further hits.
 */
#include "platform/soldier_ai/EnemyHealth.h"

#include <algorithm>

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/soldier_ai/StateController.h"

namespace horde {

HORDE_REGISTER(EnemyHealth, HealthManager) {
    t.field("health", &EnemyHealth::health);
    t.field("maxHealth", &EnemyHealth::maxHealth);
    t.field("healthHUD", &EnemyHealth::healthHUD);
    t.note("A soldier's health, with its billboard; see docs/soldier_ai.md.");
}

void EnemyHealth::Awake() {
    // A positive maxHealth from the scene is kept; otherwise the starting health becomes the full
    // length of the bar.
    if (maxHealth <= 0) maxHealth = health;
    seenHealth_ = health;
}

void EnemyHealth::TakeDamage(Vector3, Vector3, float damage, Ref<Collider>, Ref<GameObject> origin) {
    if (dead) return;
    health -= damage;
    Hurt(origin);
}

void EnemyHealth::Update() {
    if (!dead && health < seenHealth_) Hurt({});
}

void EnemyHealth::Hurt(Ref<GameObject> origin) {
    // Recorded first, because Update would otherwise see the same drop next frame and count the
    // hit twice.
    seenHealth_ = health;
    if (auto* c = GetComponent<StateController>(); c && c->aiActive) {
        // The soldier feels where its target is; without a target, where the shot came from.
        c->variables.feelAlert = true;
        if (GameObject* t = c->aimTarget.get()) c->personalTarget = t->transform().position();
        else if (GameObject* o = origin.get()) c->personalTarget = o->transform().position();
    }
    if (health > 0) ShowBillboard();
    else Die();
}

void EnemyHealth::ShowBillboard() {
    GameObject* hud = healthHUD.get();
    if (!hud) return;
    // The billboard is a game component; it is reached through its bindable operation.
    for (const auto& comp : hud->components())
        if (const MethodInfo* m = comp->typeInfo().findMethod("SetVisible")) m->call(comp.get());
    if (Transform* bar = hud->transform().Find("Bar")) {
        Vector3 s = bar->localScale();
        // With 25 of 100 points left the bar is a quarter long. The test keeps a zero maximum out
        // of the division, and the clamp stops health above the maximum from stretching the bar.
        s.x = maxHealth > 0 ? std::clamp(health / maxHealth, 0.0f, 1.0f) : 0.0f;
        bar->setLocalScale(s);
    }
}

void EnemyHealth::Die() {
    dead = true;
    if (GameObject* hud = healthHUD.get()) hud->SetActive(false);
    if (auto* c = GetComponent<StateController>()) c->SwitchOff();
    if (auto* anim = GetComponentInChildren<Animator>(true)) anim->SetBool("Dead", true);
    // The body no longer stops shots or walkers.
    std::vector<Collider*> colliders;
    gameObject()->GetComponents(colliders);
    for (Collider* col : colliders) col->setEnabled(false);
    Log::Info("Soldier down: " + gameObject()->name());
}

}  // namespace horde
