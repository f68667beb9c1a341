/*
 * Runs the thinking of the registered soldiers and holds what they share: the claimed cover spots
 * and the loaded state graphs. A soldier's slot is its index in both the soldier and the spot
 * array, so the two must change together. In each pass a soldier thinks before it is animated, so
 * the animation step sees that frame's decisions.
 */
#include "platform/soldier_ai/soldier_system.h"

#include "platform/engine/asset_path.h"
#include "platform/engine/json_file.h"
#include "platform/soldier_ai/EnemyAnimation.h"
#include "platform/soldier_ai/StateController.h"

namespace horde {

HORDE_SYSTEM(SoldierAISystem);

void SoldierAISystem::postUpdate() {
    // A soldier removed during the pass (destroyed by another's shot) swaps the last one into
    // its place, which then skips this frame's thinking.
    for (size_t i = 0; i < soldiers_.size(); ++i) {
        StateController* c = soldiers_[i];
        if (!c || !c->ready_ || !c->aiActive || !c->isActiveAndEnabled()) continue;
        c->Think();
        if (c->enemyAnimation) c->enemyAnimation->Animate(*c, Time::deltaTime());
    }
}

void SoldierAISystem::add(StateController& c) {
    if (c.slot_ >= 0) return;
    c.slot_ = static_cast<int32_t>(soldiers_.size());
    soldiers_.push_back(&c);
    // An infinite spot stands for no claim, which nearSpot does not count as near.
    spots_.push_back(Vector3::one() * Mathf::Infinity);
}

void SoldierAISystem::remove(StateController& c) {
    if (c.slot_ < 0) return;
    size_t i = static_cast<size_t>(c.slot_);
    c.slot_ = -1;
    soldiers_[i] = soldiers_.back();
    spots_[i] = spots_.back();
    if (soldiers_[i]) soldiers_[i]->slot_ = static_cast<int32_t>(i);
    soldiers_.pop_back();
    spots_.pop_back();
}

// Distances are compared squared, and a spot exactly margin away counts as near. An exceptSlot of
// -1 matches no index, so no spot is left out.
bool SoldierAISystem::nearSpot(Vector3 spot, float margin, int32_t exceptSlot) const {
    float m2 = margin * margin;
    for (size_t i = 0; i < spots_.size(); ++i) {
        if (static_cast<int32_t>(i) == exceptSlot) continue;
        // Infinity never lies near: its distance is infinite (or NaN, which compares false).
        if ((spots_[i] - spot).sqrMagnitude() <= m2) return true;
    }
    return false;
}

std::shared_ptr<const StateGraph> SoldierAISystem::graph(const std::string& assetPath, const std::string& documentFile,
                                                         std::string& error) {
    std::string full;
    if (!resolveAssetPath(assetPath, documentFile, World::current().assetRoot(), full, error)) {
        if (error.rfind("missing ", 0) == 0) error = "missing state graph " + assetPath;
        return nullptr;
    }
    if (auto it = graphs_.find(full); it != graphs_.end()) {
        if (!it->second) error = graphErrors_[full];
        return it->second;
    }
    std::string text;
    std::shared_ptr<const StateGraph> g;
    if (readTextFile(full, text, error)) g = ParseStateGraph(text, full, error);
    // Failures are stored as null too, so a bad graph is read once and later requests get the same
    // message; a path that fails to resolve is not stored.
    graphs_.emplace(full, g);
    if (!g) graphErrors_[full] = error;
    return g;
}

}  // namespace horde
