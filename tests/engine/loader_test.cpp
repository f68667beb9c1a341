// Scene documents: every kind of field value, and bad documents reported with the file, a JSON
// pointer and the problem, never loading half a scene.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/probes.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

// Feeds JSON scene text to a fixture and checks either the loaded objects or the single error line
// that refuses the document. The good documents cover field values, their alternative forms and
// overrides, and the dump is compared with what was read. The bad ones cover wrong types, names,
// ranges and references, excessive nesting and templates that fail or include themselves. The last
// tests look at warnings, which report duplicates without stopping a load. A test that loads
// several unrelated documents builds a new fixture for each, so logs and objects do not mix.
TEST(Loader, ReadsEveryKindOfFieldValue) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"name":"Fields", "objects":[
      {"name":"Other", "components":[{"type":"Probe"}]},
      {"name":"L", "tag":"T", "layer":31, "position":[1,2,3], "rotation":[0,90,0], "scale":[2,2,2],
       "components":[{"type":"Linker", "Target":"/Other", "Other":"/Other", "List":["/Other", "/L"],
         "Count":-4, "Speed":0.25, "Label":"héllo \"quoted\"", "Offset":[0,0,1], "Tint":[1,0,0],
         "Mask":[0,3,31], "Flag":true, "Temper":"Angry", "Drop":{"Item":"gem", "Owner":"/Other"},
         "Stash":[{"Amount":5}, {}], "Weights":[0.5, 2],
         "OnFire":[{"target":"/L", "component":"Linker", "method":"Bump"}]}]}]})"))
        << f.lastError();
    auto* l = f.find("/L")->GetComponent<Linker>();
    GameObject* other = f.find("/Other");
    EXPECT_EQ(l->Target.get(), other);
    EXPECT_EQ(l->Other.get(), other->GetComponent<Probe>());
    ASSERT_EQ(l->List.size(), 2u);
    // L refers to itself here, so a path may name the object that is still being described.
    EXPECT_EQ(l->List[1].get(), f.find("/L"));
    EXPECT_EQ(l->Count, -4);
    EXPECT_EQ(l->Speed, 0.25f);
    EXPECT_EQ(l->Label, "héllo \"quoted\"");
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_TRUE(l->Tint == Color(1, 0, 0, 1));
    // Each listed layer sets one bit: 1 + 8 + 2147483648 = 2147483657. The shifts are unsigned
    // because bit 31 does not fit a signed int.
    EXPECT_EQ(l->Mask.value, (1u << 0) | (1u << 3) | (1u << 31));
    EXPECT_TRUE(l->Flag);
    EXPECT_EQ(l->Temper, Mood::Angry);
    EXPECT_EQ(l->Drop.Item, "gem");
    EXPECT_EQ(l->Drop.Amount, 1);  // unnamed members keep their defaults
    EXPECT_EQ(l->Drop.Owner.get(), other);
    ASSERT_EQ(l->Stash.size(), 2u);
    EXPECT_EQ(l->Stash[0].Amount, 5);
    // The second entry is an empty object, so it is still added to the list, with every member at
    // its default.
    EXPECT_EQ(l->Stash[1].Item, "coin");
    EXPECT_EQ(l->Weights, (std::vector<float>{0.5f, 2}));
    EXPECT_EQ(f.world().activeScene().name(), "Fields");
    EXPECT_EQ(f.find("/L")->layer(), 31);
    // A yaw of 90 degrees turns forward from +z to +x, which shows that the document's rotation is
    // in degrees.
    EXPECT_TRUE(f.find("/L")->transform().forward() == Vector3(1, 0, 0));

    // The dump writes the fields back the way documents read them.
    Value dump = f.world().dump();
    // Objects are dumped in document order, so index 1 is L, after Other.
    const Value& obj = dump.find("objects")->asArray()[1];
    EXPECT_EQ(obj.find("path")->asString(), "/L");
    const Value& comp = obj.find("components")->asArray()[0];
    EXPECT_EQ(comp.find("type")->asString(), "Linker");
    EXPECT_EQ(comp.find("Temper")->asString(), "Angry");
    EXPECT_EQ(comp.find("Target")->asString(), "/Other");
    // The mask went in as a list of layers but comes out as one number, 2147483657, a form the
    // loader also reads. A double holds every 32-bit value exactly.
    EXPECT_EQ(comp.find("Mask")->asNumber(), static_cast<double>(l->Mask.value));
    // The whole struct is written, including the Amount that the document left out, and the owner
    // turns back into a path.
    EXPECT_EQ(comp.find("Drop")->toJson(), R"({"Item":"gem","Amount":1,"Owner":"/Other"})");
    EXPECT_EQ(comp.find("OnFire")->toJson(), R"([{"target":"/L","component":"Linker","method":"Bump"}])");
    EXPECT_EQ(comp.find("Speed")->toJson(), "0.25");
}

