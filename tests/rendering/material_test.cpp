// Materials: shared assets, per-renderer copies, the emission keyword, and bad definitions.
#include <gtest/gtest.h>

#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;

TEST(Material, RenderersNamingAnAssetShareItUntilOneTakesItsOwnCopy) {
    test::SceneFixture f;
    // A uses the bare asset name and B the path with its extension; both spellings must lead to
    // the same asset.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"A","components":[{"type":"MeshRenderer","mesh":"Capsule","material":"zombie_skin"}]},
        {"name":"B","components":[{"type":"MeshRenderer","mesh":"Capsule","material":"materials/zombie_skin.json"}]}]})"))
        << f.lastError();
    auto* a = f.find("/A")->GetComponent<MeshRenderer>();
    auto* b = f.find("/B")->GetComponent<MeshRenderer>();
    // Taken by value before the copy is made, so it still holds the asset's colour when B is
    // checked after A's changes.
    Color skin = a->sharedMaterial()->color;
    EXPECT_NEAR(skin.r, 0.42f, 1e-6f);

    // The first call to `material()` makes the copy and puts it in the renderer's slot. From then
    // on `sharedMaterial()` returns that copy too, which is why the emission set through `own` is
    // read back through it below.
    Material& own = a->material();
    own.EnableKeyword("_EMISSION");
    own.SetColor("_EmissionColor", Color(1, 0.5f, 0, 1));
    own.color = Color::red();
    EXPECT_EQ(&a->material(), &own) << "the copy is made once";
    EXPECT_EQ(a->sharedMaterial()->emission(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(b->sharedMaterial()->color, skin) << "the other renderer keeps the shared material";
    EXPECT_FALSE(b->sharedMaterial()->IsKeywordEnabled("_EMISSION"));

    // The emission colour stays set, but `emission()` reports it only while the keyword is on.
    own.DisableKeyword("_EMISSION");
    EXPECT_EQ(own.emission(), Color(0, 0, 0, 0)) << "no glow without the keyword";
}

TEST(Material, EverySlotGetsItsOwnCopyAndCopiedObjectsOwnNone) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
        {"name":"Box","components":[{"type":"MeshRenderer","material":[
            {"name":"Body","color":[0.2,0.2,0.2]},
            {"name":"Eyes","emissionColor":[1,0,0,1]}]}]}]})"))
        << f.lastError();
    auto* r = f.find("/Box")->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->materialCount(), 2);
    // Giving `emissionColor` in the definition turns the keyword on without naming it.
    EXPECT_TRUE(r->sharedMaterials()[1]->IsKeywordEnabled("_EMISSION"));
    // The list holds smart pointers, which keep the first materials alive. The copies therefore
    // cannot reuse their addresses, and the pointer comparisons below mean something.
    auto before = r->sharedMaterials();
    auto own = r->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], before[0].get());
    EXPECT_NE(own[1], before[1].get());

    // Instantiating passes on the materials but not the ownership. If the new renderer took itself
    // for the owner, `material()` would hand out the original's copy and a change to one box would
    // show on both.
    GameObject* copy = f.world().Instantiate(*f.find("/Box"));
    auto* rc = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterial().get(), own[0]) << "a copy starts with its original's materials";
    EXPECT_NE(&rc->material(), own[0]) << "and takes its own copy on first use";
}

TEST(Material, RenderersWithoutMaterialsShareAWhiteDefaultThatNoCopyChanges) {
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A","components":[{"type":"MeshRenderer","material":[]}]},
        {"name":"B","components":[{"type":"MeshRenderer"}]}]})"))
        << f.lastError();
    auto* a = f.find("/A")->GetComponent<MeshRenderer>();
    auto* b = f.find("/B")->GetComponent<MeshRenderer>();
    // An empty list gives no slots, yet `sharedMaterial()` still returns the default, as B shows,
    // so callers can read a colour without checking the count.
    EXPECT_EQ(a->materialCount(), 0);
    EXPECT_EQ(b->sharedMaterial()->color, Color::white());
    // The white default is copied into a new first slot before the colour is set; writing straight
    // to the default would turn B red as well.
    a->material().color = Color::red();
    EXPECT_EQ(a->materialCount(), 1) << "its own copy takes a slot";
    EXPECT_EQ(a->sharedMaterial()->color, Color::red());
    EXPECT_EQ(b->sharedMaterial()->color, Color::white()) << "the default itself is never changed";
}

TEST(Material, BadDefinitionsAreClearErrors) {
    // `material` is raw JSON put in as the field's value, and `expected` is only a part of the
    // message, so the error may add where it happened. The cases are a missing asset, a name
    // leading out of the folder, an unknown property, a colour with too few channels and a value
    // of the wrong type.
    struct Case {
        const char* material;
        const char* expected;
    } cases[] = {
        {R"("no_such_material")", "no material asset 'materials/no_such_material.json'"},
        {R"("../build.json")", "bad material name"},
        {R"({"colour":[1,0,0]})", "unknown material property 'colour'"},
        {R"({"color":[1,0]})", "color: expected a colour"},
        {R"(7)", "expected a material"},
    };
    for (auto& c : cases) {
        // A new fixture for each case keeps an earlier case's error from satisfying this one.
        test::SceneFixture f;
        std::string doc = std::string(R"({"objects":[{"name":"A","components":[{"type":"MeshRenderer","material":)") +
                          c.material + "}]}]}";
        EXPECT_FALSE(f.loadSceneText(doc)) << c.material;
        EXPECT_NE(f.lastError().find(c.expected), std::string::npos) << f.lastError();
    }
}
