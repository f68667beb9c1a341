#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/waves/ZombieWaveManager.h"
#include "platform/engine/input_script.h"
#include "platform/kit.h"
#include "platform/physics.h"

namespace horde {

namespace {

constexpr float kEngageRange = 12;     // metres: the bot shoots at zombies nearer than this
constexpr float kTurnPerFrame = 0.5f;  // most "Mouse X"/"Mouse Y" a frame: it turns like a hand would
constexpr float kArenaRadius = 17;     // metres from the centre it likes to stay within

Vector3 flat(Vector3 v) { return {v.x, 0, v.z}; }

/// Zombies still standing: tagged "Zombie" with their body's collider on (a dead one's is off).
std::vector<GameObject*> liveZombies(World& world) {
    std::vector<GameObject*> out;
    for (GameObject* z : world.FindGameObjectsWithTag("Zombie")) {
        const Collider* body = z->GetComponent<Collider>();
        if (z->isTemplate() || !body || !body->enabled()) continue;
        out.push_back(z);
    }
    return out;
}

bool shown(World& world, const char* path) {
    GameObject* o = world.Find(path);
    return o && o->activeInHierarchy();
}

/// A per-frame axis value on a grid of 1/64, so that recordings stay short and exact.
float quantised(float v) { return std::round(Mathf::Clamp(v, -1.0f, 1.0f) * 64) / 64; }

}  // namespace

void AutoplayBot::hold(World& world, const std::string& name, bool down) {
    bool& was = held_[name];
    if (was == down && world.input().held.count(name) && world.input().held.at(name) == down) return;
    was = down;
    InputEvent e{InputEvent::Kind::Key};
    e.name = name;
    e.down = down;
    applyInputEvent(world, e);
}

void AutoplayBot::axis(World& world, const std::string& name, float value) {
    // Set every frame: a window's devices write the axes anew before the bot acts.
    InputEvent e{InputEvent::Kind::Axis};
    e.name = name;
    e.number = quantised(value);
    applyInputEvent(world, e);
}

void AutoplayBot::click(World& world, const std::string& path) {
    lastClick_ = world.time().unscaledTime;
    InputEvent e{InputEvent::Kind::Click};
    e.name = path;
    applyInputEvent(world, e);
}

void AutoplayBot::releaseAll(World& world) {
    for (auto& [name, down] : held_)
        if (down) hold(world, name, false);
    for (const char* a : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) axis(world, a, 0);
}

void AutoplayBot::act(World& world) {
    if (world.FindObjectOfType<ZombieWaveManager>()) fight(world);
    else menu(world);
}

void AutoplayBot::menu(World& world) {
    releaseAll(world);
    gameOverSince_ = -1;
    const double now = world.time().unscaledTime;
    // The main menu's start button, once (the menu then waits for the play scene to load).
    if (shown(world, "/Canvas/StartButton") && !shown(world, "/Canvas/LoadingPanel") && now - lastClick_ > 2)
        click(world, "/Canvas/StartButton");
}

void AutoplayBot::fight(World& world) {
    const double now = world.time().unscaledTime;
    auto* player = world.FindObjectOfType<QorCharacterController>();
    QorCameraController* cam = player ? player->MyPivotCamera.get() : nullptr;
    if (shown(world, "/Canvas/GameOverPanel")) {
        releaseAll(world);
        if (gameOverSince_ < 0) gameOverSince_ = now;
        if (now - gameOverSince_ > 2 && now - lastClick_ > 2) click(world, "/Canvas/GameOverPanel/RestartButton");
        return;
    }
    gameOverSince_ = -1;
    if (!player || !cam || player->IsDead || world.time().timeScale <= 0) {
        releaseAll(world);
        return;
    }

    const Vector3 me = player->transform().position();
    GameObject* nearest = nullptr;
    float nearestDistance = Mathf::Infinity;
    Vector3 away;  // pushed away from every zombie near, more from nearer ones
    for (GameObject* z : liveZombies(world)) {
        const Vector3 d = flat(me - z->transform().position());
        const float dist = d.magnitude();
        if (dist < nearestDistance) nearestDistance = dist, nearest = z;
        if (dist < 14 && dist > 0.01f) away += d.normalized() * (1.0f / std::max(dist, 1.0f));
    }

    // Turn the camera (and so the crosshair) onto the nearest zombie's chest.
    float mouseX = 0, mouseY = 0;
    bool onTarget = false;
    if (nearest) {
        const Vector3 eye = cam->centerRay().origin;
        const Vector3 to = nearest->transform().position() + Vector3::up() * 1.1f - eye;
        // An unsteady hand: the aim wanders a few degrees round the target.
        const float wobble = 5 * std::sin(static_cast<float>(world.time().time) * 2.3f);
        const float yaw = std::atan2(to.x, to.z) * Mathf::Rad2Deg + wobble;
        const float pitch = -std::atan2(to.y, flat(to).magnitude()) * Mathf::Rad2Deg + wobble * 0.5f;
        const float sens = cam->MouseSensibility > 0 ? cam->MouseSensibility : 1;
        mouseX = Mathf::Clamp(Mathf::DeltaAngle(cam->rotytarget, yaw) / sens, -kTurnPerFrame, kTurnPerFrame);
        mouseY = Mathf::Clamp(-Mathf::DeltaAngle(cam->rotxtarget, pitch) / sens, -kTurnPerFrame, kTurnPerFrame);
        const GameObject* seen = cam->GetObjectOnCameraCenter(kEngageRange, cam->CrosshairRaycastLayerMask);
        onTarget = seen && seen->CompareTag("Zombie");
    }
    axis(world, "Mouse X", mouseX);
    axis(world, "Mouse Y", mouseY);

    // Keep its distance: away from the zombies, back towards the middle when far out.
    Vector3 want = away;
    const float fromCentre = flat(me).magnitude();
    if (fromCentre > kArenaRadius) want += flat(-me).normalized() * ((fromCentre - kArenaRadius) * 0.3f);
    if (!nearest && fromCentre > 3) want = flat(-me).normalized();
    if (want.magnitude() < 0.15f) want = Vector3::zero();
    want = Vector3::ClampMagnitude(want * 3, 1);
    const Quaternion heading = Quaternion::Euler(0, cam->currentYaw(), 0);
    axis(world, "Horizontal", Vector3::Dot(want, heading * Vector3::right()));
    axis(world, "Vertical", Vector3::Dot(want, heading * Vector3::forward()));

    const Weapon* gun = player->WeaponInUseRightHand.get();
    const bool engaged = nearest && nearestDistance < kEngageRange;
    // It walks back while it shoots (running would spoil its aim), so runners catch it up.
    hold(world, "Fire2", engaged);
    hold(world, "Fire1", engaged && onTarget && gun && gun->BulletsAmounts > 0);
    // Reload when empty, or when nothing is close and the magazine is under half.
    const bool reload =
        gun && !gun->IsReloading() && gun->TotalBullets > 0 &&
        (gun->BulletsAmounts == 0 || (nearestDistance > 15 && gun->BulletsAmounts * 2 < gun->BulletsPerMagazine));
    hold(world, "R", reload && !held_["R"]);
}

void SessionReport::line(const char* what, int wave, int kills, float health) {
    const double fps = waveWall_ > 0 ? static_cast<double>(waveFrames_) / waveWall_ : 0;
    std::printf("autoplay: %s wave %d: kills %d, health %.0f, %.0f frames a second\n", what, wave, kills, health, fps);
    std::fflush(stdout);
    waveFrames_ = 0;
    waveWall_ = 0;
}

void SessionReport::frame(World& world, double frameSeconds) {
    ++frames_;
    ++waveFrames_;
    wall_ += frameSeconds;
    waveWall_ += frameSeconds;
    gameTime_ = world.time().time;
    const auto& log = world.logLines();
    for (; logSeen_ < log.size(); ++logSeen_) {
        const LogLine& l = log[logSeen_];
        if (l.level == LogLevel::Info) continue;
        (l.level == LogLevel::Error ? errors_ : warnings_)++;
        std::fprintf(stderr, "horde: %s: %s\n", l.level == LogLevel::Error ? "error" : "warning", l.text.c_str());
    }
    auto* manager = world.FindObjectOfType<ZombieWaveManager>();
    if (!manager) return;
    const auto* player = manager->player.get();
    const auto* health = player ? player->GetComponent<QorHealth>() : nullptr;
    const float hp = health ? health->Health : 0;
    const int kills = manager->accumulatedZombiesKilled;
    if (Ref<ZombieWaveManager>(manager).handle() != manager_) {  // a new game
        manager_ = Ref<ZombieWaveManager>(manager).handle();
        wave_ = manager->currentWave;
        over_ = false;
        gameKills_ = 0;
        ++games_;
        waveFrames_ = 0;
        waveWall_ = 0;
    }
    kills_ += kills - gameKills_;
    gameKills_ = kills;
    if (manager->currentWave != wave_) {
        line("cleared", wave_, kills, hp);
        wave_ = manager->currentWave;
    }
    bestWave_ = std::max(bestWave_, wave_);
    if (!over_ && (player == nullptr || player->IsDead)) {
        over_ = true;
        line("game over in", wave_, kills, hp);
    }
}

void SessionReport::summary() const {
    const double fps = wall_ > 0 ? static_cast<double>(frames_) / wall_ : 0;
    std::printf(
        "autoplay: %lld frames, %.1f s of game time in %.1f s (%.0f frames a second); %d game%s, best wave %d, "
        "%d zombies killed; %d errors, %d warnings logged\n",
        static_cast<long long>(frames_), gameTime_, wall_, fps, games_, games_ == 1 ? "" : "s", bestWave_, kills_,
        errors_, warnings_);
    std::fflush(stdout);
}

}  // namespace horde
