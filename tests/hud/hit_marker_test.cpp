// The hit marker: only the player's hits on listed tags flash it with their sound; a hit above
// the threshold is critical (its colour, its sound alone); the number shows over the point hit
// and fades there; the last marker to wake listens. The kit's bullets and damagers report to it.
#include <gtest/gtest.h>

#include "game/combat/HitMarkerEffect.h"
#include "game/player/SimplePlayerHealth.h"
#include "platform/kit.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "support/json_members.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// Builds the scene around one marker. `markerFields` begins with a comma and overrides the default
// members of the same name. `extra` is put before the camera, so its objects come first in the
// document and each must end with a comma.
std::string markerScene(const std::string& markerFields, const std::string& extra = "") {
    return R"({"objects": [)" + extra + R"(
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Marker", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "AudioSource", "playOnAwake": false},
      {"type": "HitMarkerEffect", )" +
           membersWith({{"HitTags", R"(["Zombie"])"},
                        {"HitAudioClip", R"("hit_marker")"},
                        {"CriticalDamageAudioClip", R"("critical_hit")"},
                        {"HitColor", "[1, 0.2, 0.2, 1]"},
                        {"ShowDamage", "true"},
                        {"DamageText", R"("/Canvas/Number")"}},
                       markerFields) +
           R"(}]},
    {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "untouched"}]}]}
]})";
}

// Loads the scene and runs one frame, so that the marker is awake and listening before a test
// reports a hit. That frame also counts for the fades: the number has already taken one step when
// a test begins.
struct Marker {
    explicit Marker(const std::string& fields = "", const std::string& extra = "") {
        EXPECT_TRUE(f.loadSceneText(markerScene(fields, extra))) << f.lastError();
        image = f.find("/Canvas/Marker")->GetComponent<Image>();
        number = f.find("/Canvas/Number")->GetComponent<Text>();
        marker = f.find("/Canvas/Marker")->GetComponent<HitMarkerEffect>();
        f.frames(1);
    }
    /// The clips the marker's source played or stopped, in order ("stop" for a stop).
    std::vector<std::string> sounds() const {
        // The list covers the whole trace since loading, so a test that looks at a single hit has
        // to leave out what was there before.
        std::vector<std::string> out;
        for (const Value& r : recordsWith(f, "audio", "object", "/Canvas/Marker")) {
            const std::string event = r.find("event")->asString();
            out.push_back(event == "stop" ? "stop" : r.find("clip")->asString());
        }
        return out;
    }
    SceneFixture f;
    Image* image = nullptr;
    Text* number = nullptr;
    HitMarkerEffect* marker = nullptr;
};

// The first is the HitColor of the scene. The second is white with no alpha, the end of both
// fades, and not the same as Color::clear(), which is black with no alpha.
const Color kHit{1, 0.2f, 0.2f, 1}, kClearWhite{1, 1, 1, 0};

}  // namespace