// An enum can be given by its number and a mask by its bits. Here 2 is the third name of Calm,
// Angry, Asleep, counted from 0, and 6 is 2 + 4, which is layers 1 and 2.
TEST(Loader, EnumsAndMasksAcceptTheirOtherForms) {
    SceneFixture f;
    ASSERT_TRUE(
        f.loadSceneText(R"({"objects":[{"name":"L", "components":[{"type":"Linker", "Temper":2, "Mask":6}]}]})"))
        << f.lastError();
    auto* l = f.find("/L")->GetComponent<Linker>();
    EXPECT_EQ(l->Temper, Mood::Asleep);
    EXPECT_EQ(l->Mask.value, 6u);
}

TEST(Loader, ReadingAReferenceFieldTwiceKeepsOnlyTheLastValue) {
    // An override of a list of references that the entry already set: the earlier, pending
    // references must not be written into the reallocated list.
    SceneFixture f;
    // The component first reads a list of one and then the override reads a list of nine, long
    // enough to make the list move its storage. Every path exists, so the load has no other reason
    // to fail.
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"A"}, {"name":"B"},
      {"name":"L", "components":[{"type":"Linker", "List":["/A"], "OnFire":[{"target":"/L", "component":"Linker", "method":"Fire"}]}],
       "set":[{"component":"Linker", "field":"List", "value":["/B", "/B", "/B", "/B", "/B", "/B", "/B", "/B", "/B"]},
              {"component":"Linker", "field":"OnFire", "value":[]}]}]})"))
        << f.lastError();
    auto* l = f.find("/L")->GetComponent<Linker>();
    ASSERT_EQ(l->List.size(), 9u);
    // A late write of the first reading would show up as /A in one of the nine entries.
    for (auto& r : l->List) EXPECT_EQ(r.get(), f.find("/B"));
    // An empty list is a value of its own: it removes the binding read earlier instead of leaving
    // it in place.
    EXPECT_TRUE(l->OnFire.bindings.empty());
}

