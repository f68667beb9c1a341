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

// From the reach point along its forward; drawn for the frame in `color`. `origin`, when given,
// receives the reach point (the very value of its transform's position()).
bool castReach(const GameObject& pos, RaycastHit& hit, Color color, Vector3* origin = nullptr) {
    Vector3 from, scale;
    Quaternion rotation;
    pos.transform().worldPose(from, rotation, scale);
    if (origin) *origin = from;
    const Ray ray(from, rotation * Vector3::forward());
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
    Parts parts;
    resolveParts(parts);
}

// Without its player, eyes, bar, agent or animator a zombie cannot run: it says so once and
// switches itself off instead of failing every frame. Objects die only between updates, so what
// this resolves stays valid for the rest of the frame.
bool Zombie_CS::resolveParts(Parts& parts) {
    parts = {Player.get(), memo_.get<kPos>(Pos), memo_.get<kBar>(HealthBarUI), memo_.get<kAgent>(ZombieNavMesh),
             memo_.get<kAnim>(Anim)};
    if (parts.player && parts.pos && parts.bar && parts.agent && parts.anim) return true;
    std::string missing;
    auto need = [&missing](bool present, const std::string& what) {
        if (!present) missing += (missing.empty() ? "" : ", ") + what;
    };
    need(parts.player, "the player object '" + PlayerName + "'");
    need(parts.pos, "the child 'Pos'");
    need(parts.bar, "the health bar 'HealthBar_Canvas/Slider'");
    need(parts.agent, "a NavMeshAgent");
    need(parts.anim, "an Animator");
    Log::Error("Zombie " + name() + " is missing " + missing + "; switched off");
    setEnabled(false);
    return false;
}

// The layer's index only changes with the animator or its controller; layerCount() binds a
// controller not yet read, as GetLayerIndex would. `anim` is what `Anim` resolves to, so its
// handle names it without reading the animator.
int Zombie_CS::upperBodyLayer(Animator& anim) {
    anim.layerCount();
    const Handle h = Anim.handle();
    if (!(layerAnimator_ == h) || layerController_ != anim.runtimeController()) {
        layerAnimator_ = h;
        layerController_ = anim.runtimeController();
        upperBodyLayer_ = anim.GetLayerIndex("UpperBody");
    }
    return upperBodyLayer_;
}

void Zombie_CS::Update() {
    Parts parts;
    if (!resolveParts(parts)) return;
    NavMeshAgent& agent = *parts.agent;
    Animator& anim = *parts.anim;
    // Neither moves during the update (agents move the zombies after it).
    const Vector3 self = transform().position();
    const Vector3 player = parts.player->transform().position();
    // 1. Close range: stop, and step back from the player.
    const float d = Vector3::Distance(self, player);
    if (d < kStopDistance) agent.setIsStopped(true);
    if (d < kPushDistance) agent.setVelocity((self - player).normalized() * kPushSpeed);

    // 2.
    anim.SetLayerWeight(upperBodyLayer(anim), 1.0f);

    // 3. A hearing window opens every second.
    if (ReadyTime > 0) ReadyTime -= Time::deltaTime();
    if (ReadyTime <= 0) {
        ReadyTime = 1;
        Ready = false;
    }
    // 4.
    HearingRange(*parts.player, self);
    // 5. Reads last frame's distance.
    if (DistanceToPlayer < kTurnDistance && ChackHit) LookAtTarget(self, player);
    // 6.
    parts.bar->setValue(Health / 100.0f);
    // 7.
    if (Health > 0) {
        // Both rays are cast before what they met is read: the objects they hit lie far apart in
        // memory, and the second ray runs while the first one's arrives.
        RaycastHit reach, sight;
        Vector3 eye;
        const bool reached = castReach(*parts.pos, reach, kCheckLine, &eye);
        const bool sighted = castSight(eye, player, sight);
        lastMet_[0] = reached ? reach.record : nullptr;
        lastMet_[1] = sighted ? sight.record : nullptr;
        CheckAttack(anim, reached ? &reach : nullptr);
        SeePlayer(sighted ? &sight : nullptr, *parts.player);
    }
    // 8. Still last frame's distance; the angle, the dearest test, last.
    if (CanISee && DistanceToPlayer < kSightDistance &&
        Vector3::Angle(player - self, transform().forward()) < kSightAngle)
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
    if (Health <= 0) Death(parts);
    // 12.
    if (Health > 0 && (NumberHealth == 0 || NumberHealth == 1)) showBar(*parts.bar, NumberHealth == 0);
    // 13.
    if (Ready) {
        horde::MakeNoise* noise = playerParts(*parts.player).noise;
        if (noise && noise->Noise) ChackHit = true;
    }
}

