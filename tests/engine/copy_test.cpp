// Templates and their copies: independent, with references inside a copy pointing into it.
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

// Loads a crate template two ways, through a Spawner's Prefab field and as a placed object with
// overrides, and checks what copying it produces. The fixture writes the template file before the
// scene that names it, and each test then makes its copies from the loaded template. The crate's
// root refers to itself and to its own Lid by path, as an object, a component, list entries and an
// event target, so a copy that kept a pointer to the template would show up in one of these.
const char* kCrate = R"({"name":"Crate", "tag":"Box", "layer":4, "components":[
  {"type":"Linker", "Target":"/Crate/Lid", "Other":"/Crate/Lid", "List":["/Crate", "/Crate/Lid"], "Count":7,
   "OnFire":[{"target":"/Crate/Lid", "component":"Linker", "method":"Bump"}]}],
  "children":[{"name":"Lid", "position":[0,1,0], "components":[{"type":"Probe"}, {"type":"Linker"}]}]})";

class Copies : public ::testing::Test {
protected:
    void SetUp() override {
        f.writeFile("templates/crate.json", kCrate);
        ASSERT_TRUE(f.loadSceneText(R"({"objects":[
          {"name":"World"},
          {"name":"Spawner", "components":[{"type":"Linker", "Prefab":"templates/crate.json", "Target":"/World"}]},
          {"name":"Placed", "template":"templates/crate.json", "position":[5,0,0],
           "set":[{"component":"Linker", "field":"Count", "value":9},
                  {"object":"Lid", "component":"Linker", "field":"Label", "value":"placed lid"}]}]})"))
            << f.lastError();
    }
    // Gives the template object itself, not a copy, so comparing against it or destroying it acts
    // on what later copies are made from.
    GameObject& prefab() { return *f.find("/Spawner")->GetComponent<Linker>()->Prefab; }
    SceneFixture f;
};

// Checks each kind of reference the crate holds against the copy's own objects. A failed ASSERT
// here leaves only this helper, and the calling test goes on.
void expectPointsInto(GameObject& copy) {
    auto* link = copy.GetComponent<Linker>();
    GameObject* lid = copy.transform().Find("Lid") ? &copy.transform().Find("Lid")->gameObject() : nullptr;
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(link->Target.get(), lid);
    // The document gives Other as the path of an object; the field holds that object's Probe.
    EXPECT_EQ(link->Other.get(), lid->GetComponent<Probe>());
    ASSERT_EQ(link->List.size(), 2u);
    EXPECT_EQ(link->List[0].get(), &copy);
    EXPECT_EQ(link->List[1].get(), lid);
    ASSERT_EQ(link->OnFire.bindings.size(), 1u);
    EXPECT_EQ(link->OnFire.bindings[0].target.get(), lid);
}

}  // namespace

TEST_F(Copies, TemplatesAreNeverWokenOrUpdated) {
    EXPECT_TRUE(prefab().isTemplate());
    EXPECT_FALSE(prefab().activeInHierarchy());
    // The template's own active flag stays on although it is not active in the hierarchy, so its
    // copies can wake.
    EXPECT_TRUE(prefab().activeSelf());
    // Only the placed copy's lid woke (a template's probe never does).
    EXPECT_EQ(f.logs(LogLevel::Info), (std::vector<std::string>{"Lid:Awake", "Lid:OnEnable", "Lid:Start"}));
    // The one Probe is on the placed copy's lid; counting the template's lid as well would give
    // two.
    EXPECT_EQ(f.world().FindObjectsOfType<Probe>(true).size(), 1u);  // templates are not in the scene
    Destroy(&prefab());
    f.frames(1);
    EXPECT_TRUE(f.logged("Destroying a template is not permitted (Crate)"));
}