TEST(HitMarker, OnlyThePlayersHitsOnAListedTagShowAndCriticalIsStrictlyAboveTheThreshold) {
    Marker m;
    EXPECT_EQ(m.number->color, Color::Lerp(Color::clear(), kClearWhite, 3.0f / 60))
        << "the number starts transparent black and fades towards transparent white, unseen";
    // HitCheck acts at once, and no frame runs until the end of this test. No fade can therefore
    // blur the colours compared here and in the loop below.
    const Color resting = m.image->color;
    // The arguments are the tag of what was hit, the shooter's tag, the point and the damage. Each
    // of these three calls breaks just one condition, so each condition is tested by itself.
    HitMarkerEffect::HitCheck("Zombie", "Enemy", {1, 1, 5}, 30);
    HitMarkerEffect::HitCheck("zombie", "Player", {1, 1, 5}, 30);
    HitMarkerEffect::HitCheck("Wall", "Player", {1, 1, 5}, 30);
    EXPECT_EQ(m.image->color, resting) << "another shooter, another letter case, a tag not listed";
    EXPECT_EQ(m.number->text, "untouched");
    EXPECT_TRUE(m.sounds().empty());

    struct Case {
        float damage;
        const char* text;
        bool critical;
    } cases[] = {{50, "50", false}, {50.5f, "50", true}, {49.9f, "49", false}, {0, "0", false}, {-3.7f, "-3", false}};
    // The scene sets no threshold, so the default of 50 applies: 50 is an ordinary hit and 50.5 a
    // critical one. The number drops its fraction towards zero, which turns 49.9 into 49 and -3.7
    // into -3, and a critical 50.5 reads the same as a plain 50. Damage of zero or below still
    // counts as a hit.
    for (const Case& c : cases) {
        const size_t before = m.sounds().size();
        HitMarkerEffect::HitCheck("Zombie", "Player", {1, 1, 5}, c.damage);
        EXPECT_EQ(m.image->color, kHit) << c.damage << ": the flash";
        EXPECT_EQ(m.number->text, c.text);
        EXPECT_EQ(m.number->color, c.critical ? Color::red() : Color::white()) << c.damage;
        const std::vector<std::string> all = m.sounds();
        // Only the events this hit added are compared, by cutting off those counted before it.
        const std::vector<std::string> played(all.begin() + static_cast<long>(before), all.end());
        // The hit sound always starts first. A critical hit then stops it and plays its own clip,
        // which is why the stop stands between the two.
        const std::vector<std::string> want = c.critical
                                                  ? std::vector<std::string>{"hit_marker", "stop", "critical_hit"}
                                                  : std::vector<std::string>{"hit_marker"};
        EXPECT_EQ(played, want) << c.damage << ": a critical clip replaces the hit sound";
    }

    // Without the clip the hit is still critical and its number red, but nothing is stopped: the
    // one new event is the hit sound.
    m.marker->CriticalDamageAudioClip = {};
    const size_t before = m.sounds().size();
    HitMarkerEffect::HitCheck("Zombie", "Player", {1, 1, 5}, 80);
    EXPECT_EQ(m.number->color, Color::red());
    EXPECT_EQ(m.sounds().size(), before + 1) << "critical without its clip: the hit sound goes on";
}

TEST(HitMarker, TheMarkerAndTheNumberFadeAtTheirRatesWithTheNumberPinnedOverThePointHit) {
    Marker m(R"(, "HitTags": ["Zombie", "Zombie"])");
    // The point lies off the middle of the view in both directions, so a number left at the centre
    // would fail the position check.
    const Vector3 point{1, 0.5f, 8};
    HitMarkerEffect::HitCheck("Zombie", "Player", point, 20);
    EXPECT_EQ(m.sounds(), (std::vector<std::string>{"hit_marker", "hit_marker"})) << "a tag listed twice hits twice";
    m.f.frames(1);
    // Each frame closes a share of the remaining gap, the rate divided by the frames a second. For
    // the marker that is 5/60, so its green goes from 0.2 to about 0.267 and its alpha from 1 to
    // about 0.917. The number's rate is 3, which takes its alpha to 0.95.
    EXPECT_EQ(m.image->color, Color::Lerp(kHit, kClearWhite, 5.0f / 60)) << "5 a second of the gap a frame";
    EXPECT_EQ(m.number->color, Color::Lerp(Color::white(), kClearWhite, 3.0f / 60));
    const Vector3 screen = Camera::main()->WorldToScreenPoint(point);
    const Vector3 at = m.f.find("/Canvas/Number")->GetComponent<RectTransform>()->position();
    EXPECT_NEAR(at.x, screen.x, 0.05f);
    EXPECT_NEAR(at.y, screen.y, 0.05f);
    // Such a fade slows down as it nears its end. At 60 frames a second the number keeps 0.95 of
    // the gap a frame, and after 720 frames far less than a float can show against 1 is left, so
    // the colours can be compared for equality.
    m.f.simulate(12);
    EXPECT_EQ(m.number->color, kClearWhite) << "faded to transparent white";
    EXPECT_EQ(m.image->color, kClearWhite);

    // The switch governs the fading of the image alone. The hit still colours it, and the number
    // goes on with its own fade.
    m.marker->EnableHitEffect = false;
    HitMarkerEffect::HitCheck("Zombie", "Player", point, 20);
    m.f.simulate(1);
    EXPECT_EQ(m.image->color, kHit) << "no fade: the flash stays";
    EXPECT_NE(m.number->color, Color::white()) << "the number still fades";
}

