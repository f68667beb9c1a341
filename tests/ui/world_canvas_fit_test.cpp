// World-space bars near the camera: faded, then hidden, and never wider than a share of the
// screen however close they come.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui.h"

using namespace horde;

TEST(WorldCanvasFit, FadesAndHidesNearTheCameraAndCapsItsWidthOnScreen) {
    const float screenAt1m = 2 * std::tan(30.0f * Mathf::Deg2Rad) * (16.0f / 9.0f);  // 60° at 16:9
    struct Case {
        float distance, width;
        float opacity, shareOnScreen;  // share after the fit
    } cases[] = {
        {20, 0.9f, 1, 0.9f / (20 * screenAt1m)},  // far: as it is
        {3, 0.9f, 1, kWorldCanvasMaxWidth},       // near: capped, still whole
        {2.25f, 0.9f, 0.5f, kWorldCanvasMaxWidth},
        {1.2f, 0.9f, 0, 0},  // too near: hidden
        {0, 0.9f, 0, 0},
        {-1, 0.9f, 0, 0},  // behind
        {NAN, 0.9f, 0, 0},
    };
    for (const Case& c : cases) {
        WorldCanvasFit fit = fitWorldCanvas({c.distance, c.width, screenAt1m});
        EXPECT_NEAR(fit.opacity, c.opacity, 1e-4f) << c.distance;
        if (c.opacity > 0) {
            EXPECT_NEAR(c.width * fit.scale / (c.distance * screenAt1m), c.shareOnScreen, 1e-4f) << c.distance;
        }
        EXPECT_LE(fit.scale, 1.0f);
    }
}