TEST(Loader, BadDocumentsNameTheFileThePlaceAndTheProblem) {
    // Each case has one fault, and its expected text starts with the pointer to it. The root is
    // written as a lone slash. Suggestions are expected for near misses such as Linkr for Linker.
    // The last document is 12 characters long, so its error at column 13 is just past the end,
    // where the text breaks off.
    struct Case {
        const char* document;
        const char* expected;  // after "<file>: "
    } cases[] = {
        {R"([])", "/: expected a scene {\"name\": …, \"objects\": […]}"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linkr"}]}]})",
         "/objects/0/components/0/type: unknown type `Linkr`; did you mean `Linker`?"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Cuont":1}]}]})",
         "/objects/0/components/0/Cuont: unknown field `Cuont` on Linker; did you mean `Count`?"},
        {R"({"objects":[{"name":"A", "children":[{"components":[{"type":"Linker", "Count":"three"}]}]}]})",
         "/objects/0/children/0/components/0/Count: expected a number, got a string"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Count":2.5}]}]})",
         "/objects/0/components/0/Count: expected a whole number"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Speed":1e300}]}]})",
         "/objects/0/components/0/Speed: number out of range for float"},
        {R"({"objects":[{"name":"A", "position":[0, 1e39, 0]}]})",
         "/objects/0/position/1: expected a finite number within the range of a float"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Target":"/Nowhere"}]}]})",
         "/objects/0/components/0/Target: dangling reference: no object at /Nowhere"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Other":"/A"}]}]})",
         "/objects/0/components/0/Other: object A has no Probe"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Temper":"Sad"}]}]})",
         "/objects/0/components/0/Temper: expected one of Calm, Angry, Asleep"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Drop":{"Itme":"x"}}]}]})",
         "/objects/0/components/0/Drop/Itme: unknown field `Itme` on Loot; did you mean `Item`?"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Stash":[{}, {"Amount":"x"}]}]}]})",
         "/objects/0/components/0/Stash/1/Amount: expected a number, got a string"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Mask":[32]}]}]})",
         "/objects/0/components/0/Mask/0: expected a layer index 0..31"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "OnFire":[{"target":"/A", "component":"Linker", "method":"Nope"}]}]}]})",
         "/objects/0/components/0/OnFire/0/method: Linker has no bindable operation `Nope`"},
        {R"({"objects":[{"name":"A", "template":"templates/missing.json"}]})",
         "/objects/0/template: missing template templates/missing.json"},
        {R"({"objects":[{"nmae":"A"}]})", "/objects/0/nmae: unknown member `nmae` of an object; did you mean `name`?"},
        {R"({"objects":[{"name":"A", "layer":32}]})", "/objects/0/layer: expected a layer 0..31"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "enabled":"no"}]}]})",
         "/objects/0/components/0/enabled: expected true or false, got a string"},
        {R"({"objects":[{"name":"A", "set":[{"component":"Linker", "field":"Count", "value":1}]}]})",
         "/objects/0/set/0: A has no component Linker"},
        {R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Target":"#4"}]}]})",
         "/objects/0/components/0/Target: references by id (#4) are for input scripts; use a path"},
        {R"({"objects":[], "extra":1})", "/extra: unknown member `extra` of a scene (expected name, objects)"},
        {R"({"objects":[)", "/: invalid JSON at line 1, column 13"},
    };
    for (auto& c : cases) {
        SceneFixture f;
        // A good scene goes in first so there is something to lose. It holds a Probe and no
        // Linker, so any Linker found afterwards must come from the bad document.
        f.loadSceneText(R"({"objects":[{"name":"Before", "components":[{"type":"Probe"}]}]})");
        ASSERT_FALSE(f.loadSceneText(c.document)) << c.document;
        // Writes the same text again only to learn the path that the error message has to start
        // with.
        std::string file = f.writeFile("scene.json", c.document);
        // The 2 covers the colon and the space after the path. Checking this part alone first
        // makes a wrong file name easy to tell from a wrong message.
        EXPECT_EQ(f.lastError().substr(0, file.size() + 2), file + ": ") << f.lastError();
        // Compares only as many characters as the case expects, so a message may go on after that,
        // for instance with a parser's detail.
        EXPECT_EQ(f.lastError().substr(0, file.size() + 2 + std::strlen(c.expected)), file + ": " + c.expected)
            << c.document;
        // Each error has to stay on one line, also when it quotes something from the document.
        EXPECT_EQ(f.lastError().find('\n'), std::string::npos);
        // Nothing of the bad document loaded; the scene before it is still there.
        EXPECT_NE(f.find("/Before"), nullptr) << c.document;
        EXPECT_EQ(f.find("/A"), nullptr) << c.document;
        EXPECT_EQ(f.world().FindObjectsOfType<Linker>(true).size(), 0u);
    }
}

