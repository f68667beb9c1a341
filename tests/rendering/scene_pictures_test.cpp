// Pictures of the game's own scenes: the main menu at any window size, the wave HUD, and the
// vehicles scene's driver holding the wheel and rider on the pedals.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "picture.h"

using namespace horde::test;

namespace {
std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("horde_scene_" + std::to_string(getpid()) + "_" + name);
}

Picture shootScene(const std::string& scene, int w, int h, int frames, const std::string& extra = "") {
    std::string file =
        tempFile(std::filesystem::path(scene).stem().string() + "_" + std::to_string(w) + ".png").string();
    std::string output;
    int status = playForScreenshot("--scene " + scene + " --size " + std::to_string(w) + "x" + std::to_string(h) +
                                       " --frames " + std::to_string(frames) + " --fps 60" + extra,
                                   file, output);
    EXPECT_EQ(status, 0) << output;
    Picture p;
    std::string error;
    EXPECT_TRUE(p.load(file, error)) << error << "\n" << output;
    std::remove(file.c_str());
    return p;
}
const Rgb kWhite{1, 1, 1};
}  // namespace

TEST(ScenePictures, TheMenuButtonsKeepTheirLayoutFromTinyToHugeWindows) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    struct Size {
        int w, h;
    } sizes[] = {{1280, 720}, {320, 180}, {300, 600}, {2560, 1440}};
    for (auto [w, h] : sizes) {
        Picture p = shootScene("1", w, h, 5);
        ASSERT_EQ(p.width(), w);
        ASSERT_EQ(p.height(), h);
        // The menu canvas is laid out for 1280 × 720 and scales by the mean of both ratios.
        float s = std::sqrt(static_cast<float>(w) / 1280.0f * static_cast<float>(h) / 720.0f);
        std::vector<Rgb> faces;
        for (float up : {80.0f, -20.0f, -120.0f, -220.0f, -320.0f}) {
            int cx = w / 2, cy = static_cast<int>(std::lround(h / 2.0f - up * s));
            int bw = static_cast<int>(340 * s), bh = static_cast<int>(70 * s);
            Rgb face = p.mean(cx - bw / 2, cy - bh / 2, bw, bh);
            faces.push_back(face);
            EXPECT_GT(face.r, 0.35f) << w << "x" << h << " button at " << up;
            EXPECT_LT(face.g, face.r * 0.6f) << w << "x" << h << " button at " << up << " is red";
            EXPECT_GT(p.share(cx - bw / 2, cy - bh / 2, bw, bh, kWhite, 0.3f), 0.02f)
                << "its caption, " << w << "x" << h;
        }
        for (size_t i = 1; i < faces.size(); ++i)
            EXPECT_GT(faces[0].r + faces[0].g, faces[i].r + faces[i].g + 0.2f)
                << "the focus on START shows, " << w << "x" << h;
        Rgb outside = p.mean(0, 0, std::max(w / 8, 1), std::max(h / 8, 1));
        EXPECT_LT(outside.r + outside.g + outside.b, 0.3f) << "the dark backdrop around them";
    }
}

TEST(ScenePictures, TheSettingsPanelTurnsTheWaveScenesShadowsOffAndHalvesItsResolution) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string script = tempFile("settings.json").string();
    std::ofstream(script) << R"([
      {"t": 0.02, "click": "/Canvas/PauseButton"},
      {"t": 0.04, "click": "/Canvas/PausePanel/SettingsButton"},
      {"t": 0.06, "click": "/Canvas/SettingsPanel/Shadows"},
      {"t": 0.08, "click": "/Canvas/SettingsPanel/Resolution"},
      {"t": 0.10, "click": "/Canvas/SettingsPanel/BackButton"},
      {"t": 0.12, "click": "/Canvas/PausePanel/ResumeButton"}
    ])";
    Picture full = shootScene("2", 1280, 720, 30);
    Picture reduced = shootScene("2", 1280, 720, 30, " --input " + script);
    std::remove(script.c_str());
    // The player's shadow falls on the ground left of its feet.
    const Rgb shadowed = full.mean(445, 530, 30, 30), lit = reduced.mean(445, 530, 30, 30);
    EXPECT_GT(lit.r + lit.g + lit.b, shadowed.r + shadowed.g + shadowed.b + 0.3f) << "no shadow with shadows off";
    // The edge between the sky and the far wall: one row wide at full resolution, blended over
    // two when half the rows are drawn and stretched.
    auto blendedRows = [](const Picture& p) {
        const Rgb sky = p.mean(250, 222, 150, 4), wall = p.mean(250, 250, 150, 4);
        const float rows = 24;
        return rows * (1 - p.share(250, 224, 150, 24, sky, 0.04f) - p.share(250, 224, 150, 24, wall, 0.04f));
    };
    EXPECT_LT(blendedRows(full), 1.2f);
    EXPECT_GT(blendedRows(reduced), 1.5f) << "the world drawn at half resolution";
    EXPECT_GT(reduced.share(10, 10, 250, 60, kWhite, 0.3f), 0.03f) << "the HUD still drawn at full resolution";
}