TEST_F(Copies, ReferencesInsideACopyPointIntoTheCopy) {
    GameObject* a = Instantiate(prefab(), Vector3(1, 0, 0), Quaternion::identity());
    GameObject* b = Instantiate(prefab());
    expectPointsInto(*a);
    expectPointsInto(*b);
    expectPointsInto(*f.find("/Placed"));
    EXPECT_EQ(a->tag(), "Box");
    EXPECT_EQ(a->layer(), 4);
    // The lid's local (0, 1, 0) is added to the root position given to Instantiate, (1, 0, 0).
    EXPECT_TRUE(a->transform().Find("Lid")->position() == Vector3(1, 1, 0));
    EXPECT_TRUE(f.find("/Placed/Lid")->transform().position() == Vector3(5, 1, 0));

    // Overrides of the placed copy changed only it.
    EXPECT_EQ(f.find("/Placed")->GetComponent<Linker>()->Count, 9);
    EXPECT_EQ(f.find("/Placed/Lid")->GetComponent<Linker>()->Label, "placed lid");
    EXPECT_EQ(a->GetComponent<Linker>()->Count, 7);

    // Copies are independent: firing one bumps its own lid.
    a->GetComponent<Linker>()->Fire();
    // The lid's Linker sets no Count and starts at 3, as b's lid still shows; a's event ran Bump
    // once and made it 4. An event still bound to the template's lid would leave this at 3.
    EXPECT_EQ(a->transform().Find("Lid")->gameObject().GetComponent<Linker>()->Count, 4);
    EXPECT_EQ(b->transform().Find("Lid")->gameObject().GetComponent<Linker>()->Count, 3);
    a->GetComponent<Linker>()->Label = "changed";
    EXPECT_EQ(b->GetComponent<Linker>()->Label, "none");
    EXPECT_EQ(prefab().GetComponent<Linker>()->Label, "none");

    Ref<GameObject> bRef = b;
    Destroy(a);
    f.frames(1);
    // Destroying one copy must leave the other alive, with its inner references intact.
    ASSERT_TRUE(bRef);
    expectPointsInto(*b);
    EXPECT_NE(a, b);
}

// Copies share their template's name and tag text until given their own.
TEST_F(Copies, RenamingOrRetaggingACopyChangesOnlyIt) {
    GameObject* a = Instantiate(prefab());
    GameObject* b = Instantiate(prefab());
    a->setName("Opened");
    a->setTag("Open");
    // Gives a child the very text the template's root uses, to show that neither name disturbs the
    // other.
    b->transform().Find("Lid")->gameObject().setName("Crate");
    EXPECT_EQ(a->name(), "Opened");
    EXPECT_TRUE(a->CompareTag("Open"));
    EXPECT_EQ(b->name(), "Crate");
    EXPECT_EQ(b->tag(), "Box");
    EXPECT_EQ(prefab().name(), "Crate");
    EXPECT_EQ(prefab().tag(), "Box");
    EXPECT_EQ(prefab().transform().Find("Lid")->gameObject().name(), "Lid");
    EXPECT_EQ(f.world().FindWithTag("Open"), a);
    Destroy(a);
    f.frames(1);
    // A fresh copy still gets the old name after the renamed copy is gone, so destroying that copy
    // took nothing from the template.
    EXPECT_EQ(Instantiate(prefab())->name(), "Crate");
    EXPECT_EQ(f.world().FindWithTag("Open"), nullptr);
}

TEST_F(Copies, ReferencesOutsideTheCopiedTreeStay) {
    GameObject* copy = Instantiate(*f.find("/Spawner"));
    auto* link = copy->GetComponent<Linker>();
    EXPECT_EQ(link->Target.get(), f.find("/World"));
    // The Prefab field still points at the one template; copying an object that refers to a
    // template does not copy the template too.
    EXPECT_EQ(link->Prefab.get(), &prefab());
    EXPECT_NE(copy->instanceId(), f.find("/Spawner")->instanceId());
}

TEST_F(Copies, SpawnRecordsNameTheTemplate) {
    GameObject* a = Instantiate(prefab(), &f.find("/World")->transform());
    auto spawns = f.records("spawn");
    // One record, for the call above: the placed crate, made from the same template during
    // loading, adds none.
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].find("object")->asString(), "/World/Crate");
    EXPECT_EQ(spawns[0].find("id")->asNumber(), a->instanceId());
    EXPECT_EQ(spawns[0].find("template")->asString(), "templates/crate.json");
    EXPECT_EQ(a->transform().parent(), &f.find("/World")->transform());
}

TEST_F(Copies, CopiesWakeBeforeInstantiateReturnsAndStartNextFrame) {
    // The placed lid has already logged its own lines during loading, so the new ones are counted
    // from here.
    size_t before = f.logs(LogLevel::Info).size();
    Instantiate(prefab(), Vector3(0, 0, 0), Quaternion::identity());
    auto lines = f.logs(LogLevel::Info);
    // Two lines, Awake and OnEnable, are there as soon as the call returns; Start is missing until
    // a frame has run.
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "Lid:Awake");
    f.frames(1);
    EXPECT_EQ(f.logs(LogLevel::Info).back(), "Lid:Start");
}
