// The scene's cover registry, on the object tagged "GameController". Every object tagged
// `coverTag` with a BoxCollider offers spots along the outside of its four upright faces, at
// `spotSpacing` metres apart and `spotOffset` metres out, placed on the nav mesh. The best spot
// for a soldier hides it from its personalTarget behind its cover, is not near another
// soldier's held spot (unless avoidTakenSpots is off) and is the nearest such spot to it.
#pragma once

#include <utility>
#include <vector>

#include "platform/engine.h"

namespace horde {

class StateController;

class CoverLookup : public Component {
    HORDE_COMPONENT(CoverLookup)
public:
    std::string coverTag = "Cover";  // objects whose box colliders give cover
    float spotOffset = 0.8f;         // metres from the face to the spot (about a body's half width plus a margin)
    float spotSpacing = 1.6f;        // metres between the spots along a face
    float searchRadius = 25;         // metres from the soldier: spots farther away are not considered
    float minTargetDistance = 4;     // metres: spots nearer the target than this are not considered
    float hideAngle = 60;            // degrees: the face must turn to the target within this
    bool avoidTakenSpots = true;     // skip spots within the soldier's nearRadius of another's held spot

    struct Spot {
        Vector3 position;
        Vector3 outward;  // the face's normal, away from the cover
        int coverId;
    };

    /// (cover id, spot) of the best spot for the controller, or (-1, +infinity) when none qualifies.
    std::pair<int, Vector3> GetBestCoverSpot(const StateController& controller);
    const std::vector<Spot>& spots();

    void Start() override;
    void dumpExtra(Value& out) const override;

private:
    void Build();
    std::vector<Spot> spots_;
    bool built_ = false;
};

}  // namespace horde
