// Objects and components: lifecycle order, activation, hierarchy, finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/probes.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;
using Lines = std::vector<std::string>;

namespace {

/// Info lines logged since the last call.
class Journal {
public:
    explicit Journal(SceneFixture& f) : f_(f) {}
    // Copies the whole info log and returns the part past seen_. Tests also call it just to
    // discard the lines that loading the scene produced.
    Lines take() {
        Lines all = f_.logs(LogLevel::Info);
        // Clamping seen_ to the current size keeps the start iterator within the list even if the
        // log is shorter than at the last call.
        Lines fresh(all.begin() + static_cast<long>(std::min(seen_, all.size())), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    SceneFixture& f_;
    // Length of the info log at the last take, which is where the next one begins.
    size_t seen_ = 0;
};

// Five Probes in all: an active chain three deep, an inactive root and a root whose component is
// disabled. B and Hidden share the Enemy tag, so a tag search can be seen to skip the inactive
// one.
const char* kTree = R"({"objects":[
  {"name":"A", "components":[{"type":"Probe"}], "children":[
    {"name":"B", "tag":"Enemy", "components":[{"type":"Probe"}], "children":[
      {"name":"C", "components":[{"type":"Probe"}]}]}]},
  {"name":"Hidden", "active":false, "tag":"Enemy", "components":[{"type":"Probe"}]},
  {"name":"Off", "components":[{"type":"Probe", "enabled":false}]}
]})";

}  // namespace

TEST(Lifecycle, SceneLoadWakesEnablesAndStartsBeforeTheFirstFrame) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    // Every object wakes and enables (object by object), then everything starts; inactive
    // objects wait; a disabled component wakes but neither enables nor starts.
    EXPECT_EQ(j.take(), (Lines{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable", "Off:Awake",
                               "A:Start", "B:Start", "C:Start"}));
    // The starts already ran during the load and must not run again in the first frame. The
    // per-frame hooks stay silent because LogUpdates is false in this tree.
    f.frames(1);
    EXPECT_EQ(j.take(), Lines{});
}

TEST(Lifecycle, FrameHooksRunInOrderOnlyForActiveEnabledComponents) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"P", "components":[{"type":"Probe", "LogUpdates":true}]},
      {"name":"Q", "active":false, "components":[{"type":"Probe", "LogUpdates":true}]},
      {"name":"R", "components":[{"type":"Probe", "LogUpdates":true, "enabled":false}]}]})"))
        << f.lastError();
    j.take();
    f.frames(1, 50);  // one fixed step of 0.02 s
    // Q's object is inactive and R's component is disabled, so neither logs although both have
    // LogUpdates on.
    EXPECT_EQ(j.take(), (Lines{"P:FixedUpdate", "P:Update", "P:LateUpdate"}));
}

TEST(Lifecycle, AHookLeftAsleepIsSkippedUntilWokenAndKeepsItsPlace) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"P", "components":[{"type":"Probe", "LogUpdates":true}]},
      {"name":"Q", "components":[{"type":"Probe", "LogUpdates":true}]}]})"))
        << f.lastError();
    auto* p = f.find("/P")->GetComponent<Probe>();
    j.take();
    // Puts a single hook of a single component to sleep; P's FixedUpdate and Update go on as
    // before.
    f.world().setHookAsleep(*p, kLateUpdateHook, true);
    f.frames(1, 50);
    EXPECT_EQ(j.take(), (Lines{"P:FixedUpdate", "Q:FixedUpdate", "P:Update", "Q:Update", "Q:LateUpdate"}));
    f.world().setHookAsleep(*p, kLateUpdateHook, false);
    f.frames(1, 50);
    // Once woken, P is again ahead of Q in the LateUpdate pass instead of joining at its end.
    EXPECT_EQ(j.take(),
              (Lines{"P:FixedUpdate", "Q:FixedUpdate", "P:Update", "Q:Update", "P:LateUpdate", "Q:LateUpdate"}));
}

