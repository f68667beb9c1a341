// The kit character's animator parameter table and the inspector attributes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/kit/QorAnimatorParameters.h"
#include "platform/kit/QorButton.h"
#include "platform/kit/QorHeader.h"
#include "platform/kit/QorReadOnly.h"
#include "platform/kit/QorSubHeader.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace horde::test {

/// A component whose fields carry inspector attributes, as the kit's components do.
class Decorated : public Component {
    HORDE_COMPONENT(Decorated)
public:
    float Health = 100;
    bool Invincible = false;
    // A nested record: a scene may give just some of its fields, and the others keep their
    // defaults.
    QorAnimatorParameters AnimatorParameters;
    void Heal() { Health = 100; }
};
// The order of the attribute calls is the order in which the attributes are stored, and the tests
// below pick them out by index.
HORDE_REGISTER(Decorated, Component) {
    t.field("Health", &Decorated::Health)
        .attribute(QorHeader("Health"))
        .attribute(QorReadOnly("Invincible", true, false))
        .attribute(QorButton("Heal now", &t.type(), "Heal"));
    t.field("Invincible", &Decorated::Invincible).attribute(QorSubHeader("Cheats"));
    t.field("AnimatorParameters", &Decorated::AnimatorParameters);
    // The button holds its method as a name, so "Heal" has to be registered for a lookup through
    // the type to find it.
    t.method("Heal", &Decorated::Heal);
}

}  // namespace horde::test

TEST(AnimatorParameters, FieldsInDeclaredOrderWithTheirDefaults) {
    const TypeInfo* type = TypeRegistry::instance().find("QorAnimatorParameters");
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->isComponent);
    // Pairs each field's name with its default, in declared order. Most string fields default to
    // their own name, but four do not: HorizontalInput is "Horizontal", VerticalInput "Vertical",
    // Crouch "Crouched" and Dying "Die". Scenes use the name on the left.
    const std::vector<std::pair<std::string, Value>> expected = {
        {"_BaseLayerIndex", 0},
        {"_LegsLayerIndex", 1},
        {"_RightArmLayerIndex", 2},
        {"_LeftArmLayerIndex", 3},
        {"_BothArmsLayerIndex", 4},
        {"_SwitchWeaponLayerIndex", 5},
        {"Moving", "Moving"},
        {"Running", "Running"},
        {"Speed", "Speed"},
        {"HorizontalInput", "Horizontal"},
        {"VerticalInput", "Vertical"},
        {"IdleTurn", "IdleTurn"},
        {"MovingTurn", "MovingTurn"},
        {"Grounded", "Grounded"},
        {"Jumping", "Jumping"},
        {"ItemEquiped", "ItemEquiped"},
        {"FireMode", "FireMode"},
        {"Crouch", "Crouched"},
        {"Prone", "Prone"},
        {"Driving", "Driving"},
        {"Dying", "Die"},
        {"Punch", "Punch"},
        {"Roll", "Roll"},
        {"ReloadRightWeapon", "ReloadRightWeapon"},
        {"ReloadLeftWeapon", "ReloadLeftWeapon"},
        {"PullWeaponSlider", "PullWeaponSlider"},
        {"LandingIntensity", "LandingIntensity"},
        {"ItemWieldingRightHandPoseID", "ItemWieldingRightHandPoseID"},
        {"ItemWieldingLeftHandPoseID", "ItemWieldingLeftHandPoseID"},
        {"ItemsWieldingIdentifier", "ItemsWieldingIdentifier"},
    };
    auto fields = type->allFields();
    // Stops here on a different count, since the loop indexes both lists by the same i.
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fields[i]->name, expected[i].first);
        EXPECT_EQ(fields[i]->defaultValue, expected[i].second) << expected[i].first;
        // The six layer indexes come first and are ints; every later field is a string.
        EXPECT_EQ(fields[i]->typeName, i < 6 ? "int" : "string");
    }
    // A fresh record is the table.
    EXPECT_EQ(writeFields(*type, &static_cast<const QorAnimatorParameters&>(QorAnimatorParameters{})), [&] {
        // Builds the expected object from the same table, so the written form of a default record
        // is checked against the same names and values as the reflected defaults.
        Value v = Value::object();
        for (auto& [k, d] : expected) v.set(k, d);
        return v;
    }());
}

TEST(AnimatorParameters, ScenesSetAndCopiesKeepThem) {
    test::SceneFixture f;
    // Sets two of the fields; Dying, left out, must still hold "Die".
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"Hero", "components":[{"type":"Decorated",
        "AnimatorParameters":{"Crouch":"Crouching", "_LegsLayerIndex":7}}]}]})"))
        << f.lastError();
    auto* d = f.find("/Hero")->GetComponent<test::Decorated>();
    EXPECT_EQ(d->AnimatorParameters.Crouch, "Crouching");
    EXPECT_EQ(d->AnimatorParameters._LegsLayerIndex, 7);
    EXPECT_EQ(d->AnimatorParameters.Dying, "Die");
    // The copy must take the value set by the scene, "Crouching", and not go back to the default
    // "Crouched".
    GameObject* copy = Instantiate(*f.find("/Hero"));
    EXPECT_EQ(copy->GetComponent<test::Decorated>()->AnimatorParameters.Crouch, "Crouching");
    // "Crouched" is the default value of the field Crouch and not a field name, so it is an easy
    // slip. The load must fail and suggest the right name rather than ignore the entry.
    EXPECT_FALSE(f.loadSceneText(R"({"objects":[{"name":"Hero", "components":[{"type":"Decorated",
        "AnimatorParameters":{"Crouched":"x"}}]}]})"));
    EXPECT_NE(f.lastError().find("unknown field `Crouched` on QorAnimatorParameters; did you mean `Crouch`?"),
              std::string::npos)
        << f.lastError();
}

