// The soldier system: the soldiers' thinking as one pass over a contiguous list, once a frame
// after the routine pass and before the navigation agents move (so destinations set while
// thinking are walked in the same frame), the registry of held cover spots (one array keyed by
// the soldier's slot), and the state graphs, read once per world.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/soldier_ai/State.h"

namespace horde {

class StateController;

class SoldierAISystem final : public System {
public:
    /// Before the navigation agents (-10) and the animators (100).
    int order() const override { return -20; }
    void postUpdate() override;

    void add(StateController& c);
    void remove(StateController& c);
    const std::vector<StateController*>& soldiers() const { return soldiers_; }

    Vector3 spot(int32_t slot) const { return spots_[static_cast<size_t>(slot)]; }
    void setSpot(int32_t slot, Vector3 spot) { spots_[static_cast<size_t>(slot)] = spot; }
    bool nearSpot(Vector3 spot, float margin, int32_t exceptSlot = -1) const;

    /// The graph at an asset path (beside `documentFile` first, then under the asset root);
    /// null with `error` set when it cannot be read. Each path is read once.
    std::shared_ptr<const StateGraph> graph(const std::string& assetPath, const std::string& documentFile,
                                            std::string& error);

private:
    std::vector<StateController*> soldiers_;
    std::vector<Vector3> spots_;  // held cover spots, by slot
    std::map<std::string, std::shared_ptr<const StateGraph>> graphs_;
    std::map<std::string, std::string> graphErrors_;
};

}  // namespace horde