TEST(Lifecycle, SetActiveOnAParentReachesTheSubtree) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    j.take();
    GameObject* a = f.find("/A");
    GameObject* c = f.find("/A/B/C");
    a->SetActive(false);
    EXPECT_EQ(j.take(), (Lines{"A:OnDisable", "B:OnDisable", "C:OnDisable"}));
    // C's own switch is still on and only an ancestor is off, so activeSelf and activeInHierarchy
    // disagree. Hooks follow the second.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->GetComponent<Probe>()->isActiveAndEnabled());

    // A child switched off and on under an inactive parent gets no hooks.
    c->SetActive(false);
    c->SetActive(true);
    EXPECT_EQ(j.take(), Lines{});

    // A is still inactive, so switching B off runs no hook. When A comes back, B's own flag holds
    // back both B and C, which leaves A:OnEnable alone.
    f.find("/A/B")->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(j.take(), Lines{"A:OnEnable"});
    f.find("/A/B")->SetActive(true);
    EXPECT_EQ(j.take(), (Lines{"B:OnEnable", "C:OnEnable"}));  // no second Awake or Start
    f.frames(2);
    EXPECT_EQ(j.take(), Lines{});
    auto active = f.records("active");
    // One record for each SetActive call that changed a flag, hooks or not: A off, C off, C on, B
    // off, A on, B on.
    ASSERT_EQ(active.size(), 6u);
    EXPECT_EQ(active[0].find("object")->asString(), "/A");
    EXPECT_FALSE(active[0].find("active")->asBool());
}

TEST(Lifecycle, LateActivationWakesThenStartsBeforeTheFirstUpdate) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    j.take();
    f.find("/Hidden")->SetActive(true);
    EXPECT_EQ(j.take(), (Lines{"Hidden:Awake", "Hidden:OnEnable"}));
    // Set before the frame so that the log shows where Start falls: ahead of FixedUpdate as well
    // as Update.
    f.find("/Hidden")->GetComponent<Probe>()->LogUpdates = true;
    f.frames(1, 50);
    EXPECT_EQ(j.take(), (Lines{"Hidden:Start", "Hidden:FixedUpdate", "Hidden:Update", "Hidden:LateUpdate"}));
    // Switched off again, or Hidden's updates would mix with the lines expected from Off below.
    f.find("/Hidden")->GetComponent<Probe>()->LogUpdates = false;

    Probe* off = f.find("/Off")->GetComponent<Probe>();
    // Off already woke when the scene loaded, so enabling it gives OnEnable without a second
    // Awake. Its first Start is still owed and comes with the next frame.
    off->setEnabled(true);
    EXPECT_EQ(j.take(), Lines{"Off:OnEnable"});
    f.frames(1);
    EXPECT_EQ(j.take(), Lines{"Off:Start"});
    off->setEnabled(false);
    EXPECT_EQ(j.take(), Lines{"Off:OnDisable"});
}

TEST(Lifecycle, ComponentsAddedAtRunTimeWakeAtOnce) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A"}]})")) << f.lastError();
    GameObject* go = f.world().CreateGameObject("New");
    // Awake and OnEnable run inside AddComponent, before it returns; only Start is left for the
    // next frame.
    go->AddComponent<Probe>();
    EXPECT_EQ(j.take(), (Lines{"New:Awake", "New:OnEnable"}));
    f.frames(1);
    EXPECT_EQ(j.take(), Lines{"New:Start"});
    EXPECT_EQ(f.find("/New"), go);
}