TEST(Loader, DeeplyNestedDocumentsAreRefusedNotRecursedInto) {
    SceneFixture f;
    // Far deeper than the limit, so a parser that recursed once per bracket without a check could
    // run out of stack here.
    std::string deep(100000, '[');
    EXPECT_FALSE(f.loadSceneText(deep));
    EXPECT_NE(f.lastError().find("/: invalid JSON: nested deeper than 64 levels"), std::string::npos) << f.lastError();
    // Object trees nest two JSON levels a generation: 40 generations are too deep.
    std::string tree = R"({"objects":[)";
    // The outer object and array are 2 levels and the 40 generations add 80, which makes 82
    // against a limit of 64.
    for (int i = 0; i < 40; ++i) tree += R"({"name":"N","children":[)";
    // Closing every level keeps the text well formed, so depth is the only reason left to refuse
    // it.
    for (int i = 0; i < 40; ++i) tree += "]}";
    tree += "]}";
    EXPECT_FALSE(f.loadSceneText(tree));
    EXPECT_NE(f.lastError().find("nested deeper than 64 levels"), std::string::npos);
}

TEST(Loader, TemplatesThatIncludeThemselvesAreAnError) {
    SceneFixture f;
    // The child names loop.json without the folder, while the scene says templates/loop.json. The
    // path is taken relative to the template that contains it, which is how the loop closes.
    f.writeFile("templates/loop.json", R"({"name":"Loop", "children":[{"template":"loop.json"}]})");
    EXPECT_FALSE(f.loadSceneText(R"({"objects":[{"template":"templates/loop.json"}]})"));
    EXPECT_NE(f.lastError().find("includes itself"), std::string::npos) << f.lastError();
    // This template is reached through a Prefab field rather than an object's template member, so
    // the error has to carry two places.
    f.writeFile("templates/bad.json", R"({"name":"Bad", "components":[{"type":"Linker", "Count":"x"}]})");
    EXPECT_FALSE(f.loadSceneText(
        R"({"objects":[{"name":"A", "components":[{"type":"Linker", "Prefab":"templates/bad.json"}]}]})"));
    // The outer place comes first: the scene's field that asked for the template, then the
    // template's path.
    EXPECT_NE(f.lastError().find("/objects/0/components/0/Prefab: in template templates/bad.json: "), std::string::npos)
        << f.lastError();
    // The inner place follows with its own file and pointer. It starts at /components because a
    // template file is a single object, with no objects list around it.
    EXPECT_NE(f.lastError().find("bad.json: /components/0/Count: expected a number, got a string"), std::string::npos)
        << f.lastError();
}

TEST(Loader, WarnsAboutCopiedSiblingsAndEventsBoundTwiceButLoads) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[
      {"name":"A", "components":[{"type":"Probe"}]},
      {"name":"A", "components":[{"type":"Probe"}]},
      {"name":"A", "components":[{"type":"Linker"}]},
      {"name":"Box", "children":[{"name":"B"}, {"name":"B"}]},
      {"name":"L", "components":[{"type":"Linker", "OnFire":[
        {"target":"/L", "component":"Linker", "method":"Bump"},
        {"target":"/L", "component":"Linker", "method":"Fire"},
        {"target":"/L", "component":"Linker", "method":"Bump"}]}]}]})"))
        << f.lastError();
    std::vector<std::string> warnings = f.logs(LogLevel::Warning);
    // Three in all: the third A has a Linker instead of a Probe and so is no duplicate, the two
    // empty B children count as alike, and Fire, bound once, adds nothing. They arrive in document
    // order.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find(": /A: two objects of this name with the same components"), std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find(": /Box/B: two objects"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find(": /L: Linker.OnFire binds Linker.Bump twice"), std::string::npos) << warnings[2];
}

TEST(Loader, TheGamesScenesHoldNoDuplicates) {
    // The condition builds a temporary fixture each time it is tested, just to read how many
    // scenes the table lists.
    for (int index = 0; index < static_cast<int>(SceneFixture().world().sceneTable().size()); ++index) {
        SceneFixture f;
        ASSERT_TRUE(f.loadScene(index)) << f.lastError();
        // Any warning at all fails the scene, not only one about duplicates.
        EXPECT_EQ(f.logs(LogLevel::Warning), std::vector<std::string>{}) << "scene " << index;
    }
}
