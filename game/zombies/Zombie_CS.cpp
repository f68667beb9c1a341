#include "game/zombies/Zombie_CS.h"

#include "game/waves/ZombieWaveManager.h"
#include "game/zombies/MakeNoise.h"
#include "platform/animation.h"
#include "platform/kit.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"

HORDE_ENUM(horde::Zombie_CS::Movment, "Walk", "Run");
HORDE_ENUM(horde::Zombie_CS::HealthBar, "Hidden", "Unhidden");
HORDE_ENUM(horde::Zombie_CS::DestroyED, "Enable", "Disable");
HORDE_ENUM(horde::Zombie_CS::AttackActivation, "Enable", "Disable");

namespace horde {

HORDE_REGISTER(Zombie_CS, Component) {
    t.field("ZombieNavMesh", &Zombie_CS::ZombieNavMesh);
    t.field("Player", &Zombie_CS::Player);
    t.field("Anim", &Zombie_CS::Anim);
    t.field("attackSound", &Zombie_CS::attackSound);
    t.field("audioSource", &Zombie_CS::audioSource);
    t.field("WaveManager", &Zombie_CS::WaveManager);
    t.field("isDead", &Zombie_CS::isDead);
    t.field("Locator", &Zombie_CS::Locator);
    t.field("IsMove", &Zombie_CS::IsMove);
    t.field("Ready", &Zombie_CS::Ready);
    t.field("Loudness", &Zombie_CS::Loudness);
    t.field("ReadyTime", &Zombie_CS::ReadyTime);
    t.field("MovementState", &Zombie_CS::MovementState);
    t.field("NumberMovment", &Zombie_CS::NumberMovment);
    t.field("HealthBarState", &Zombie_CS::HealthBarState);
    t.field("NumberHealth", &Zombie_CS::NumberHealth);
    t.field("DestroyState", &Zombie_CS::DestroyState);
    t.field("NumberDestroy", &Zombie_CS::NumberDestroy);
    t.field("AttackActivationState", &Zombie_CS::AttackActivationState);
    t.field("NumberAttackActivation", &Zombie_CS::NumberAttackActivation);
    t.field("LookAtSpeed", &Zombie_CS::LookAtSpeed);
    t.field("PlayerName", &Zombie_CS::PlayerName);
    t.field("Damage", &Zombie_CS::Damage);
    t.field("Health", &Zombie_CS::Health);
    t.field("RandomDestroy", &Zombie_CS::RandomDestroy);
    t.field("HealthBarUI", &Zombie_CS::HealthBarUI);
    t.field("DistanceToPlayer", &Zombie_CS::DistanceToPlayer);
    t.field("Spawn", &Zombie_CS::Spawn);
    t.field("Pos", &Zombie_CS::Pos);
    t.field("ChackHit", &Zombie_CS::ChackHit);
    t.field("CanISee", &Zombie_CS::CanISee);
    t.method("MakeNoise", &Zombie_CS::MakeNoise);
    t.method("EventAttack", &Zombie_CS::EventAttack);
    t.method("PlayAttackSounds", &Zombie_CS::PlayAttackSounds);
    t.method("EnemyDamage", &Zombie_CS::EnemyDamage);
}

namespace {
constexpr float kReach = 1.3f;  // m, the attack rays
constexpr float kSightRange = 1000.0f;
constexpr float kSightAngle = 45.0f;  // degrees either side of forward
constexpr float kSightDistance = 10.0f;
constexpr float kPushDistance = 1.3f;
constexpr float kStopDistance = 1.0f;
constexpr float kPushSpeed = 5.0f;
constexpr float kTurnDistance = 2.0f;

// What every zombie asks of the same player in a frame, looked up once a frame.
struct PlayerParts {
    Handle player;
    int64_t frame = -1;
    std::vector<Collider*> colliders;
    MakeNoise* noise = nullptr;
};

const PlayerParts& playerParts(GameObject& player) {
    static PlayerParts parts;  // the game runs on one thread; handles never repeat
    const Handle h = ObjectTable::handleOf(&player);
    if (parts.frame != Time::frameCount() || !(parts.player == h)) {
        parts.player = h;
        parts.frame = Time::frameCount();
        parts.colliders.clear();
        player.GetComponents(parts.colliders);
        parts.noise = player.GetComponent<MakeNoise>();
    }
    return parts;
}

// Animator names as ids, hashed once.
const int kWalkId = Animator::StringToHash("Walk");
const int kRunId = Animator::StringToHash("Run");
const int kAttackId = Animator::StringToHash("Attack");
const int kDeathId = Animator::StringToHash("Death");
const int kDeathIntId = Animator::StringToHash("Death_Int");

const Color kSightLine{0, 1, 1, 1};
const Color kCheckLine{0, 1, 0, 1};
const Color kBlowLine{1, 0, 0, 1};

// From the reach point along its forward; drawn for the frame in `color`.
bool castReach(const GameObject& pos, RaycastHit& hit, Color color) {
    const Transform& t = pos.transform();
    const Ray ray(t.position(), t.forward());
    Debug::DrawRay(ray.origin, ray.direction * kReach, color);
    return Physics::Raycast(ray, hit, kReach);
}
}  // namespace

void Zombie_CS::Start() {
    WaveManager = World::current().FindObjectOfType<ZombieWaveManager>();
    audioSource = gameObject()->AddComponent<AudioSource>();
    Transform* bar = transform().Find("HealthBar_Canvas/Slider");
    HealthBarUI = bar ? bar->gameObject().GetComponent<Slider>() : nullptr;
    Transform* pos = transform().Find("Pos");
    Pos = pos ? &pos->gameObject() : nullptr;
    ZombieNavMesh = GetComponent<NavMeshAgent>();
    Anim = GetComponent<Animator>();
    Player = PlayerName.empty() ? nullptr : World::current().Find(PlayerName);
    RandomDestroy = Random::Range(5.0f, 8.0f);
    ChackHit = false;
    if (!Spawn) {
        NumberAttackActivation = static_cast<int>(AttackActivationState);
        NumberMovment = static_cast<int>(MovementState);
        NumberHealth = HealthBarState == HealthBar::Hidden ? 1 : 0;
        NumberDestroy = DestroyState == DestroyED::Enable ? 0 : 1;
    }
    if (NumberAttackActivation == 0) ChackHit = true;
    if (NumberAttackActivation == 1) ChackHit = false;
    partsMissing();
}

// Without its player, eyes, bar, agent or animator a zombie cannot run: it says so once and
// switches itself off instead of failing every frame.
bool Zombie_CS::partsMissing() {
    if (Player && Pos && HealthBarUI && ZombieNavMesh && Anim) return false;
    std::string missing;
    auto need = [&missing](bool present, const std::string& what) {
        if (!present) missing += (missing.empty() ? "" : ", ") + what;
    };
    need(Player.get(), "the player object '" + PlayerName + "'");
    need(Pos.get(), "the child 'Pos'");
    need(HealthBarUI.get(), "the health bar 'HealthBar_Canvas/Slider'");
    need(ZombieNavMesh.get(), "a NavMeshAgent");
    need(Anim.get(), "an Animator");
    Log::Error("Zombie " + name() + " is missing " + missing + "; switched off");
    setEnabled(false);
    return true;
}

void Zombie_CS::Update() {
    if (partsMissing()) return;
    NavMeshAgent& agent = *ZombieNavMesh;
    Animator& anim = *Anim;
    const Vector3 self = transform().position();
    const Vector3 player = Player->transform().position();

    // 1. Close range: stop, and step back from the player.
    const float d = Vector3::Distance(self, player);
    if (d < kStopDistance) agent.setIsStopped(true);
    if (d < kPushDistance) agent.setVelocity((self - player).normalized() * kPushSpeed);

    // 2.
    anim.SetLayerWeight(anim.GetLayerIndex("UpperBody"), 1.0f);

    // 3. A hearing window opens every second.
    if (ReadyTime > 0) ReadyTime -= Time::deltaTime();
    if (ReadyTime <= 0) {
        ReadyTime = 1;
        Ready = false;
    }
    // 4.
    HearingRange();
    // 5. Reads last frame's distance.
    if (DistanceToPlayer < kTurnDistance && ChackHit) LookAtTarget();
    // 6.
    HealthBarUI->setValue(Health / 100.0f);
    // 7.
    if (Health > 0) {
        CheckAttack();
        SeePlayer();
    }
    // 8. Still last frame's distance.
    if (Vector3::Angle(player - self, transform().forward()) < kSightAngle && DistanceToPlayer < kSightDistance &&
        CanISee)
        ChackHit = true;
    // 9.
    DistanceToPlayer = d;
    // 10. Movement.
    if (NumberMovment == 0 || NumberMovment == 1) {
        const int gait = NumberMovment == 0 ? kWalkId : kRunId;
        if (IsMove) {
            agent.speed = NumberMovment == 0 ? 1.5f : 3.0f;
            agent.SetDestination(player);
            anim.SetBool(gait, true);
        } else {
            anim.SetBool(gait, false);
            agent.speed = 0;
        }
    }
    // 11. Runs in every frame from the death on.
    if (Health <= 0) Death();
    // 12.
    if (Health > 0 && (NumberHealth == 0 || NumberHealth == 1)) HealthBarUI->gameObject()->SetActive(NumberHealth == 0);
    // 13.
    if (Ready) {
        horde::MakeNoise* noise = playerParts(*Player).noise;
        if (noise && noise->Noise) ChackHit = true;
    }
}

void Zombie_CS::HearingRange() {
    if (!(Loudness > 0)) return;  // a sphere of no size hears nothing
    // The sphere can only find the player through the player's own colliders: asking those is
    // the same answer as sweeping the crowd around every zombie, at a fraction of the cost.
    GameObject& player = *Player;
    if (player.name() != PlayerName) return;
    const Vector3 self = transform().position();
    for (Collider* c : playerParts(player).colliders)
        if (c->OverlapsSphere(self, Loudness)) {
            Ready = true;
            return;
        }
}

void Zombie_CS::SeePlayer() {
    const Vector3 origin = Pos->transform().position();
    const Vector3 target = Player->transform().position() + Vector3::up();
    RaycastHit hit;
    Debug::DrawLine(origin, target, kSightLine);
    if (Physics::Raycast(Ray(origin, target - origin), hit, kSightRange))
        CanISee = hit.collider->gameObject()->name() == PlayerName;
}

void Zombie_CS::LookAtTarget() {
    if (Health <= 0) return;
    Quaternion look = Quaternion::LookRotation(Player->transform().position() - transform().position(), Vector3::up());
    look.x = 0;
    look.z = 0;
    transform().setRotation(Quaternion::Slerp(transform().rotation(), look, Time::deltaTime() * LookAtSpeed));
}

void Zombie_CS::MakeNoise(float Loudness) {
    if (DistanceToPlayer < Loudness) IsMove = true;
}

void Zombie_CS::CheckAttack() {
    RaycastHit hit;
    if (castReach(*Pos, hit, kCheckLine)) {
        if (hit.collider->gameObject()->CompareTag(PlayerName)) {
            Anim->SetBool(kAttackId, true);
            LookAtSpeed = 2;
            IsMove = false;
        }
        return;  // an obstacle in reach changes nothing
    }
    Anim->SetBool(kAttackId, false);
    if (ChackHit) {
        LookAtSpeed = 3;
        IsMove = true;
    }
}

void Zombie_CS::EventAttack() {
    if (!Pos) return;
    RaycastHit hit;
    if (!castReach(*Pos, hit, kBlowLine)) return;
    GameObject* target = hit.collider->gameObject();
    if (!target->CompareTag(PlayerName)) return;
    PlayAttackSounds();
    if (auto* health = target->GetComponent<QorHealth>()) health->DoDamage(Damage, Vector3::zero());
}

void Zombie_CS::PlayAttackSounds() {
    if (audioSource) audioSource->PlayOneShot(attackSound, 1.0f);
}

void Zombie_CS::EnemyDamage(float Damage) {
    IsMove = true;
    Health -= Damage;
}

void Zombie_CS::Death() {
    Log::Info("Death called for " + name());
    Anim->SetBool(kAttackId, false);
    HealthBarUI->gameObject()->SetActive(false);
    Anim->SetBool(kDeathId, true);
    Anim->SetInteger(kDeathIntId, Random::Range(1, 5));
    ZombieNavMesh->speed = 0;
    if (auto* body = GetComponent<Collider>()) body->setEnabled(false);
    if (Locator) Locator->setEnabled(false);
    if (isDead) return;
    isDead = true;
    if (NumberDestroy == 0) StartCoroutine(TimeToDestroy());
}

Routine Zombie_CS::TimeToDestroy() {
    // Without a wave manager there is nobody to tell; the body still goes.
    if (ZombieWaveManager* manager = WaveManager.get()) manager->ZombieKilled(gameObject());
    co_await WaitForSeconds(RandomDestroy);
    Destroy(gameObject());
}

}  // namespace horde