TEST(Lifecycle, DestroyRunsDisableThenDestroyAtTheEndOfTheFrame) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    j.take();
    // Held as Refs because they are read again after their targets are gone. A Ref then tests
    // false, where a raw pointer would dangle.
    Ref<GameObject> b = f.find("/A/B");
    Ref<Probe> cProbe = f.find("/A/B/C")->GetComponent<Probe>();
    Destroy(b.get());
    EXPECT_TRUE(b);  // still there until the frame ends
    EXPECT_EQ(j.take(), Lines{});
    f.frames(1);
    // Teardown goes object by object with the parent first, and each object finishes its disable
    // and destroy before the next begins.
    EXPECT_EQ(j.take(), (Lines{"B:OnDisable", "B:OnDestroy", "C:OnDisable", "C:OnDestroy"}));
    EXPECT_FALSE(b);
    EXPECT_FALSE(cProbe);
    EXPECT_EQ(f.find("/A")->transform().childCount(), 0);
    auto destroyed = f.records("destroy");
    // A destroyed subtree leaves one record, for the object that Destroy was called on; C went
    // with it and has none.
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].find("object")->asString(), "/A/B");

    // A component alone: the object stays.
    Ref<Probe> aProbe = f.find("/A")->GetComponent<Probe>();
    Destroy(aProbe.get());
    f.frames(1);
    EXPECT_EQ(j.take(), (Lines{"A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(aProbe);
    // The object is still found by its path, but it no longer lists the component.
    EXPECT_EQ(f.find("/A")->GetComponent<Probe>(), nullptr);

    // An inactive object was never woken: no hooks, just gone.
    Destroy(f.find("/Hidden"));
    f.frames(1);
    EXPECT_EQ(j.take(), Lines{});
    EXPECT_EQ(f.find("/Hidden"), nullptr);
}

TEST(Lifecycle, DelayedDestructionCountsGameTime) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    Ref<GameObject> a = f.find("/A");
    Destroy(a.get(), 1.0f);
    // Stops just short of the 1.0 s deadline, so that the single frame at the end is the one that
    // reaches it.
    f.simulate(0.99);
    EXPECT_TRUE(a);
    Time::setTimeScale(0);
    f.simulate(5);
    EXPECT_TRUE(a);  // frozen time: never due
    Time::setTimeScale(1);
    f.frames(1);
    EXPECT_FALSE(a);
    auto destroyed = f.records("destroy");
    ASSERT_EQ(destroyed.size(), 1u);
    // The five seconds at scale zero added nothing to game time, so the object went at 1.0 and not
    // at 6.
    EXPECT_NEAR(destroyed[0].find("time")->asNumber(), 1.0, 1e-6);
}

/// In its first update, makes an object with a probe and destroys it at once.
class MakeAndBreak : public Component {
    HORDE_COMPONENT(MakeAndBreak)
public:
    void Update() override {
        // Makes this happen once; without the flag each later frame would add another Brief.
        if (done_) return;
        done_ = true;
        GameObject* go = World::current().CreateGameObject("Brief");
        go->AddComponent<Probe>();
        // Destroy only marks the object here, since this Update is still running; the removal
        // comes at the end of the frame.
        Destroy(go);
    }

private:
    bool done_ = false;
};
// Registration lets scene text create the component by its type name. There are no fields to load,
// hence the empty body.
HORDE_REGISTER(MakeAndBreak, Component) {}

TEST(Lifecycle, ComponentsCreatedAndDestroyedInOneFrameNeverStart) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A", "components":[{"type":"MakeAndBreak"}]}]})"))
        << f.lastError();
    f.frames(3);
    // The probe wakes and is enabled inside AddComponent, and its object is gone before the next
    // frame could start it. Having been woken, it still gets OnDisable and OnDestroy.
    EXPECT_EQ(j.take(), (Lines{"Brief:Awake", "Brief:OnEnable", "Brief:OnDisable", "Brief:OnDestroy"}));
}

TEST(Hierarchy, TransformsComposeThroughParents) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"P", "position":[1,0,0], "rotation":[0,90,0], "scale":[2,2,2], "children":[
        {"name":"K", "position":[0,0,1]}]}]})"))
        << f.lastError();
    Transform& k = f.find("/P/K")->transform();
    // K's local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by the 90 degree yaw to (2, 0, 0),
    // then moved by P's (1, 0, 0) to (3, 0, 0).
    EXPECT_TRUE(k.position() == Vector3(3, 0, 0));
    EXPECT_TRUE(k.forward() == Vector3(1, 0, 0));
    // The same yaw that takes +Z to +X takes +X to -Z.
    EXPECT_TRUE(k.right() == Vector3(0, 0, -1));
    EXPECT_TRUE(k.up() == Vector3(0, 1, 0));
    EXPECT_TRUE(k.lossyScale() == Vector3(2, 2, 2));
    k.setPosition({1, 0, 4});
    // The steps undone in reverse: (1, 0, 4) minus P's position is (0, 0, 4), turning back by 90
    // degrees gives (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
    EXPECT_TRUE(k.localPosition() == Vector3(-2, 0, 0));
    EXPECT_TRUE(k.position() == Vector3(1, 0, 4));
    // Re-parenting keeps the world pose unless asked not to.
    k.SetParent(nullptr);
    EXPECT_TRUE(k.position() == Vector3(1, 0, 4));
    EXPECT_EQ(f.find("/K"), &k.gameObject());
    // With false the local values are kept instead. At the root they equalled the world position
    // (1, 0, 4); now they count relative to P, so the world pose jumps.
    k.SetParent(&f.find("/P")->transform(), false);
    EXPECT_TRUE(k.localPosition() == Vector3(1, 0, 4));
    EXPECT_EQ(k.gameObject().path(), "/P/K");
    // Never under its own subtree.
    f.find("/P")->transform().SetParent(&k);
    // Hanging P under its own child would make a cycle, so the request is refused and P stays a
    // root.
    EXPECT_EQ(f.find("/P")->transform().parent(), nullptr);
}