TEST(ScenePictures, TheWaveHudShowsItsTexts) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    Picture p = shootScene("2", 1280, 720, 30);
    EXPECT_GT(p.share(10, 10, 250, 60, kWhite, 0.3f), 0.03f) << "the wave number, top left";
    EXPECT_GT(p.share(960, 10, 310, 60, kWhite, 0.3f), 0.03f) << "the kill count, top right";
    EXPECT_GT(p.share(440, 170, 400, 100, kWhite, 0.3f), 0.05f) << "the countdown line";
    EXPECT_GT(p.share(30, 676, 310, 20, {0, 1, 0}, 0.1f), 0.9f) << "the health bar, full and green, bottom left";
    EXPECT_GT(p.share(1140, 648, 110, 36, kWhite, 0.3f), 0.05f)
        << "the rifle's ammunition in the item panel, bottom right";
    // The crosshair: white arms with a dark outline round the centre, whatever lies behind.
    EXPECT_GT(p.share(610, 330, 60, 60, kWhite, 0.15f), 0.015f) << "its arms";
    EXPECT_GT(p.share(610, 330, 60, 60, {0, 0, 0}, 0.25f), 0.015f) << "their outline";
}

TEST(ScenePictures, TheHudAtLowHealthWithAHitMarkerItsNumberOverAZombieAndAPickUpPrompt) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    // The wave scene's HUD pieces over a small scene: the player at 18 of 100, a bullet of
    // theirs meeting a zombie in the first frames, a medkit within reach.
    Picture p = shootScene(std::string(HORDE_SOURCE_DIR) + "/tests/rendering/scenes/hud.json", 1280, 720, 8);
    EXPECT_GT(p.share(28, 678, 54, 16, {0.82f, 0.18f, 0}, 0.12f), 0.8f)
        << "the bar's short fill, resting, red by its fraction";
    EXPECT_LT(p.share(120, 678, 220, 16, {0.82f, 0.18f, 0}, 0.12f), 0.02f) << "the rest of the bar is empty";
    EXPECT_GT(p.share(24, 640, 106, 28, {0.93f, 0.67f, 0.6f}, 0.15f), 0.03f) << "018/100, tinted after the bar";
    EXPECT_GT(p.share(1150, 650, 100, 32, kWhite, 0.3f), 0.05f) << "12/48 in the item panel";
    EXPECT_GT(p.share(615, 335, 50, 50, kWhite, 0.3f), 0.04f) << "the marker's cross, fading, at the centre";
    EXPECT_GT(p.share(745, 282, 50, 30, kWhite, 0.3f), 0.05f) << "the damage number over the zombie it hit";
    EXPECT_GT(p.share(140, 384, 330, 26, {1, 0.95f, 0.6f}, 0.15f), 0.04f) << "the pick-up prompt";
    EXPECT_GT(p.share(260, 480, 100, 55, {0.63f, 0.08f, 0.06f}, 0.2f), 0.3f) << "over the medkit it names";
}

TEST(ScenePictures, ZombiesInViewWithTheirHealthBars) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    // The render benchmark's crowd: walking rigs with world-space health bars.
    std::string file =
        (std::filesystem::temp_directory_path() / ("horde_crowd_" + std::to_string(getpid()) + ".png")).string();
    std::string output;
    ASSERT_EQ(playForScreenshot("--bench 60 --frames 3", file, output), 0) << output;
    Picture p;
    std::string error;
    ASSERT_TRUE(p.load(file, error)) << error;
    std::remove(file.c_str());
    Rgb ground = p.mean(100, 680, 200, 30);
    float crowd = 1 - p.share(380, 330, 520, 320, ground, 0.06f);
    EXPECT_GT(crowd, 0.08f) << "bodies and their shadows cover the crowd's patch of ground";
    EXPECT_GT(p.share(380, 330, 520, 320, {0.8f, 0.1f, 0.1f}, 0.25f), 0.003f) << "their health bars";
    EXPECT_LT(1 - p.share(380, 150, 520, 150, ground, 0.06f), 0.01f) << "empty ground beyond them";
}