TEST(HitMarker, WithoutShowDamageTheNumberIsNeverTouchedAndTheLastMarkerToWakeListens) {
    Marker m(R"(, "ShowDamage": false)");
    HitMarkerEffect::HitCheck("Zombie", "Player", {0, 0, 5}, 20);
    // Two frames are enough to notice a fade that should not run: a single step would already have
    // moved the number's colour off transparent black.
    m.f.frames(2);
    EXPECT_EQ(m.number->text, "untouched");
    EXPECT_EQ(m.number->color, Color(0, 0, 0, 0));
    EXPECT_EQ(m.f.find("/Canvas/Number")->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 0));

    // Earlier stands first in the document and so wakes before the marker on the canvas, which
    // takes its place as the listener. Its fade is switched off so that a flash reaching it by
    // mistake would stay and be seen.
    Marker two(
        "",
        R"({"name": "Earlier", "components": [{"type": "Image"}, {"type": "HitMarkerEffect", "HitTags": ["Zombie"], "EnableHitEffect": false}]},)");
    const Color earlier = two.f.find("/Earlier")->GetComponent<Image>()->color;
    HitMarkerEffect::HitCheck("Zombie", "Player", {0, 0, 5}, 20);
    EXPECT_EQ(two.image->color, kHit);
    EXPECT_EQ(two.f.find("/Earlier")->GetComponent<Image>()->color, earlier);
    // The frame lets the destruction take effect before the next hit. Earlier must not take over
    // again: it was replaced when the later marker woke, and nothing gives the place back.
    Destroy(two.f.find("/Canvas/Marker"));
    two.f.frames(1);
    HitMarkerEffect::HitCheck("Zombie", "Player", {0, 0, 5}, 20);  // the instance is gone: nothing
    EXPECT_EQ(two.f.find("/Earlier")->GetComponent<Image>()->color, earlier);
}

TEST(HitMarker, AMarkerWithoutImageOrSoundSkipsWhatItLacksSilently) {
    SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Bare", "components": [{"type": "HitMarkerEffect", "HitTags": ["Zombie"], "HitAudioClip": "hit_marker",
          "ShowDamage": true, "DamageText": "/Canvas/Number", "CriticalDamageAudioClip": "critical_hit"}]},
        {"name": "Number", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})"))
        << f.lastError();
    f.frames(1);
    // 90 is above the threshold, so the critical path with its stop and second clip also runs on
    // an object that has neither a source nor an image.
    HitMarkerEffect::HitCheck("Zombie", "Player", {0, 1, 5}, 90);
    f.frames(2);
    EXPECT_EQ(f.find("/Canvas/Number")->GetComponent<Text>()->text, "90") << "the number needs neither";
    EXPECT_TRUE(f.records("audio").empty());
    EXPECT_TRUE(f.logs(LogLevel::Warning).empty() && f.logs(LogLevel::Error).empty());
}

namespace {
// A zombie-tagged block 10 m ahead, the player and a soldier who each can shoot at it.
const char* kTargets = R"(
  {"name": "Player", "tag": "Player", "position": [0, 1, -20]},
  {"name": "Soldier", "tag": "Enemy", "position": [0, 1, -20]},
  {"name": "Zombie", "tag": "Zombie", "position": [0, 1, 10], "components": [{"type": "BoxCollider", "size": [2, 2, 0.5]},
    {"type": "QorHealth"}]},)";

// Puts a bullet at the origin, 1 m up, with the zombie's block straight ahead of it. The shooters
// stand 20 m behind and only lend their tag, so both shots fly the same path. Owner and damage are
// set before any frame runs. The world owns the round, and 25 stays below the critical threshold.
GameObject* fire(SceneFixture& f, const char* owner) {
    GameObject* round = f.world().CreateGameObject("Round");
    round->setTag("Bullet");
    round->transform().setPosition({0, 1, 0});
    auto* bullet = round->AddComponent<Bullet>();
    bullet->Owner = f.find(owner);
    bullet->BulletDamage = 25;
    return round;
}
}  // namespace

