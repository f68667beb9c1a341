// The glow blink: own material copies with the emission on for every renderer beneath it, a
// pulse that rises and falls once per interval, and the emission off on enable and destroy.
#include <gtest/gtest.h>

#include "game/combat/GlowBlink.h"
#include "platform/rendering.h"
#include "support/scene_fixture.h"

using namespace horde;
using namespace horde::test;

namespace {

// A pick-up with two slots and a lit child, an inactive child, and a crate sharing its material.
const char* kGlow = R"({"objects": [
  {"name": "Pickup", "components": [{"type": "MeshRenderer", "material": ["ground", [0.2, 0.6, 0.2, 1]]},
    {"type": "GlowBlink", "EmissiveColor": [1, 0.5, 0, 1], "EmissiveIntensity": 0.5, "Interval": 2, "Speed": 4}],
   "children": [
    {"name": "Lid", "components": [{"type": "MeshRenderer", "material": [0.8, 0.8, 0.1, 1]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "material": "ground"}]}]},
  {"name": "Crate", "components": [{"type": "MeshRenderer", "material": "ground"}]}
]})";

struct Glow {
    Glow() {
        EXPECT_TRUE(f.loadSceneText(kGlow)) << f.lastError();
        glow = f.find("/Pickup")->GetComponent<GlowBlink>();
    }
    Renderer& renderer(const char* path) const { return *f.find(path)->GetComponent<Renderer>(); }
    /// The emission of every slot of the renderer at `path` as the window draws it.
    std::vector<Color> glowOf(const char* path) const {
        std::vector<Color> out;
        for (const auto& m : renderer(path).sharedMaterials()) out.push_back(m->emission());
        return out;
    }
    SceneFixture f;
    GlowBlink* glow = nullptr;
};

}  // namespace

TEST(GlowBlink, APulseOncePerIntervalOnEverySlotOfEveryActiveRendererAndNoOtherObject) {
    Glow g;
    g.f.frames(1, 64);
    EXPECT_EQ(g.glow->Meshes.size(), 2u) << "the object and its active child";
    // At 64 frames a second (exact steps): no glow while the first 2 s fill up, then in frame 129
    // a pulse starts; the value climbs 4 a second to 1 and falls back in as long again.
    struct Moment {
        int frame;
        float value;
    } moments[] = {{64, 0},           {128, 0}, {129, 0}, {130, 1.0f / 16}, {137, 0.5f},     {145, 1},
                   {146, 15.0f / 16}, {161, 0}, {200, 0}, {258, 0},         {259, 1.0f / 16}};
    int frame = 1;
    for (const Moment& m : moments) {
        g.f.frames(m.frame - frame, 64);
        frame = m.frame;
        EXPECT_NEAR(g.glow->EmissiveValue, m.value, 1e-4f) << "frame " << m.frame;
        const Color want = Color(1, 0.5f, 0, 1) * (m.value * 0.5f);
        for (const char* path : {"/Pickup", "/Pickup/Lid"})
            for (const Color& c : g.glowOf(path)) {
                EXPECT_NEAR(c.r, want.r, 1e-4f) << path << " frame " << m.frame;
                EXPECT_NEAR(c.g, want.g, 1e-4f) << path;
                EXPECT_NEAR(c.a, want.a, 1e-4f) << path;
            }
    }
    EXPECT_EQ(g.glowOf("/Pickup").size(), 2u) << "both slots";
    EXPECT_EQ(g.glowOf("/Crate"), std::vector<Color>{Color(0, 0, 0, 0)}) << "the shared material is left alone";
    EXPECT_EQ(g.glowOf("/Pickup/Hidden"), std::vector<Color>{Color(0, 0, 0, 0)});
}

TEST(GlowBlink, IntervalZeroGlowsSteadilyAndSpeedOneFillsTheInterval) {
    Glow g;
    g.glow->Interval = 0;
    g.f.simulate(1, 64);
    EXPECT_FLOAT_EQ(g.glow->EmissiveValue, 1);
    EXPECT_EQ(g.glowOf("/Pickup/Lid")[0], Color(0.5f, 0.25f, 0, 0.5f)) << "steady at colour × intensity";

    Glow slow;
    slow.glow->Speed = 1;
    slow.f.frames(129, 64);  // the pulse starts in frame 129
    slow.f.frames(64, 64);
    EXPECT_FLOAT_EQ(slow.glow->EmissiveValue, 1) << "up after a second";
    slow.f.frames(65, 64);
    EXPECT_FLOAT_EQ(slow.glow->EmissiveValue, 0) << "down after two, just as the next one starts";
    EXPECT_TRUE(slow.glow->IsBlinking);
}

TEST(GlowBlink, EnablingAgainSwitchesTheKeywordOffForGoodWhileTheColourPulsesAndDestroyClearsIt) {
    Glow g;
    g.f.frames(130);
    Material& lid = *g.renderer("/Pickup/Lid").sharedMaterials()[0];
    EXPECT_TRUE(lid.IsKeywordEnabled("_EMISSION"));
    g.f.find("/Pickup")->SetActive(false);
    g.f.find("/Pickup")->SetActive(true);
    EXPECT_FALSE(lid.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(lid.GetColor("_EmissionColor"), Color(0, 0, 0, 0));
    g.f.frames(3);
    EXPECT_FALSE(lid.IsKeywordEnabled("_EMISSION")) << "the start step does not run again";
    EXPECT_NE(lid.GetColor("_EmissionColor"), Color(0, 0, 0, 0)) << "the colour keeps pulsing";

    g.glow->EmissiveValue = 1;
    g.f.find("/Pickup/Lid")->transform().SetParent(nullptr);  // outlives the glow
    Destroy(g.glow);
    g.f.frames(1);
    EXPECT_EQ(lid.GetColor("_EmissionColor"), Color(0, 0, 0, 0)) << "destroyed: switched off";
}
