// The scene table: loading by index and by name, in place or in the background.
#include <gtest/gtest.h>

#include "engine/probes.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace horde::test {

/// Loads a scene when its operation is called: by index, by name, or in the background.
class SceneSwitcher : public Component {
    HORDE_COMPONENT(SceneSwitcher)
public:
    int Index = 1;
    std::string Name;
    bool Background = false;
    void Switch() {
        // A name that is set wins over both other fields, so Background counts only for loads by
        // index. The tests that switch by index rely on Name being empty.
        if (!Name.empty()) SceneManager::LoadScene(Name);
        else if (Background) SceneManager::LoadSceneAsync(Index);
        else SceneManager::LoadScene(Index);
    }
};
HORDE_REGISTER(SceneSwitcher, Component) {
    t.field("Index", &SceneSwitcher::Index);
    t.field("Name", &SceneSwitcher::Name);
    t.field("Background", &SceneSwitcher::Background);
    t.method("Switch", &SceneSwitcher::Switch);
}

}  // namespace horde::test

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // One frame runs here so that the first scene's start-up is over before a test begins to
        // look at logs or ask for another scene.
        ASSERT_TRUE(f.loadScene(0)) << f.lastError();
        f.frames(1);
        switcher = f.find("/Switch")->GetComponent<SceneSwitcher>();
    }
    /// Info lines from `from` on.
    std::vector<std::string> linesFrom(size_t from) {
        // `all` is local, so the wanted range is copied out of it. `from` must not exceed the
        // number of info lines, or the first iterator would lie past the end.
        auto all = f.logs(LogLevel::Info);
        return {all.begin() + static_cast<long>(from), all.end()};
    }
    SceneFixture f{1, std::string(HORDE_SOURCE_DIR) + "/tests/engine/data"};
    // Belongs to the first scene. Once a load has replaced that scene the object is gone, so tests
    // use this pointer only before the switch.
    SceneSwitcher* switcher = nullptr;
};

}  // namespace

TEST_F(Scenes, LoadByIndexReplacesTheSceneAtTheEndOfTheFrame) {
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 0);
    // Taken after SetUp's frame, which keeps the first scene's start-up lines out of the
    // comparison below.
    size_t mark = f.logs(LogLevel::Info).size();
    switcher->Switch();
    EXPECT_NE(f.find("/Switch"), nullptr);  // not before the frame ends
    f.frames(1);
    // The old scene gets its whole frame, through LateUpdate, and only then is it torn down. The
    // new scene wakes and starts within the same call, but has no update of its own yet.
    EXPECT_EQ(linesFrom(mark),
              (std::vector<std::string>{"Switch:FixedUpdate", "Switch:Update", "Switch:LateUpdate", "Switch:OnDisable",
                                        "Switch:OnDestroy", "Arrived:Awake", "Arrived:OnEnable", "Arrived:Start"}));
    EXPECT_EQ(f.find("/Switch"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);

    auto scene = f.records("scene");
    ASSERT_EQ(scene.size(), 3u);  // the first load, the request, the second load
    EXPECT_EQ(scene[1].find("event")->asString(), "requested");
    EXPECT_EQ(scene[1].find("index")->asNumber(), 1);
    EXPECT_EQ(scene[1].find("name")->asString(), "Second");
    EXPECT_EQ(scene[2].find("event")->asString(), "loaded");
    EXPECT_FALSE(scene[2].find("background")->asBool());
}

TEST_F(Scenes, LoadByName) {
    switcher->Name = "Second";
    switcher->Switch();
    f.frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
}

TEST_F(Scenes, UnknownScenesAreLoggedAndChangeNothing) {
    switcher->Name = "Nowhere";
    switcher->Switch();
    // Switch would take the name branch again and never try index 7 if the name stayed set.
    switcher->Name = "";
    switcher->Index = 7;
    switcher->Switch();
    f.frames(1);
    EXPECT_TRUE(f.logged("Scene 'Nowhere' is not in the scene table"));
    EXPECT_TRUE(f.logged("Scene with build index 7 is not in the scene table"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
}

TEST_F(Scenes, ABrokenDocumentKeepsTheCurrentScene) {
    // Index 2 is in the table, so this load fails on the document's content and not on the lookup.
    switcher->Index = 2;
    switcher->Switch();
    f.frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");
    ASSERT_EQ(f.logs(LogLevel::Error).size(), 1u);
    // The path in the message counts from zero: the second object, its first component, then the
    // field.
    EXPECT_NE(f.logs(LogLevel::Error)[0].find("broken.json: /objects/1/components/0/LogUpdatez: unknown field"),
              std::string::npos);
    EXPECT_FALSE(f.logged("Fine:Awake"));  // never half a scene
    f.frames(1);
    EXPECT_TRUE(f.logged("Switch:Update"));
}

TEST_F(Scenes, BackgroundLoadsSwitchInALaterFrameWhileTheOldSceneRuns) {
    switcher->Background = true;
    // A direct call would make the request between frames. Invoked, it is made while a frame runs,
    // so the record's frame number can be checked against that frame.
    switcher->Invoke("Switch", 0);  // from inside the next frame
    f.frames(1);
    int64_t requested = Time::frameCount();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "First");  // the frame it was asked in
    f.frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Second");
    auto scene = f.records("scene");
    ASSERT_EQ(scene.size(), 3u);
    EXPECT_TRUE(scene[1].find("background")->asBool());
    EXPECT_TRUE(scene[2].find("background")->asBool());
    EXPECT_EQ(scene[1].find("frame")->asNumber(), static_cast<double>(requested));
    EXPECT_EQ(scene[2].find("frame")->asNumber(), static_cast<double>(requested + 1));
    // The old scene updated in the frame between.
    auto updates = f.records("log");
    int lastUpdateFrame = 0;
    for (auto& r : updates)
        if (r.find("text")->asString() == "Switch:Update")
            lastUpdateFrame = static_cast<int>(r.find("frame")->asNumber());
    // The last update of the old scene falls in the very frame of the load, so the switch comes
    // after that frame's updates.
    EXPECT_EQ(lastUpdateFrame, scene[2].find("frame")->asNumber());
}

TEST(Worlds, TheCurrentWorldOutlivesWorldsEndingInAnyOrder) {
    auto a = std::make_unique<SceneFixture>();
    auto b = std::make_unique<SceneFixture>();
    EXPECT_EQ(&World::current(), &b->world());
    // Ending a world that is not the current one must leave the current one alone.
    a.reset();  // the older one first
    EXPECT_EQ(&World::current(), &b->world());
    auto c = std::make_unique<SceneFixture>();
    // Here the newest world ends first, and the current world must be the surviving `b`, not the
    // one just destroyed.
    c.reset();
    EXPECT_EQ(&World::current(), &b->world());
    ASSERT_TRUE(b->loadSceneText(R"({"objects":[{"name":"A"}]})"));
    // The call names no world, so finding the line in `b` shows that logging still reaches a live
    // world.
    Log::Info("still here");
    EXPECT_TRUE(b->logged("still here"));
}