TEST(Hierarchy, TheWorldPoseInOneWalkIsTheVerySameAsEachPart) {
    // Callers mix the two (a zombie's reach ray takes its origin from worldPose, its sight ray
    // the same point from position()), so they must agree to the bit, at any depth.
    SceneFixture f;
    // Uneven offsets, angles and scales make the arithmetic round, so computing the same pose in a
    // different order of operations would be likely to show in the last bits.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"A", "position":[1.3,0.2,-7.1], "rotation":[10,37,-5], "scale":[1.1,0.9,1.3], "children":[
        {"name":"B", "position":[0.45,1.6,0.3], "rotation":[-3,71,12], "scale":[0.7,1.2,1], "children":[
          {"name":"C", "position":[-0.2,0.1,0.9], "rotation":[33,-8,4]}]}]}]})"))
        << f.lastError();
    for (const char* path : {"/A", "/A/B", "/A/B/C"}) {
        SCOPED_TRACE(path);
        const Transform& t = f.find(path)->transform();
        Vector3 position, scale;
        Quaternion rotation;
        t.worldPose(position, rotation, scale);
        const Vector3 p = t.position();
        // Compares bytes instead of using ==, because even an exact float comparison takes 0.0 and
        // -0.0 as equal.
        EXPECT_EQ(std::memcmp(&position, &p, sizeof position), 0);
        const Quaternion r = t.rotation();
        EXPECT_EQ(std::memcmp(&rotation, &r, sizeof rotation), 0);
        const Vector3 s = t.lossyScale();
        EXPECT_EQ(std::memcmp(&scale, &s, sizeof scale), 0);
    }
}

TEST(Hierarchy, ReparentingUnderAnInactiveParentDisables) {
    SceneFixture f;
    Journal j(f);
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    j.take();
    f.find("/Off")->transform().SetParent(&f.find("/Hidden")->transform());
    f.find("/A/B/C")->transform().SetParent(&f.find("/Hidden")->transform());
    // Off moved as well, but its Probe was already disabled and has no OnDisable to run.
    EXPECT_EQ(j.take(), Lines{"C:OnDisable"});
    f.find("/Hidden/C")->transform().SetParent(nullptr);
    // Back at the root C is active again; as it woke and started at load, OnEnable is all it gets.
    EXPECT_EQ(j.take(), Lines{"C:OnEnable"});
}

TEST(Find, ByPathNameTagAndType) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(kTree)) << f.lastError();
    World& w = f.world();
    EXPECT_EQ(w.Find("/A/B/C")->name(), "C");
    EXPECT_EQ(w.Find("C"), w.Find("/A/B/C"));  // by name anywhere
    EXPECT_EQ(w.Find("Hidden"), nullptr);      // by name: active objects only
    EXPECT_NE(w.Find("/Hidden"), nullptr);     // by path: inactive too
    EXPECT_EQ(w.Find("/A/X"), nullptr);
    // An empty name and a bare slash name no object and give null, not some root.
    EXPECT_EQ(w.Find(""), nullptr);
    EXPECT_EQ(w.Find("/"), nullptr);
    // A leading # looks an object up by its instance id. An id that is not in use, or text that is
    // not a number, gives null.
    EXPECT_EQ(w.Find("#" + std::to_string(w.Find("/A/B")->instanceId())), w.Find("/A/B"));
    EXPECT_EQ(w.Find("#99999"), nullptr);
    EXPECT_EQ(w.Find("#x"), nullptr);
    EXPECT_EQ(w.FindWithTag("Enemy"), w.Find("/A/B"));
    EXPECT_EQ(w.FindGameObjectsWithTag("Enemy").size(), 1u);  // the hidden one is skipped
    EXPECT_EQ(w.FindWithTag("Nobody"), nullptr);
    EXPECT_EQ(w.FindObjectOfType<Probe>()->gameObject(), w.Find("/A"));
    EXPECT_EQ(w.FindObjectsOfType<Probe>().size(), 4u);  // A, B, C, Off (disabled counts)
    // Passing true takes in inactive objects, which adds Hidden's Probe.
    EXPECT_EQ(w.FindObjectsOfType<Probe>(true).size(), 5u);
    EXPECT_EQ(w.FindObjectOfType<Receiver>(), nullptr);
    // On a Transform the path is relative to that transform and has no leading slash.
    EXPECT_EQ(f.find("/A")->transform().Find("B/C"), &w.Find("/A/B/C")->transform());

    // Objects on their way out are not found.
    Destroy(w.Find("/A/B"));
    // Only B was passed to Destroy and no frame has run since, yet its child C has already dropped
    // out of the search.
    EXPECT_EQ(w.Find("/A/B/C"), nullptr);
    EXPECT_EQ(w.FindWithTag("Enemy"), nullptr);
}