namespace {
/// The vehicles scene with the player seated in `vehicle`, seen from its left; `edit` changes the
/// player's components further. Returns the path of the document, written as `name`.
std::string seatedIn(const std::string& name, const std::string& vehicle,
                     const std::function<void(nlohmann::json& component)>& edit = {}) {
    std::ifstream in(std::string(HORDE_SOURCE_DIR) + "/assets/scenes/vehicles.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    for (nlohmann::json& o : doc["objects"]) {
        if (!o.contains("components")) continue;
        for (nlohmann::json& c : o["components"]) {
            if (c["type"] == "DriveVehicles") c["VehicleToDrive"] = "/" + vehicle;
            if (c["type"] == "QorCameraController") {
                c["rotytarget"] = 90;
                c["rotxtarget"] = 10;
            }
            if (o["name"] == "Player" && edit) edit(c);
        }
    }
    const std::string path = tempFile(name + ".json").string();
    std::ofstream(path) << doc.dump();
    return path;
}
const Rgb kSkin{0.85f, 0.68f, 0.55f};
}  // namespace

TEST(ScenePictures, TheDriverHoldsTheWheelAndTheRiderThePedals) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    auto unposed = [](nlohmann::json& c) {
        if (c["type"] == "ProceduralDrivingAnimation") c["Enabled"] = false;
    };
    auto onThePedals = [](nlohmann::json& c) {
        if (c["type"] == "ProceduralDrivingAnimation") c["FootPlacer"] = false;
    };
    // Seen from the car's left: the steering wheel's rim, where the hands hold it.
    const int wheelX = 432, wheelY = 450, wheelW = 50, wheelH = 45;
    const std::string car = seatedIn("car", "Car"), carUnposed = seatedIn("car_unposed", "Car", unposed);
    Picture posed = shootScene(car, 1280, 720, 30), plain = shootScene(carUnposed, 1280, 720, 30);
    std::remove(car.c_str());
    std::remove(carUnposed.c_str());
    const float held = posed.share(wheelX, wheelY, wheelW, wheelH, kSkin, 0.2f);
    EXPECT_GT(held, 0.05f) << "hands on the wheel";
    EXPECT_LT(plain.share(wheelX, wheelY, wheelW, wheelH, kSkin, 0.2f), held / 2) << "the clip alone holds them lower";
    EXPECT_GT(posed.share(200, 430, 600, 80, {0.82f, 0.2f, 0.14f}, 0.15f), 0.2f) << "the red car around them";

    // The bike from its left: the near foot on its pedal covers it, where the clip alone leaves
    // the pedal and the ground beyond in view.
    const std::string bike = seatedIn("bike", "Bike", onThePedals),
                      bikeUnposed = seatedIn("bike_unposed", "Bike", unposed);
    Picture riding = shootScene(bike, 1280, 720, 30), sitting = shootScene(bikeUnposed, 1280, 720, 30);
    std::remove(bike.c_str());
    std::remove(bikeUnposed.c_str());
    auto brightness = [](Rgb c) { return c.r + c.g + c.b; };
    EXPECT_LT(brightness(riding.mean(485, 590, 40, 22)), 0.7f) << "the foot on the pedal";
    EXPECT_GT(brightness(sitting.mean(485, 590, 40, 22)), 1.0f) << "the bare pedal";
    EXPECT_GT(riding.share(400, 550, 200, 30, {0.12f, 0.3f, 0.85f}, 0.25f), 0.05f) << "the blue frame under the rider";
}

TEST(ScenePictures, AHealthBarCloseToTheCameraStaysSmallOrHides) {
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed";
    // Zombie-sized bars (0.9 m across) ahead of the camera: at 1 m (hidden), at 2.5 m (capped,
    // fading) and 1.2 m under the centre line at 4 m (capped), on a dark clear colour.
    const std::string scene =
        (std::filesystem::temp_directory_path() / ("horde_bars_" + std::to_string(getpid()) + ".json")).string();
    auto bar = [](const char* name, const char* position) {
        return std::string(R"({"name":")") + name + R"(","position":)" + position +
               R"(,"rotation":[0,180,0],"scale":[0.01,0.01,0.01],"components":[{"type":"Canvas","renderMode":"WorldSpace"},)"
               R"({"type":"RectTransform","sizeDelta":[90,10]},{"type":"Image","color":[0.9,0.05,0.05,1]}]})";
    };
    std::ofstream(scene)
        << R"({"objects":[{"name":"Camera","tag":"MainCamera","components":[{"type":"Camera","clearFlags":"SolidColor","backgroundColor":[0,0,0,1]}]},)"
        << bar("Near", "[0,0,1]") << "," << bar("Mid", "[0.6,0,2.5]") << "," << bar("Low", "[0,-1.2,4]") << "]}";
    Picture p = shootScene(scene, 1280, 720, 3);
    std::remove(scene.c_str());
    const float red = p.share(0, 0, 1280, 720, {0.9f, 0.05f, 0.05f}, 0.5f);
    EXPECT_GT(red, 0.0003f) << "the far bars show";
    EXPECT_LT(red, 0.01f) << "no bar grows into a slab";
    EXPECT_LT(p.share(600, 330, 80, 60, {0.9f, 0.05f, 0.05f}, 0.5f), 0.01f) << "the crosshair's place stays clear";
}
