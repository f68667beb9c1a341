// A soldier's brain: it plays the states of its state graph once a frame (from the soldier
// system's pass, see docs/soldier_ai.md) and holds everything per soldier that the shared
// steps read and write.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation.h"
#include "platform/soldier_ai/EnemyVariables.h"
#include "platform/soldier_ai/State.h"

namespace horde {

class CoverLookup;
class EnemyAnimation;
class SoldierAISystem;

/// The `graph` field: an asset path whose document is read (and checked) as the scene loads,
/// so a bad graph fails the scene with its own file and place.
struct StateGraphAsset {
    std::string path;
    std::shared_ptr<const StateGraph> graph;
};

template <>
struct Codec<StateGraphAsset> {
    static std::string typeName() { return "state graph"; }
    static bool read(const Value& v, StateGraphAsset& out, ReadContext& ctx);
    static Value write(const StateGraphAsset& a) { return a.path.empty() ? Value() : Value(a.path); }
    static void copy(const StateGraphAsset& s, StateGraphAsset& d, const CopyMap&) { d = s; }
};

class StateController : public Component {
    HORDE_COMPONENT(StateController)
public:
    StateGraphAsset graph;                      // asset path of the state graph document
    bool aiActive = true;                       // thinks once a frame while true
    float perceptionRadius = 20;                // metres: hearing, and the soldier's notion of "around"
    float viewRadius = 30;                      // metres of sight
    float viewAngle = 120;                      // degrees of the field of view (full angle)
    float blindEngageTime = 30;                 // seconds engaging without seeing the target
    int bullets = 30;                           // cartridges in the magazine; its size when it wakes
    Ref<GameObject> aimTarget;                  // the target (the player); by tag "Player" when unset
    std::vector<Ref<GameObject>> patrolPoints;  // walked in turn; none: wander round the post

    // Run-time state, reflected so that dumps and scripts see it.
    float nearRadius = 0;     // half perceptionRadius, set when the soldier wakes
    int coverHash = -1;       // id of the cover whose spot is held
    Vector3 personalTarget;   // where the target was last seen, heard or felt
    bool focusSight = false;  // face personalTarget rather than the way it walks
    bool targetInSight = false;
    bool reloading = false;
    bool hadClearShot = false;
    bool haveClearShot = false;
    int magBullets = 0;  // magazine size
    EnemyVariables variables;
    std::string currentState;               // name of the state being played (read-only)
    double nextShotTime = 0;                // game time the weapon may fire again
    Vector3 timedCoverSpot = kNoCoverSpot;  // the spot whose stay waitInCoverTimer counts

    const GeneralStats* generalStats = nullptr;  // the graph's tuning assets
    const ClassStats* classStats = nullptr;
    NavMeshAgent* nav = nullptr;
    EnemyAnimation* enemyAnimation = nullptr;
    CoverLookup* coverLookup = nullptr;
    const State* remainState = nullptr;

    /// The held cover spot; positive infinity on all axes when none is held.
    Vector3 CoverSpot() const;
    void CoverSpot(Vector3 spot);
    /// True when another soldier's registered cover spot lies within `margin` metres of `spot`.
    bool IsNearOtherSpot(Vector3 spot, float margin) const;

    /// Side-steps with the body turned to personalTarget (animator "Strafe").
    void Strafing(bool value);
    bool strafing() const { return strafing_; }
    /// Raises or lowers the weapon (animator "Aim", changed only when the value changes).
    void Aiming(bool value);
    bool aiming() const { return aiming_; }

    /// Receiver of "AlertCallback": a shot was fired at `origin` near the soldier.
    void AlertCallback(Vector3 origin);
    /// Called by the reload animation at its end: refills the magazine.
    void EndReloadWeapon();

    const State* state() const { return current_; }
    int32_t slot() const { return slot_; }
    /// Makes `next` the current state and enters it (the framework and its tests call this).
    void TransitionToState(const State* next);
    /// One frame of thinking: the current state's actions and transitions.
    void Think();
    /// Game time at which the current state was entered.
    double stateEnteredAt() const { return stateEnteredAt_; }

    // Senses the steps share.
    Vector3 position() const { return transform().position(); }
    Vector3 eyePosition() const;
    /// The point aimed at on the target (its chest), or personalTarget without a target.
    Vector3 targetPoint() const;
    /// Whether nothing of the obstacle mask lies between `from` and `to` other than the target.
    bool LineClear(Vector3 from, Vector3 to) const;
    Vector3 targetVelocity() const { return targetVelocity_; }
    Vector3 home() const { return home_; }
    int nextPatrolPoint() { return patrolIndex_++; }

    /// Takes the soldier out of play (death): thinking stops, the agent stands.
    void SwitchOff();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void dumpExtra(Value& out) const override;

private:
    friend class SoldierAISystem;
    SoldierAISystem* system_ = nullptr;
    int32_t slot_ = -1;
    const State* current_ = nullptr;
    double stateEnteredAt_ = 0;
    bool strafing_ = false;
    bool aiming_ = false;
    bool ready_ = false;  // started with everything it needs
    Vector3 home_;
    int patrolIndex_ = 0;
    Vector3 lastTargetPosition_;
    Vector3 targetVelocity_;
    bool targetSeenBefore_ = false;
    int strafeHash_ = 0, aimHash_ = 0;
};

}  // namespace horde