TEST(HitMarker, TheKitsBulletsReportTheirHitsWithTheirShootersTag) {
    Marker m("", kTargets);
    fire(m.f, "/Soldier");
    // The player's shot below gets the same 0.3 s and does hit, so the silence here comes from the
    // shooter's tag and not from a bullet still on its way.
    m.f.simulate(0.3);
    EXPECT_TRUE(m.sounds().empty()) << "a soldier's bullet shows nothing";
    fire(m.f, "/Player");
    m.f.simulate(0.3);
    EXPECT_EQ(m.sounds(), std::vector<std::string>{"hit_marker"});
    EXPECT_EQ(m.number->text, "25");
    // The block's centre is at z 10 and it is 0.5 deep, so the face towards the shooter lies at 10
    // - 0.25 = 9.75.
    EXPECT_NEAR(m.marker->HitDamagePosition.z, 9.75f, 0.06f) << "where it met the block's face";
    EXPECT_EQ(m.marker->CurrentDamage, 25);
}

TEST(HitMarker, TheKitsDamagerHurtsAHealthOnContactReportsTheHitAndSparesItsHolder) {
    // The blade is 1 m long and centred at z 8, so it ends at 8.5, short of the block's face at
    // 9.75. Nothing touches until the test moves it.
    Marker m("", std::string(kTargets) + R"(
      {"name": "Guard", "tag": "Zombie", "position": [6, 1, 10], "components": [{"type": "BoxCollider"},
        {"type": "SimplePlayerHealth"}]},
      {"name": "Blade", "position": [0, 1, 8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 1]},
        {"type": "Rigidbody", "isKinematic": true}, {"type": "Damager", "Damage": 60, "Owner": "/Player"}]},)");
    auto* zombie = m.f.find("/Zombie")->GetComponent<QorHealth>();
    GameObject* blade = m.f.find("/Blade");
    // Centred at 9.6 the blade reaches to 10.1 and so into the block.
    blade->transform().setPosition({0, 1, 9.6f});
    m.f.frames(3);
    // One hit of 60 leaves 40 of 100. The blade stays inside for three frames, and a second hit
    // would have taken the health below that.
    EXPECT_FLOAT_EQ(zombie->Health, 40) << "once a contact";
    EXPECT_EQ(m.number->text, "60");
    EXPECT_EQ(m.number->color.r, 1);
    // The number fades by 3/60 of the gap a frame, so three frames bring its green to about 0.14,
    // while its red is 1 at both ends and does not move.
    EXPECT_LT(m.number->color.g, 0.3f) << "60 is above 50: critical red, fading";
    EXPECT_EQ(m.sounds(), (std::vector<std::string>{"hit_marker", "stop", "critical_hit"}));

    // A game health beside the kit's (the base of the player's and the soldiers' health).
    blade->transform().setPosition({6, 1, 10});
    // Moving the blade over to the guard starts a new contact. The same 60 is taken from a health
    // of another type, which is found on the guard without a QorHealth beside it.
    m.f.frames(3);
    EXPECT_FLOAT_EQ(m.f.find("/Guard")->GetComponent<SimplePlayerHealth>()->health, 40);

    // Its holder is never hurt, whatever its tag.
    auto* damager = blade->GetComponent<Damager>();
    auto* held = m.f.find("/Zombie");
    // The blade now hangs below the zombie and its Owner is cleared, so the holder can be
    // recognised only by the parent. DealDamage is called directly and no frame runs, so no
    // contact can interfere: it must return false for a collider that the same blade has hurt
    // before.
    blade->transform().SetParent(&held->transform());
    damager->Owner = nullptr;
    EXPECT_FALSE(damager->DealDamage(*held->GetComponent<Collider>(), held->transform().position()));
    EXPECT_FLOAT_EQ(zombie->Health, 40);
}
