// Audio sources, one-shots, clips at a point and the global pause, headless.
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Horn stays silent until a test plays it. Greeter leaves playOnAwake out and so plays on loading,
// which gives each test one audio record before its first step.
const char* kScene = R"({"objects": [
  {"name": "Horn", "position": [1, 2, 3], "components": [{"type": "AudioSource", "clip": "wave_start", "playOnAwake": false}]},
  {"name": "Greeter", "components": [{"type": "AudioSource", "clip": "countdown"}]}
]})";

// Turns each audio record into text such as "play /Greeter countdown". A record without an object
// gives its event name alone; one with an object must also carry a clip, since that is read
// unchecked.
std::vector<std::string> audioEvents(const SceneFixture& f) {
    std::vector<std::string> out;
    for (const Value& r : f.records("audio")) {
        std::string e = r.find("event")->asString();
        if (const Value* o = r.find("object")) e += " " + o->asString() + " " + r.find("clip")->asString();
        out.push_back(e);
    }
    return out;
}

class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load ends SetUp here and gtest skips the test body, so no test runs with a null
        // horn.
        ASSERT_TRUE(f.loadSceneText(kScene)) << f.lastError();
        horn = f.find("/Horn")->GetComponent<AudioSource>();
    }
    // The pause is global and outlives a scene, so it is lifted here even when a test stops
    // halfway.
    void TearDown() override { AudioListener::setPause(false); }
    SceneFixture f;
    // Belongs to the loaded scene, so it must be looked up again after another load.
    AudioSource* horn = nullptr;
};

}  // namespace

TEST_F(Audio, PlayRunsTheClipFromItsStartForItsLengthInRealTime) {
    EXPECT_EQ(audioEvents(f), std::vector<std::string>{"play /Greeter countdown"});  // plays on awake
    Time::setTimeScale(0);  // sound does not stop with the game
    horn->Play();
    // Leaves 0.5 s of the 2 s clip. Without a restart the sound would be over long before the 1.9
    // s below have passed.
    f.simulate(1.5);
    horn->Play();  // from the start again: another full 2 s
    f.simulate(1.9);
    EXPECT_TRUE(horn->isPlaying());
    f.simulate(0.2);
    EXPECT_FALSE(horn->isPlaying());
    // One record for each Play; a clip that runs out adds none.
    EXPECT_EQ(recordsWith(f, "audio", "object", "/Horn").size(), 2u);
}

TEST_F(Audio, OneShotsOverlapAndStopCutsEverything) {
    horn->Play();
    horn->PlayOneShot(AudioClip::named("wave_end"), 0.5f);
    horn->PlayOneShot(AudioClip::named("wave_end"));
    horn->PlayOneShot({});  // no clip: nothing
    auto shots = recordsWith(f, "audio", "event", "oneshot");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(shots[0].find("volume")->asNumber()), 0.5f);
    horn->Stop();
    EXPECT_FALSE(horn->isPlaying());
    // Stop names the source's own clip and not the one-shots'.
    EXPECT_EQ(audioEvents(f).back(), "stop /Horn wave_start");

    AudioSource::PlayClipAtPoint(AudioClip::named("countdown"), {4, 5, 6}, 0.8f);
    Value at = f.records("audio").back();
    // No scene object owns this sound, so its object is present but empty and the position tells
    // where it plays.
    EXPECT_EQ(at.find("object")->asString(), "");
    EXPECT_EQ(at.find("position")->toJson(), "[4,5,6]");
}

TEST_F(Audio, TheGlobalPauseHoldsEverySoundAndOutlivesTheScene) {
    horn->Play();
    f.simulate(1.0);
    AudioListener::setPause(true);
    // The repeat changes nothing and must not write a second pause_all, as the count at the end
    // checks.
    AudioListener::setPause(true);
    f.simulate(5.0);
    EXPECT_TRUE(horn->isPlaying());
    ASSERT_TRUE(f.loadSceneText(kScene));
    EXPECT_TRUE(AudioListener::pause());
    horn = f.find("/Horn")->GetComponent<AudioSource>();
    // Play is accepted during the pause but uses up none of the clip: after 3 s the full 2 s
    // remain, so it ends within the 2.1 s after the resume.
    horn->Play();
    f.simulate(3.0);
    EXPECT_TRUE(horn->isPlaying());
    AudioListener::setPause(false);
    f.simulate(2.1);
    EXPECT_FALSE(horn->isPlaying());
    auto pauses = recordsWith(f, "audio", "event", "pause_all");
    EXPECT_EQ(pauses.size(), 1u);
    EXPECT_EQ(recordsWith(f, "audio", "event", "resume_all").size(), 1u);
}

TEST(AudioClips, UnknownNamesAreCaughtWhenTheSceneLoads) {
    SceneFixture f;
    EXPECT_FALSE(f.loadSceneText(
        R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "wave_strat"}]}]})"));
    EXPECT_NE(
        f.lastError().find("/objects/0/components/0/clip: unknown audio clip `wave_strat`; did you mean `wave_start`?"),
        std::string::npos)
        << f.lastError();
    for (const ClipInfo& c : clipCatalogue()) EXPECT_GT(c.length, 0.0f) << c.name;
}
