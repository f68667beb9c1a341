#include "game/aiming/AmmoBoxDrop.h"

namespace horde {

HORDE_REGISTER(AmmoBoxDrop, Component) {
    t.field("WaveManager", &AmmoBoxDrop::WaveManager);
    t.field("BoxTemplate", &AmmoBoxDrop::BoxTemplate);
    t.field("DropPoints", &AmmoBoxDrop::DropPoints);
}

void AmmoBoxDrop::Start() {
    if (!WaveManager) WaveManager = World::current().FindObjectOfType<ZombieWaveManager>();
    if (!WaveManager) Log::Error("AmmoBoxDrop on '" + name() + "': no ZombieWaveManager in the scene");
    if (!BoxTemplate) Log::Error("AmmoBoxDrop on '" + name() + "': no BoxTemplate");
    boxes_.resize(DropPoints.size());
}

void AmmoBoxDrop::Update() {
    const ZombieWaveManager* waves = WaveManager.get();
    if (!waves) return;
    // The wave manager's game flag falls when the last zombie of a wave dies (and at game over,
    // when nobody is left to pick anything up).
    const bool running = waves->Gamestarted;
    if (waveRunning_ && !running && !(waves->player && waves->player->IsDead)) drop();
    waveRunning_ = running;
}

void AmmoBoxDrop::drop() {
    const GameObject* box = BoxTemplate.get();
    if (!box) return;
    for (size_t i = 0; i < DropPoints.size(); ++i) {
        const GameObject* point = DropPoints[i].get();
        if (!point || boxes_[i]) continue;
        boxes_[i] = Instantiate(*box, point->transform().position(), point->transform().rotation());
    }
}

}  // namespace horde
