/*
 * Runs a soldier's state machine and holds what its steps share: target, cover spot, ammunition
 * and animator flags. Start takes the tuning and the remain marker from the graph, finds the
 * components it needs and enters the initial state. After that, Think lets the current state act
 * and decide, and the state calls back into TransitionToState to switch. Cover spots are kept in
 * the SoldierAISystem under this soldier's slot, which lets soldiers check for spots held by
 * others.
 */
#include "platform/soldier_ai/StateController.h"

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/soldier_ai/CoverLookup.h"
#include "platform/soldier_ai/EnemyAnimation.h"
#include "platform/soldier_ai/soldier_system.h"

namespace horde {

HORDE_REGISTER(StateController, Component) {
    t.field("graph", &StateController::graph);
    t.field("aiActive", &StateController::aiActive);
    t.field("perceptionRadius", &StateController::perceptionRadius);
    t.field("viewRadius", &StateController::viewRadius);
    t.field("viewAngle", &StateController::viewAngle);
    t.field("blindEngageTime", &StateController::blindEngageTime);
    t.field("bullets", &StateController::bullets);
    t.field("aimTarget", &StateController::aimTarget);
    t.field("patrolPoints", &StateController::patrolPoints);
    t.field("nearRadius", &StateController::nearRadius);
    t.field("coverHash", &StateController::coverHash);
    t.field("personalTarget", &StateController::personalTarget);
    t.field("focusSight", &StateController::focusSight);
    t.field("targetInSight", &StateController::targetInSight);
    t.field("reloading", &StateController::reloading);
    t.field("hadClearShot", &StateController::hadClearShot);
    t.field("haveClearShot", &StateController::haveClearShot);
    t.field("magBullets", &StateController::magBullets);
    t.field("variables", &StateController::variables);
    t.field("currentState", &StateController::currentState);
    t.method("AlertCallback", &StateController::AlertCallback);
    t.method("EndReloadWeapon", &StateController::EndReloadWeapon);
    t.note("A soldier's brain: plays the states of its state graph; see docs/soldier_ai.md.");
}

bool Codec<StateGraphAsset>::read(const Value& v, StateGraphAsset& out, ReadContext& ctx) {
    // Null and an empty path both mean no graph and are accepted here; Start then reports the
    // graph as missing. A path that yields no graph is a read error.
    if (v.isNull()) {
        out = {};
        return true;
    }
    if (!v.isString()) return ctx.error("expected the asset path of a state graph"), false;
    out.path = v.asString();
    out.graph = nullptr;
    if (out.path.empty()) return true;
    auto* system = World::current().system<SoldierAISystem>();
    std::string error;
    if (system) out.graph = system->graph(out.path, ctx.documentFile(), error);
    if (!out.graph) return ctx.error(error), false;
    return true;
}

// Reads as kNoCoverSpot while the soldier has no system or slot, so callers need no separate check
// for that.
Vector3 StateController::CoverSpot() const { return system_ && slot_ >= 0 ? system_->spot(slot_) : kNoCoverSpot; }

void StateController::CoverSpot(Vector3 spot) {
    if (system_ && slot_ >= 0) system_->setSpot(slot_, spot);
}

bool StateController::IsNearOtherSpot(Vector3 spot, float margin) const {
    // The soldier's own held spot is not another's: it may move along the same cover.
    return system_ && system_->nearSpot(spot, margin, slot_);
}

void StateController::Strafing(bool value) {
    strafing_ = value;
    if (enemyAnimation && enemyAnimation->anim) enemyAnimation->anim->SetBool(strafeHash_, value);
}

void StateController::Aiming(bool value) {
    // Unchanged values stop here, so the animator is written only when aiming really switches.
    if (value == aiming_) return;
    aiming_ = value;
    if (enemyAnimation && enemyAnimation->anim) enemyAnimation->anim->SetBool(aimHash_, value);
}

void StateController::AlertCallback(Vector3 origin) {
    if (!aiActive) return;
    variables.hearAlert = true;
    personalTarget = origin;
}

void StateController::EndReloadWeapon() {
    bullets = magBullets;
    reloading = false;
}

void StateController::TransitionToState(const State* next) {
    // Null and the remain marker both leave the current state running, with its entry time
    // untouched.
    if (!next || next == remainState) return;
    // The new state, its name and its entry time are in place before Enter, so the enable hooks
    // that run there already see the controller in the new state.
    current_ = next;
    currentState = next->name;
    stateEnteredAt_ = Time::time();
    next->Enter(*this);
}

void StateController::Think() {
    // The target's motion, for hearing: what it moved since the last frame.
    if (GameObject* t = aimTarget.get()) {
        Vector3 p = t->transform().position();
        float dt = Time::deltaTime();
        // The first sighting has no earlier position and gives zero, as does a frame of no length.
        // Later, a target that moved 0.1 units in 0.02 s has a speed of 5 units/s. This comes
        // before UpdateState so that decisions use the current frame's motion.
        targetVelocity_ = targetSeenBefore_ && dt > 0 ? (p - lastTargetPosition_) / dt : Vector3::zero();
        lastTargetPosition_ = p;
        targetSeenBefore_ = true;
    }
    if (current_) current_->UpdateState(*this, remainState);
}

// Follows the crouch flag of the animation driver, so crouching lowers the point from which the
// soldier sees; 1.6 is the height used before the stats are known.
Vector3 StateController::eyePosition() const {
    bool crouched = enemyAnimation && enemyAnimation->crouched();
    float h = generalStats ? (crouched ? generalStats->crouchEyeHeight : generalStats->eyeHeight) : 1.6f;
    return position() + Vector3::up() * h;
}

Vector3 StateController::targetPoint() const {
    // The point lies 1.2 units above the target's origin, whereas personalTarget is used as it is.
    if (GameObject* t = aimTarget.get()) return t->transform().position() + Vector3::up() * 1.2f;
    return personalTarget;
}

// Only obstacles in the stats' mask count, and triggers are ignored. A hit is traced up through
// its parents, so a collider on a child object still counts as part of the target or of the
// soldier.
bool StateController::LineClear(Vector3 from, Vector3 to) const {
    RaycastHit hit;
    LayerMask mask = generalStats ? generalStats->obstacleMask : LayerMask::all();
    if (!Physics::Linecast(from, to, hit, mask, QueryTriggerInteraction::Ignore)) return true;
    // The target's own colliders do not hide it, nor the soldier's own.
    for (Transform* t = hit.transform(); t; t = t->parent()) {
        GameObject* o = &t->gameObject();
        if (o == aimTarget.get() || o == gameObject()) return true;
    }
    return false;
}

void StateController::SwitchOff() {
    aiActive = false;
    Strafing(false);
    Aiming(false);
    if (nav && nav->isActiveAndEnabled()) nav->setIsStopped(true);
}

void StateController::Awake() {
    // Derived from the perception radius at each wake, so a radius of 20 gives 10 whatever the
    // scene stored.
    nearRadius = perceptionRadius * 0.5f;
    // The bullets the soldier wakes with define a full magazine, which EndReloadWeapon later
    // restores.
    magBullets = bullets;
    strafeHash_ = Animator::StringToHash("Strafe");
    aimHash_ = Animator::StringToHash("Aim");
}

void StateController::OnEnable() {
    system_ = World::current().system<SoldierAISystem>();
    if (system_) system_->add(*this);
    // Must follow the registration above, since the setter writes through system_ and the slot. A
    // soldier enabled again thus starts without an old cover spot.
    CoverSpot(kNoCoverSpot);
}

void StateController::OnDisable() {
    if (system_) system_->remove(*this);
}

void StateController::Start() {
    if (graph.graph) {
        // These pointers refer into the shared graph and stay valid only as long as it lives; the
        // values are common to its soldiers.
        generalStats = &graph.graph->generalStats;
        classStats = &graph.graph->classStats;
        remainState = &graph.graph->remainState;
    }
    home_ = position();
    // Starts with a point straight ahead, so that there is a sensible place to face before any
    // target or alert sets one.
    personalTarget = position() + transform().forward() * perceptionRadius;
    nav = GetComponent<NavMeshAgent>();
    enemyAnimation = GetComponent<EnemyAnimation>();
    if (GameObject* gc = World::current().FindWithTag("GameController")) coverLookup = gc->GetComponent<CoverLookup>();
    if (!aimTarget.get()) aimTarget = World::current().FindWithTag("Player");

    std::string missing;
    // Collects each missing part, so that a single error names them all.
    auto need = [&](bool ok, const char* what) {
        if (!ok) missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(graph.graph != nullptr, "a state graph (graph)");
    need(nav != nullptr, "a NavMeshAgent");
    need(enemyAnimation && enemyAnimation->anim, "an EnemyAnimation with an Animator");
    need(coverLookup != nullptr, "the CoverLookup on the object tagged \"GameController\"");
    if (!missing.empty()) {
        Log::Error("Soldier " + gameObject()->path() + " is missing " + missing + "; it is switched off");
        aiActive = false;
        setEnabled(false);
        return;
    }
    ready_ = true;
    // Comes last because entering a state runs its steps' enable hooks, which may use the
    // navigation, animation and cover references found above.
    TransitionToState(graph.graph->initialState);
}

void StateController::dumpExtra(Value& out) const {
    Vector3 s = CoverSpot();
    // An infinite x marks the absence of a spot and is written as an empty value.
    out.set("CoverSpot", std::isinf(s.x) ? Value() : Codec<Vector3>::write(s));
    out.set("Strafing", strafing_);
    out.set("Aiming", aiming_);
}

}  // namespace horde
