// The wave scene's heads-up display through `horde sim`: the health bar and the item panel
// drawn from the first frames, and one rifle shot at the first zombie coming from the north:
// a hit flashes the marker with its sound and shows the damage over the zombie; a miss shows
// nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/sim_run.h"

using namespace horde;
using namespace horde::test;
namespace fs = std::filesystem;

namespace {

class WaveHud : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("horde_wave_hud_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// One shot at 22 s (the wave spawns at 21 s) with the camera turned to `yaw` degrees; the
    /// world dumped a tenth of a second after the bullet would have met the zombie.
    SimRun shoot(float yaw) {
        const std::string input = (dir_ / "shot.json").string();
        std::ofstream(input) << R"([
          {"t": 21.5, "set": "/CameraRig", "component": "QorCameraController", "field": "rotxtarget", "value": 3},
          {"t": 21.5, "set": "/CameraRig", "component": "QorCameraController", "field": "rotytarget", "value": )"
                             << yaw << R"(},
          {"t": 22, "button": "Fire1", "down": true}, {"t": 22.05, "button": "Fire1", "down": false}])";
        return runSim({"--scene", "2", "--seconds", "22.6", "--input", input, "--dump-at", "22.3", "--trace", "-"},
                      dir_);
    }
    fs::path dir_;
};

std::vector<Value> withObject(const SimRun& r, const std::string& kind, const std::string& object) {
    std::vector<Value> out;
    for (Value& v : r.records(kind))
        if (v.find("object")->asString() == object) out.push_back(std::move(v));
    return out;
}

/// The component `type` of the object at `path` in the run's last dump, or null.
const Value* dumped(const Value& dump, const std::string& path, const std::string& type) {
    for (const Value& o : dump.find("objects")->asArray())
        if (o.find("path")->asString() == path)
            for (const Value& c : o.find("components")->asArray())
                if (c.find("type")->asString() == type) return &c;
    return nullptr;
}

std::vector<float> numbers(const Value* v) {
    std::vector<float> out;
    if (v)
        for (const Value& x : v->asArray()) out.push_back(static_cast<float>(x.asNumber()));
    return out;
}

}  // namespace

TEST_F(WaveHud, AHitOnAZombieFlashesTheMarkerWithItsSoundAndTheDamageOverTheZombie) {
    SimRun r = shoot(-2);  // the shoulder camera's ray crosses the zombies' line about 20 m out
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Value> dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 1u);
    const Value& dump = dumps[0];

    auto sounds = withObject(r, "audio", "/Canvas/HitMarker");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].find("event")->asString(), "oneshot");
    EXPECT_EQ(sounds[0].find("clip")->asString(), "hit_marker");
    EXPECT_NEAR(sounds[0].find("real")->asNumber(), 22.23, 0.05) << "when the bullet met it, 20 m at 90 m/s";
    auto texts = withObject(r, "text", "/Canvas/HitMarker/DamageNumber");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find("text")->asString(), "20") << "a leg's share of the rifle bullet's 25 (0.8)";
    EXPECT_EQ(texts[0].find("frame")->asNumber(), sounds[0].find("frame")->asNumber());

    const Value* image = dumped(dump, "/Canvas/HitMarker", "Image");
    ASSERT_TRUE(image);
    std::vector<float> colour = numbers(image->find("color"));
    ASSERT_EQ(colour.size(), 4u);
    EXPECT_EQ(colour[0] + colour[1] + colour[2], 3) << "white";
    EXPECT_GT(colour[3], 0.5f) << "fading from the flash";
    EXPECT_LT(colour[3], 1);

    // The number sits over the point hit, which lies under the crosshair at the screen's centre.
    const Value* marker = dumped(dump, "/Canvas/HitMarker", "HitMarkerEffect");
    ASSERT_TRUE(marker);
    std::vector<float> hit = numbers(marker->find("HitDamagePosition"));
    ASSERT_EQ(hit.size(), 3u);
    EXPECT_NEAR(hit[0], 0, 0.35f) << "on the zombie walking down the middle";
    EXPECT_NEAR(hit[2], 22, 2) << "on a zombie of the line (the round may pass the first one's limbs)";
    std::vector<float> at =
        numbers(dumped(dump, "/Canvas/HitMarker/DamageNumber", "RectTransform")->find("anchoredPosition"));
    ASSERT_EQ(at.size(), 2u);
    EXPECT_LT(std::hypot(at[0], at[1]), 12) << "canvas units from the centre";
    const Value* number = dumped(dump, "/Canvas/HitMarker/DamageNumber", "Text");
    EXPECT_GT(numbers(number->find("color"))[3], 0.5f) << "the number still shows";
}

