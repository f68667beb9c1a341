// One zombie's behaviour: senses (hearing, sight), close-range push, turning, chase, attack,
// damage taken, death and removal. Drives the zombie's own navigation agent and animator.
#pragma once

#include <string>

#include "platform/audio.h"
#include "platform/engine.h"

namespace horde {

class NavMeshAgent;
class Animator;
class AnimatorController;
class AudioSource;
class Collider;
class Slider;
struct RaycastHit;
class ZombieWaveManager;

class Zombie_CS : public Component {
    HORDE_COMPONENT(Zombie_CS)
    // First, within the component's first lines, which a pass asks for before it calls
    // prefetch() (Component::kPrefetchLead): what prefetch() reads. Where the last sight ray
    // started, the health, what the last two rays met and the parts as last resolved (kept while
    // no object dies; the player, whom every zombie shares, is looked up each time). Then the
    // animator layer and health bar as this zombie last saw them. All an update reads of the
    // component, through DistanceToPlayer, fits its first five lines.
    Vector3 sightFrom_;

public:
    float Health = 100;  // dies at 0 or below

private:
    const void* lastMet_[2] = {};        // query records of the reach and sight hits, as hints only
    enum { kPos, kBar, kAgent, kAnim };  // memo_'s order
    RefMemos<GameObject, Slider, NavMeshAgent, Animator> memo_;
    // "UpperBody"'s index, looked up once for this animator and controller.
    Handle layerAnimator_;
    const AnimatorController* layerController_ = nullptr;
    int upperBodyLayer_ = -1;
    // The bar's active flag as this zombie last set it, and when.
    Handle barShownFor_;
    bool barShown_ = false;
    uint64_t barShownEpoch_ = 0;

public:
    // Author's choices; start-up copies each into its integer companion unless a spawner has.
    enum class Movment { Walk = 0, Run = 1 };
    enum class HealthBar { Hidden = 0, Unhidden = 1 };
    enum class DestroyED { Enable = 0, Disable = 1 };
    enum class AttackActivation { Enable = 0, Disable = 1 };

    // What an update reads comes first (in the lines after the memos above), through
    // DistanceToPlayer, where prefetch() stops; then what start-up, a blow and death read.
    Ref<NavMeshAgent> ZombieNavMesh;
    Ref<GameObject> Player;
    Ref<Animator> Anim;
    Ref<Slider> HealthBarUI;
    Ref<GameObject> Pos;  // eye and reach point
    // Ahead of the fields below: comparing the name reads a whole vector register's width from
    // its first character on, which stays within the line this way.
    std::string PlayerName;
    bool IsMove = false;
    bool Ready = false;
    bool ChackHit = false;  // has noticed the player
    bool CanISee = false;
    float Loudness = 1;  // hearing radius, m
    float ReadyTime = 0;
    int NumberMovment = 0;  // 0 walks, 1 runs, anything else stands
    int NumberHealth = 0;   // 0 shows the bar while alive, 1 hides it
    float LookAtSpeed = 3;
    float DistanceToPlayer = 0;  // m, as of the previous frame

    AudioClip attackSound;
    Ref<AudioSource> audioSource;
    Ref<ZombieWaveManager> WaveManager;
    bool isDead = false;
    Ref<Collider> Locator;
    Movment MovementState = Movment::Walk;
    HealthBar HealthBarState = HealthBar::Hidden;
    DestroyED DestroyState = DestroyED::Enable;
    int NumberDestroy = 0;  // 0: reported and removed after death; otherwise the body stays
    AttackActivation AttackActivationState = AttackActivation::Enable;
    int NumberAttackActivation = 0;  // 0: starts having noticed the player
    float Damage = 0;                // health points per blow
    float RandomDestroy = 0;         // s between death and removal
    bool Spawn = false;              // a spawner has filled the integer companions

    void Start() override;
    void Update() override;
    /// The zombie's parts, the crowd cell its last sight ray started in and what its last two
    /// rays met.
    void prefetch() const override;

    /// Starts the chase at once when the player is closer than `Loudness` m.
    void MakeNoise(float Loudness);
    /// The blow, called by the attack animation.
    void EventAttack();
    void PlayAttackSounds();
    /// Receiver of "EnemyDamage": health points to lose.
    void EnemyDamage(float Damage);

private:
    // What a frame works with, each resolved from its reference once a frame.
    struct Parts {
        GameObject* player;
        GameObject* pos;
        Slider* bar;
        NavMeshAgent* agent;
        Animator* anim;
    };

    void HearingRange(GameObject& player, Vector3 self);
    /// The sight ray from `eye` to the player's chest; what it hit, if anything, in `hit`.
    bool castSight(Vector3 eye, Vector3 playerPosition, RaycastHit& hit);
    /// What the sight ray hit (null: nothing) decides whether the zombie sees the player.
    void SeePlayer(const RaycastHit* hit, const GameObject& player);
    void LookAtTarget(Vector3 self, Vector3 player);
    /// What the reach ray hit (null: nothing) decides the attack.
    void CheckAttack(Animator& anim, const RaycastHit* hit);
    void Death(const Parts& parts);
    Routine TimeToDestroy();
    bool resolveParts(Parts& parts);
    int upperBodyLayer(Animator& anim);
    void showBar(Slider& bar, bool shown);
};

}  // namespace horde