TEST(Find, ComponentsInChildrenAndParents) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"Root", "children":[
        {"name":"Off", "active":false, "components":[{"type":"Probe"}], "children":[
          {"name":"Deep", "components":[{"type":"Receiver"}]}]},
        {"name":"On", "components":[{"type":"Probe"}, {"type":"Linker"}], "children":[
          {"name":"Leaf", "components":[{"type":"Receiver", "enabled":false}]}]}]}]})"))
        << f.lastError();
    GameObject* root = f.find("/Root");
    // Depth first in child order; inactive subtrees skipped unless asked.
    EXPECT_EQ(root->GetComponentInChildren<Probe>()->gameObject(), f.find("/Root/On"));
    // Once inactive objects are included, Off wins because it comes before On in child order.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true)->gameObject(), f.find("/Root/Off"));
    EXPECT_EQ(root->GetComponentInChildren<Receiver>()->gameObject(), f.find("/Root/On/Leaf"));  // disabled counts
    EXPECT_EQ(root->GetComponentInChildren<Receiver>(true)->gameObject(), f.find("/Root/Off/Deep"));
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The rule holds for the object the search starts from: Deep's own flag is on, but Off above
    // it is inactive, so nothing is found.
    EXPECT_EQ(f.find("/Root/Off")->GetComponentInChildren<Receiver>(), nullptr);

    GameObject* leaf = f.find("/Root/On/Leaf");
    EXPECT_EQ(leaf->GetComponentInParent<Linker>()->gameObject(), f.find("/Root/On"));
    EXPECT_EQ(leaf->GetComponentInParent<Receiver>()->gameObject(), leaf);  // itself first
    GameObject* deep = f.find("/Root/Off/Deep");
    EXPECT_EQ(deep->GetComponentInParent<Probe>(), nullptr);  // inactive: skipped unless asked
    EXPECT_EQ(deep->GetComponentInParent<Probe>(true)->gameObject(), f.find("/Root/Off"));
    EXPECT_EQ(f.find("/Root/On")->GetComponentByTypeName("Linker"), f.find("/Root/On")->GetComponent<Linker>());
}

/// Hides its target in its second update and shows it again in its third.
class Blinker : public Component {
    HORDE_COMPONENT(Blinker)
public:
    Ref<GameObject> Target;
    void Update() override {
        ++updates_;
        // The second comparison doubles as the value to set: false in the second update, which
        // hides the target, and true in the third. Other updates leave it alone.
        if (updates_ == 2 || updates_ == 3) Target->SetActive(updates_ == 3);
    }

private:
    int updates_ = 0;
};
// Registering the field lets the scene give the target as a path, such as "/B" in the test below.
HORDE_REGISTER(Blinker, Component) { t.field("Target", &Blinker::Target); }

// A pass knows its components' objects active from the passes before while nothing changed: an
// object hidden or shown between passes or during one, before its turn, counts from then on.
TEST(Lifecycle, AnObjectHiddenOrShownDuringAPassCountsFromThenOn) {
    SceneFixture f;
    Journal j(f);
    // The order of the objects matters. H stands between A and B, so Blinker acts after A's Update
    // and before B's turn in the same pass.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"A", "components":[{"type":"Probe", "LogUpdates":true}]},
      {"name":"H", "components":[{"type":"Blinker", "Target":"/B"}]},
      {"name":"B", "components":[{"type":"Probe", "LogUpdates":true}]},
      {"name":"C", "components":[{"type":"Probe", "LogUpdates":true}]}]})"))
        << f.lastError();
    j.take();
    const Lines all{"A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate", "A:Update",    "B:Update",
                    "C:Update",      "A:LateUpdate",  "B:LateUpdate",  "C:LateUpdate"};
    f.frames(1, 50);
    EXPECT_EQ(j.take(), all);
    f.frames(1, 50);
    // B still had its FixedUpdate, which came before the switch. It was then hidden ahead of its
    // turn and misses both Update and LateUpdate.
    EXPECT_EQ(j.take(), (Lines{"A:FixedUpdate", "B:FixedUpdate", "C:FixedUpdate", "A:Update", "B:OnDisable", "C:Update",
                               "A:LateUpdate", "C:LateUpdate"}));
    f.frames(1, 50);
    // The reverse case: B was still hidden during FixedUpdate, but it is shown before its turn and
    // so runs Update and LateUpdate in this very frame.
    EXPECT_EQ(j.take(), (Lines{"A:FixedUpdate", "C:FixedUpdate", "A:Update", "B:OnEnable", "B:Update", "C:Update",
                               "A:LateUpdate", "B:LateUpdate", "C:LateUpdate"}));
    f.frames(1, 50);
    EXPECT_EQ(j.take(), all);
}