TEST_F(WaveHud, AMissShowsNothingAndTheBarAndPanelShowFromTheStart) {
    SimRun r = shoot(30);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Value> dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 1u);
    const Value& dump = dumps[0];
    EXPECT_TRUE(withObject(r, "audio", "/Canvas/HitMarker").empty());
    EXPECT_TRUE(withObject(r, "text", "/Canvas/HitMarker/DamageNumber").empty());
    EXPECT_EQ(numbers(dumped(dump, "/Canvas/HitMarker", "Image")->find("color")), (std::vector<float>{1, 1, 1, 0}));

    auto first = [&](const std::string& object) {
        auto t = withObject(r, "text", object);
        return t.empty() ? std::string("(none)") : t.front().find("text")->asString();
    };
    EXPECT_EQ(first("/Canvas/HealthBar/Points"), "100/100");
    EXPECT_EQ(first("/Canvas/ItemPanel/Name"), "Rifle");
    EXPECT_EQ(first("/Canvas/ItemPanel/Ammo/Rounds"), "30/120");
    EXPECT_EQ(dumped(dump, "/Canvas/HealthBar/Fill", "Image")->find("fillAmount")->asNumber(), 1) << "full health";
    EXPECT_TRUE(withObject(r, "text", "/Canvas/HealthText").empty()) << "the bar replaces the plain health text";
}

TEST_F(WaveHud, TheAmmunitionBoxesThatLandAfterAWaveGlow) {
    // Wave 1 cleared at 22 s by a script (its copies' ids read off a first run); the boxes land
    // then and pulse once their first interval of 1.5 s has passed.
    SimRun first = runSim({"--scene", "2", "--seconds", "21.5", "--trace", "-"}, dir_);
    ASSERT_EQ(first.code, 0) << first.err;
    std::string script = "[";
    for (const Value& s : first.records("spawn"))
        script += std::string(script.size() > 1 ? "," : "") + R"({"t": 22, "send": "#)" +
                  std::to_string(static_cast<int64_t>(s.find("id")->asNumber())) +
                  R"(", "message": "EnemyDamage", "value": 150})";
    const std::string input = (dir_ / "clear.json").string();
    std::ofstream(input) << script << "]";
    SimRun r =
        runSim({"--scene", "2", "--seconds", "23.8", "--input", input, "--dump-at", "23.7", "--trace", "-"}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Value> dumps = r.records("dump");
    ASSERT_EQ(dumps.size(), 1u);
    int boxes = 0;
    for (const Value& o : dumps[0].find("objects")->asArray()) {
        if (o.find("name")->asString() != "AmmoBox") continue;
        ++boxes;  // the three share a path: read each one's own entry
        const Value* renderer = nullptr;
        for (const Value& c : o.find("components")->asArray())
            if (c.find("type")->asString() == "MeshRenderer") renderer = &c;
        ASSERT_TRUE(renderer);
        const Value& material = renderer->find("material")->asArray().at(0);
        EXPECT_EQ(material.find("keywords")->asArray().at(0).asString(), "_EMISSION");
        std::vector<float> glow = numbers(material.find("colors")->find("_EmissionColor"));
        ASSERT_EQ(glow.size(), 4u);
        EXPECT_GT(glow[0], 0.1f) << "mid-pulse";
    }
    EXPECT_EQ(boxes, 3);
}

TEST_F(WaveHud, TheVehicleSceneShowsTheDrivePromptOverTheCarInReach) {
    SimRun r = runSim({"--scene", "Vehicles", "--seconds", "0.5", "--trace", "-"}, dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    auto texts = withObject(r, "text", "/Canvas/InteractMessages/Prompt");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].find("text")->asString(), "TO DRIVE");
    auto shown = withObject(r, "active", "/Canvas/InteractMessages/Prompt");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().find("active")->asBool());
}
