// Pictures of scenes drawn by the window under a virtual display, checked by regions.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "picture.h"

using namespace horde::test;

namespace {
const std::string kShapes = std::string(HORDE_SOURCE_DIR) + "/tests/rendering/scenes/shapes.json";

// The process id keeps test programs running side by side from overwriting each other's files.
// Within one process the caller must pick a name of its own.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("horde_shot_" + std::to_string(getpid()) + "_" + name)).string();
}

/// Plays `args` for a few frames and loads the last one.
Picture shoot(const std::string& args, const std::string& name) {
    std::string file = tempPath(name + ".png"), output;
    int status = playForScreenshot(args + " --frames 8 --fps 60", file, output);
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
    // failed run the code still tries to load the file, removes it and returns the picture, so the
    // caller's own checks go on too.
    EXPECT_EQ(status, 0) << output;
    Picture p;
    std::string error;
    EXPECT_TRUE(p.load(file, error)) << error << "\n" << output;
    std::remove(file.c_str());
    return p;
}

/// The shapes scene with its camera's fields replaced and an object moved to another layer.
std::string shapesVariant(const std::string& cameraFields, const std::string& name) {
    // The scene is edited as plain text, not parsed, so shapes.json must contain both searched
    // strings with exactly this spacing. Only the first match of each is changed.
    std::ifstream in(kShapes);
    std::string doc((std::istreambuf_iterator<char>(in)), {});
    auto at = doc.find(R"("type": "Camera")");
    // The fields go in directly after the type's value, so cameraFields has to begin with a comma
    // and end without one.
    doc.insert(at + std::string(R"("type": "Camera")").size(), cameraFields);
    at = doc.find(R"("name": "Red Cube")");
    doc.insert(at + std::string(R"("name": "Red Cube")").size(), R"(, "layer": 8)");
    std::string path = tempPath(name + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before another process reads it. The caller removes the file.
    std::ofstream(path) << doc;
    return path;
}

// Every channel must lie strictly within tol of its target; one channel that is off is enough to
// fail.
bool near(Rgb c, float r, float g, float b, float tol = 0.12f) {
    return std::fabs(c.r - r) < tol && std::fabs(c.g - g) < tol && std::fabs(c.b - b) < tol;
}
}  // namespace

// A macro, not a function, since GTEST_SKIP returns from the function it stands in and must leave
// the test itself. It has to come before the first call of shoot.
#define REQUIRE_SCREENSHOTS() \
    if (!canTakeScreenshots()) GTEST_SKIP() << "xvfb-run is not installed"

TEST(Screenshot, ShapesShowTheirMaterialsUnderTheSunWithShadowsLinesAndParticles) {
    REQUIRE_SCREENSHOTS();
    Picture p = shoot("--scene " + kShapes, "shapes");
    // The regions below are pixel rectangles (x, y, width, height, with y counted down from the
    // top) chosen for this size, so another size ends the test here.
    ASSERT_EQ(p.width(), 1280);
    ASSERT_EQ(p.height(), 720);
    Rgb sky = p.mean(600, 20, 80, 40);
    EXPECT_GT(sky.b, sky.r + 0.1f) << "a blue sky above";
    Rgb cube = p.mean(380, 360, 40, 40), sphere = p.mean(550, 370, 30, 20), capsule = p.mean(700, 320, 30, 40);
    EXPECT_GT(cube.r, 0.6f);
    EXPECT_LT(cube.g, 0.25f);
    EXPECT_GT(sphere.b, 0.7f);
    EXPECT_LT(sphere.r, 0.4f);
    EXPECT_GT(capsule.g, capsule.r) << "the shared zombie-skin material";
    Rgb glow = p.mean(840, 300, 40, 100);
    EXPECT_GT(glow.r, 0.85f) << "emission lights a dark material";
    EXPECT_GT(glow.g, 0.7f);
    // Both regions lie on the ground, and only their difference is checked, so the test does not
    // depend on the ground's exact brightness.
    Rgb lit = p.mean(600, 600, 80, 40), shade = p.mean(770, 395, 20, 10);
    EXPECT_LT(shade.r, lit.r - 0.15f) << "the cylinder's shadow on the ground";
    // A thin line would hardly move the mean of a region, so matching pixels are counted instead.
    // The region has 200 × 25 = 5000 pixels, and more than 2% of them, 100, must be close to the
    // laser's red.
    EXPECT_GT(p.share(330, 255, 200, 25, {0.9f, 0.1f, 0.05f}, 0.2f), 0.02f) << "the laser line";
    EXPECT_GT(p.share(600, 350, 80, 40, {0.65f, 0.05f, 0.05f}, 0.2f), 0.05f) << "the blood particles";
}