// SetActive returns at once when the bar already is as asked; while no object anywhere changed
// its active flag or parent since this zombie last set its bar (GameObject::hierarchyEpoch), the
// bar still is, and the call is spared along with reading the bar's object.
void Zombie_CS::showBar(Slider& bar, bool shown) {
    const Handle h = HealthBarUI.handle();  // the bar's handle without reading the bar
    if (barShown_ == shown && barShownEpoch_ == GameObject::hierarchyEpoch() && barShownFor_ == h) return;
    bar.gameObject()->SetActive(shown);
    barShown_ = shown;
    barShownFor_ = h;
    barShownEpoch_ = GameObject::hierarchyEpoch();
}

void Zombie_CS::HearingRange(GameObject& player, Vector3 self) {
    if (!(Loudness > 0)) return;  // a sphere of no size hears nothing
    // The sphere can only find the player through the player's own colliders: asking those is
    // the same answer as sweeping the crowd around every zombie, at a fraction of the cost.
    if (player.name() != PlayerName) return;
    for (Collider* c : playerParts(player).colliders)
        if (c->OverlapsSphere(self, Loudness)) {
            Ready = true;
            return;
        }
}

void Zombie_CS::prefetch() const {
    // Its own members after the lead the pass has asked for, up to the distance to the player:
    // what follows only start-up, a blow and death read.
    const char* self = reinterpret_cast<const char*>(this);
    prefetchLines(self + kPrefetchLead,
                  static_cast<size_t>(reinterpret_cast<const char*>(&DistanceToPlayer + 1) - self) - kPrefetchLead);
    prefetchLines(gameObject(), GameObject::kFrameBytes);
    // Of its parts, only the lines this update reads: the rest would be gone again before the
    // passes that read it.
    prefetchSpan(memo_.peek<kPos>(), GameObject::kTransformSpan);
    prefetchSpan(memo_.peek<kAgent>(), NavMeshAgent::kOwnerSpan);
    prefetchSpan(memo_.peek<kAnim>(), Animator::kOwnerSpan);
    prefetchSpan(memo_.peek<kBar>(), Slider::kValueSpan);
    // The rays of this frame start about where the last one did.
    if (Health > 0) {
        Physics::PrefetchRay(sightFrom_);
        Physics::PrefetchHit(lastMet_[0]);
        Physics::PrefetchHit(lastMet_[1]);
    }
}

bool Zombie_CS::castSight(Vector3 eye, Vector3 playerPosition, RaycastHit& hit) {
    const Vector3 target = playerPosition + Vector3::up();
    sightFrom_ = eye;
    Debug::DrawLine(eye, target, kSightLine);
    return Physics::Raycast(Ray(eye, target - eye), hit, kSightRange);
}

void Zombie_CS::SeePlayer(const RaycastHit* hit, const GameObject& player) {
    if (!hit) return;
    // The player's own name is at hand; another object's has to be fetched.
    const GameObject* seen = hit->gameObject;
    CanISee = (seen == &player ? player : *seen).name() == PlayerName;
}

void Zombie_CS::LookAtTarget(Vector3 self, Vector3 player) {
    if (Health <= 0) return;
    Quaternion look = Quaternion::LookRotation(player - self, Vector3::up());
    look.x = 0;
    look.z = 0;
    transform().setRotation(Quaternion::Slerp(transform().rotation(), look, Time::deltaTime() * LookAtSpeed));
}

void Zombie_CS::MakeNoise(float Loudness) {
    if (DistanceToPlayer < Loudness) IsMove = true;
}

void Zombie_CS::CheckAttack(Animator& anim, const RaycastHit* hit) {
    if (hit) {
        if (hit->gameObject->CompareTag(PlayerName)) {
            anim.SetBool(kAttackId, true);
            LookAtSpeed = 2;
            IsMove = false;
        }
        return;  // an obstacle in reach changes nothing
    }
    anim.SetBool(kAttackId, false);
    if (ChackHit) {
        LookAtSpeed = 3;
        IsMove = true;
    }
}

void Zombie_CS::EventAttack() {
    if (!Pos) return;
    RaycastHit hit;
    if (!castReach(*Pos, hit, kBlowLine)) return;
    GameObject* target = hit.gameObject;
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

void Zombie_CS::Death(const Parts& parts) {
    Log::Info("Death called for " + name());
    parts.anim->SetBool(kAttackId, false);
    parts.bar->gameObject()->SetActive(false);
    parts.anim->SetBool(kDeathId, true);
    parts.anim->SetInteger(kDeathIntId, Random::Range(1, 5));
    parts.agent->speed = 0;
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