// A set of memos shares one death count: each memo still resolves as its own reference does,
// whichever target changes, dies or is replaced by a newcomer in its slot.
TEST(Handles, MemosOfSeveralReferencesResolveAsEachReference) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A"}, {"name":"B", "components":[{"type":"Probe"}]},
                                              {"name":"C"}]})"))
        << f.lastError();
    Ref<GameObject> object = f.find("/A");
    Ref<Probe> probe = f.find("/B")->GetComponent<Probe>();
    RefMemos<GameObject, Probe> memos;
    // The order inside the condition matters. get receives the reference and can bring its memo up
    // to date, while peek receives none and can only repeat what get settled; && evaluates from
    // left to right.
    auto resolvesAsTheReferences = [&] {
        return memos.get<0>(object) == object.get() && memos.get<1>(probe) == probe.get() &&
               memos.peek<0>() == object.get() && memos.peek<1>() == probe.get();
    };
    EXPECT_TRUE(resolvesAsTheReferences());
    object = f.find("/C");  // another target, nothing died
    EXPECT_TRUE(resolvesAsTheReferences());
    Destroy(f.find("/C"));
    f.frames(1);
    EXPECT_TRUE(resolvesAsTheReferences());
    // Agreement alone would also hold if the memo and the reference both still gave the dead
    // object, so null is checked separately.
    EXPECT_EQ(memos.get<0>(object), nullptr);
    Destroy(f.find("/B"));  // the other memo's target
    f.frames(1);
    EXPECT_TRUE(resolvesAsTheReferences());
    EXPECT_EQ(memos.get<1>(probe), nullptr);
    GameObject* newcomer = f.world().CreateGameObject("D");  // may take a freed slot
    // If D takes the slot of a dead target, a memo that looked at the slot alone would hand out D
    // for a reference that does not mean it.
    EXPECT_TRUE(resolvesAsTheReferences());
    object = newcomer;
    probe = nullptr;
    EXPECT_TRUE(resolvesAsTheReferences());
    EXPECT_EQ(memos.get<0>(object), newcomer);
}

/// Throws from its update.
class Thrower : public Component {
    HORDE_COMPONENT(Thrower)
public:
    void Update() override { throw std::runtime_error("broken update"); }
};
HORDE_REGISTER(Thrower, Component) {}

TEST(Lifecycle, AHookThatThrowsIsLoggedAndPlayGoesOn) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"T", "components":[{"type":"Thrower"},
                                                {"type":"Probe", "LogUpdates":true}]}]})"))
        << f.lastError();
    f.frames(2);
    // One error a frame: the throw does not switch the component off. The Probe after it on the
    // same object still gets both of its updates, as the count below shows.
    EXPECT_EQ(f.logs(LogLevel::Error).size(), 2u);
    EXPECT_TRUE(f.logged("Update of Thrower on /T failed: broken update"));
    auto info = f.logs(LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), "T:Update"), 2);
}

namespace {
// Two systems alike but for the registration, so that alone decides whether a world has one.
struct RegisteredProbeSystem : System {};
HORDE_SYSTEM(RegisteredProbeSystem);
struct UnregisteredProbeSystem : System {};
}  // namespace

TEST(Find, EveryWorldHasItsOwnOfEachRegisteredSystemAndNoneOfAnUnregisteredOne) {
    // Bare worlds with no scene loaded: the registered systems belong to the world itself.
    World first, second;
    RegisteredProbeSystem* a = first.system<RegisteredProbeSystem>();
    RegisteredProbeSystem* b = second.system<RegisteredProbeSystem>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(first.system<RegisteredProbeSystem>(), a);  // asked again, the same
    EXPECT_EQ(first.system<UnregisteredProbeSystem>(), nullptr);
    EXPECT_EQ(second.system<UnregisteredProbeSystem>(), nullptr);
}