TEST(Screenshot, CameraClearModesAndCullingMasks) {
    REQUIRE_SCREENSHOTS();
    // The death black-out: a solid black clear that renders no layer.
    std::string black =
        shapesVariant(R"(, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1], "cullingMask": 0)", "black");
    Picture p = shoot("--scene " + black, "black");
    // The whole picture is tested, so any object still drawn would show. Of 1280 × 720 = 921600
    // pixels, fewer than 922 may differ from black.
    EXPECT_GT(p.share(0, 0, p.width(), p.height(), {0, 0, 0}, 0.02f), 0.999f);

    // A grey clear and a mask without layer 8: the cube vanishes, the rest stays.
    std::string masked = shapesVariant(
        R"(, "clearFlags": "SolidColor", "backgroundColor": [0.5, 0.5, 0.5, 1], "cullingMask": [0, 1, 2, 3, 4, 5])",
        "masked");
    Picture m = shoot("--scene " + masked, "masked");
    EXPECT_TRUE(near(m.mean(600, 20, 80, 40), 0.5f, 0.5f, 0.5f, 0.02f)) << "the background colour replaces the sky";
    // The same region had to be redder than 0.6 in the shapes test, where the cube was visible.
    EXPECT_LT(m.mean(380, 360, 40, 40).r, 0.6f) << "the cube's layer is not drawn";
    EXPECT_GT(m.mean(370, 405, 80, 15).r, 0.35f) << "nor its shadow";
    EXPECT_GT(m.mean(550, 370, 30, 20).b, 0.7f) << "the sphere still is";
    std::remove(black.c_str());
    std::remove(masked.c_str());
}

TEST(Screenshot, WithoutADisplayPlayFallsBackToTheHeadlessRun) {
    // Both display variables are unset and SDL is held to its X11 driver, so it cannot open a
    // window through another one. Standard error is merged in because the output is searched for
    // the fallback message.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + std::string(HORDE_BINARY) +
                          " play --no-sound --scene " + kShapes + " --seconds 0.2 2>&1";
    // The deleter closes the pipe if the test leaves early. unique_ptr does not call it for a null
    // pointer, so a failed popen is fine here.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe.get())) output += buf;
    // The exit status is only available from pclose, so it is called by hand. release() gives up
    // ownership first, otherwise the deleter would close the pipe a second time.
    int status = pclose(pipe.release());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("playing headless instead"), std::string::npos) << output;
}

TEST(Screenshot, AHumanoidRigIsDrawnFromItsBonesInSkinAndClothes) {
    REQUIRE_SCREENSHOTS();
    Picture p = shoot("--scene " + std::string(HORDE_SOURCE_DIR) + "/tests/rendering/scenes/rig.json", "rig");
    // Upper limits on the other two channels keep a white or grey surface from passing as skin or
    // clothes.
    auto green = [](Rgb c) { return c.g > 0.5f && c.r < 0.4f && c.b < 0.4f; };
    auto blue = [](Rgb c) { return c.b > 0.5f && c.r < 0.4f && c.g < 0.45f; };
    EXPECT_TRUE(green(p.mean(630, 175, 20, 20))) << "the head, in skin";
    EXPECT_TRUE(blue(p.mean(625, 250, 30, 60))) << "the torso, in clothes";
    EXPECT_TRUE(blue(p.mean(612, 440, 12, 40)) && blue(p.mean(652, 440, 12, 40))) << "both legs";
    // The two strips mirror each other, 34 to 42 pixels either side of the middle column at 640.
    EXPECT_TRUE(green(p.mean(598, 305, 8, 30)) && green(p.mean(674, 305, 8, 30))) << "both forearms, in skin";
    Rgb beside = p.mean(500, 250, 40, 60);
    EXPECT_LT(beside.r + beside.g + beside.b, 0.5f) << "nothing beside the body";
}

TEST(Screenshot, ASpotLightLightsOnlyItsCone) {
    REQUIRE_SCREENSHOTS();
    // Straight down from 5 m with a 40 degree cone: a lit disc of 5 × tan 20° = 1.8 m, seen
    // from 10 m above as about 113 pixels across the middle of the picture.
    Picture p = shoot("--scene " + std::string(HORDE_SOURCE_DIR) + "/tests/rendering/scenes/spot.json", "spot");
    EXPECT_GT(p.mean(620, 340, 40, 40).r, 0.8f) << "under the lamp";
    // This region spans 80 to 90 pixels from the centre, inside the disc's radius of about 113.
    // The next one spans 140 to 150, well outside it.
    EXPECT_GT(p.mean(640 + 80, 355, 10, 10).r, 0.5f) << "inside the cone's edge";
    EXPECT_LT(p.mean(640 + 140, 355, 10, 10).r, 0.05f) << "outside it";
    EXPECT_LT(p.mean(100, 100, 50, 50).r, 0.05f) << "no ambient light in this scene";
}

TEST(Screenshot, TheDeveloperOverlayShowsItsPanelsOverTheGame) {
    REQUIRE_SCREENSHOTS();
    Picture p = shoot("--scene " + kShapes + " --overlay", "overlay");
    // Panels: frame times top left, the hierarchy below it, the inspector on the right; each a
    // dark panel with text on it, over the game's sky.
    for (auto [x, y] : {std::pair{20, 30}, std::pair{20, 370}, std::pair{900, 30}}) {
        // The sky is strong in blue, so a low blue mean tells a panel from the game behind it. The
        // mean cannot tell an empty panel from a written one, hence the separate check for detail.
        Rgb panel = p.mean(x, y, 300, 120);
        EXPECT_LT(panel.b, 0.3f) << "a dark panel at " << x << "," << y;
        EXPECT_GT(p.detail(x, y, 300, 120), 0.005f) << "with text at " << x << "," << y;
    }
    EXPECT_GT(p.mean(600, 20, 80, 40).b, 0.5f) << "the game still shows between them";
}