TEST(InspectorAttributes, CarryTheirDataOnTheDecoratedFields) {
    const FieldInfo* health = test::Decorated::staticType().findField("Health");
    ASSERT_NE(health, nullptr);
    // Guards the indexes 0 to 2 used below.
    ASSERT_EQ(health->attributes.size(), 3u);
    // Attributes are held through a base pointer, so the cast both recovers the concrete type and
    // proves the order: it gives null if another kind sits at this index.
    auto* header = dynamic_cast<const QorHeader*>(health->attributes[0].get());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text, "Health");
    auto* readOnly = dynamic_cast<const QorReadOnly*>(health->attributes[1].get());
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->ConditionPropertyName, "Invincible");
    // The registration passes true and then false, so swapping the two flags in the constructor
    // would show here.
    EXPECT_TRUE(readOnly->Inverse);
    EXPECT_FALSE(readOnly->DisableOnFalse);
    auto* button = dynamic_cast<const QorButton*>(health->attributes[2].get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->labelText, "Heal now");
    EXPECT_EQ(button->methodName, "Heal");
    // Compares addresses: the type seen during registration must be the same object that
    // staticType() returns.
    EXPECT_EQ(button->ClassType(), &test::Decorated::staticType());
    // Follows the path from a button to its method: the name is looked up on the type it carries.
    EXPECT_NE(button->ClassType()->findMethod(button->methodName), nullptr);
    auto* sub =
        dynamic_cast<const QorSubHeader*>(test::Decorated::staticType().findField("Invincible")->attributes[0].get());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text, "Cheats");

    // A button may start without a type and be given one later through setClassType.
    QorButton b("Go", nullptr, "Run");
    EXPECT_EQ(b.ClassType(), nullptr);
    b.setClassType(&test::Decorated::staticType());
    EXPECT_EQ(b.ClassType()->name, "Decorated");

    // They are reflected types with their fields.
    for (auto [name, fields] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"QorHeader", {"text"}},
             {"QorSubHeader", {"text"}},
             {"QorReadOnly", {"ConditionPropertyName", "Inverse", "DisableOnFalse"}},
             {"QorButton", {"methodName", "labelText", "classType"}}}) {  // classType as run-time state
        const TypeInfo* t = TypeRegistry::instance().find(name);
        ASSERT_NE(t, nullptr) << name;
        std::vector<std::string> names;
        for (auto* fi : t->allFields()) names.push_back(fi->name);
        // Compares whole lists, so an extra, missing or reordered field fails as well as a renamed
        // one.
        EXPECT_EQ(names, fields) << name;
    }
    // classType is marked as run-time state, unlike a plain setting such as the label.
    EXPECT_TRUE(TypeRegistry::instance().find("QorButton")->findField("classType")->runTime);
    // The same three attributes as values, in the same order. Each is written with its type name
    // first, and the button's type pointer becomes the name "Decorated".
    const std::vector<Value>& listed = health->attributeValues;
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].toJson(), R"({"type":"QorHeader","text":"Health"})");
    EXPECT_EQ(listed[2].toJson(),
              R"({"type":"QorButton","methodName":"Heal","labelText":"Heal now","classType":"Decorated"})");
    // And change nothing in play: the decorated component loads and runs as any other.
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[{"name":"Hero", "components":[{"type":"Decorated", "Health":5}]}]})"));
    f.frames(2);
    // Health stays at the 5 given by the scene: neither the button for Heal nor the read-only mark
    // acts on the field while frames run.
    EXPECT_EQ(f.find("/Hero")->GetComponent<test::Decorated>()->Health, 5);
}

// Layers point one way: the kit drives the parameter table, so it and the attributes live in the
// platform, and nothing under platform/ reaches up into the game.
TEST(AnimatorParameters, NoPlatformFileIncludesGameCode) {
    namespace fs = std::filesystem;
    // Gathers each offending line with its path, so one failing run lists them all.
    std::vector<std::string> offenders;
    // HORDE_SOURCE_DIR must be defined by the build as a string. The walk throws if the platform
    // directory is not there, so a wrong path cannot pass as an empty list.
    for (const auto& entry : fs::recursive_directory_iterator(std::string(HORDE_SOURCE_DIR) + "/platform")) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string line;
        // Searching backwards from position 0 can match only at the start of the line, so an
        // #include mentioned later in a comment or string does not count. The quoted "game/ must
        // then appear somewhere on that line.
        while (std::getline(in, line))
            if (line.rfind("#include", 0) == 0 && line.find("\"game/") != std::string::npos)
                offenders.push_back(entry.path().string() + ": " + line);
    }
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(offenders);
}
