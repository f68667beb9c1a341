// Screen elements kept over world points: the shared placement with its off-screen clamp at each
// edge of the container, points behind the camera, the per-frame follower, and the interact
// prompts for items and vehicles.
#include <gtest/gtest.h>

#include "game/hud/UIElementToWorldPosition.h"
#include "game/hud/UIInteractMessages.h"
#include "platform/kit.h"
#include "platform/rendering.h"
#include "platform/ui.h"
#include "support/trace_query.h"

using namespace horde;
using namespace horde::test;

namespace {

// A camera at the origin looking along +z over a 1280 × 720 screen, and a 1920 × 1080 container
// centred on it holding the element.
const char* kView = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Container", "components": [{"type": "RectTransform", "sizeDelta": [1920, 1080]}], "children": [
      {"name": "Element", "components": [{"type": "RectTransform", "sizeDelta": [40, 20]}]}]}]}
]})";

// Loads the view and keeps raw pointers into the scene that `f` owns, so they are good only as
// long as this object lives. The tests compare element positions directly with screen pixels, the
// centre being (640, 360).
struct View {
    View() {
        EXPECT_TRUE(f.loadSceneText(kView)) << f.lastError();
        element = f.find("/Canvas/Container/Element");
        camera = Camera::main();
    }
    /// A world point 10 m ahead that the camera sees at `screen` (pixels from the bottom-left).
    Vector3 seenAt(Vector2 screen) const { return camera->ScreenToWorldPoint({screen.x, screen.y, 10}); }
    Vector3 at() const { return element->GetComponent<RectTransform>()->position(); }
    SceneFixture f;
    GameObject* element = nullptr;
    Camera* camera = nullptr;
};

}  // namespace

TEST(WorldAnchor, ThePlacementPutsTheElementOverThePointAndTheClampKeepsItInsideEachEdge) {
    View v;
    ASSERT_TRUE(v.camera);
    // Positions relative to the container's centre (the screen's centre, 640, 360); margin 20.
    struct Case {
        const char* edge;
        // `local` is where the point is seen from the centre, `clamped` where the element must
        // end. The bounds are half the container less the margin: 960 - 20 = 940 across and 540 -
        // 20 = 520 up. The element's own 40 by 20 size takes nothing more off. The corner case is
        // held on both axes at once, and the inside case must come through unchanged.
        Vector2 local, clamped;
    } cases[] = {
        {"right", {1000, 0}, {940, 0}},   {"left", {-1000, 30}, {-940, 30}},     {"top", {100, 600}, {100, 520}},
        {"bottom", {0, -600}, {0, -520}}, {"corner", {-2000, 900}, {-940, 520}}, {"inside", {300, -200}, {300, -200}},
    };
    for (const Case& c : cases) {
        // Points may be seen outside the 1280 by 720 screen: the right case lies at x = 1640, and
        // the projection still carries it there and back.
        const Vector3 point = v.seenAt({640 + c.local.x, 360 + c.local.y});
        ASSERT_TRUE(UIElementToWorldPosition::SetUIWorldPosition(v.element, point, {}, false, 20));
        EXPECT_NEAR(v.at().x, 640 + c.local.x, 0.05f) << c.edge << ": unclamped it lies over the point";
        EXPECT_NEAR(v.at().y, 360 + c.local.y, 0.05f) << c.edge;
        // The offset moves the point in the world before it is projected.
        ASSERT_TRUE(
            UIElementToWorldPosition::SetUIWorldPosition(v.element, point - Vector3(1, 0, 0), {1, 0, 0}, true, 20));
        // The point was moved 1 m left and the offset moves it 1 m right, so the two cancel. At 10
        // m depth and a 60 degree view a metre is about 62 pixels, so an offset added in pixels
        // after the projection would put the inside case near 239 instead of 300 from the centre.
        EXPECT_NEAR(v.at().x, 640 + c.clamped.x, 0.05f) << c.edge;
        EXPECT_NEAR(v.at().y, 360 + c.clamped.y, 0.05f) << c.edge;
    }
    // A container narrower than twice the margin: the lower bound below it, the upper one above.
    v.f.find("/Canvas/Container")->GetComponent<RectTransform>()->sizeDelta = {30, 1080};
    // Half the width is now 15, so the bounds cross: the lower is -15 + 20 = 5 and the upper 15 -
    // 20 = -5. The point lies at 600 - 640 = -40, under the lower bound, and ends at 5. Only one
    // bound may act on a value; applying the upper one afterwards would pull it on to -5.
    UIElementToWorldPosition::SetUIWorldPosition(v.element, v.seenAt({600, 360}), {}, true, 20);
    EXPECT_NEAR(v.at().x, 640 + 5, 0.05f) << "below the lower bound (5): raised to it";
    // Here the point lies at 700 - 640 = 60, which is not under 5 but is over -5, so the upper
    // bound takes it.
    UIElementToWorldPosition::SetUIWorldPosition(v.element, v.seenAt({700, 360}), {}, true, 20);
    EXPECT_NEAR(v.at().x, 640 - 5, 0.05f) << "above it: lowered to the upper bound (-5)";
}

TEST(WorldAnchor, APointBehindTheCameraLandsWhereTheProjectionPutsItAndBadCallsDoNothing) {
    View v;
    const Vector3 behind{2, 1, -10};  // right of and above the camera's axis, but behind it
    // Dividing by the negative depth flips both axes. At about 62 pixels a metre, 2 m right and 1
    // m up land near (515, 298), left of and below the centre, with a z of -10.
    const Vector3 screen = v.camera->WorldToScreenPoint(behind);
    EXPECT_LT(screen.z, 0);
    // A point behind the camera still counts as placed; the caller gets true and has to look at
    // the depth itself if it wants to hide the element.
    ASSERT_TRUE(UIElementToWorldPosition::SetUIWorldPosition(v.element, behind, {}, false, 20));
    EXPECT_NEAR(v.at().x, screen.x, 0.05f);
    EXPECT_NEAR(v.at().y, screen.y, 0.05f);
    EXPECT_LT(v.at().x, 640) << "mirrored through the centre: nothing is done about it";
    EXPECT_EQ(v.at().z, 0) << "the element's plane has no depth";

    EXPECT_FALSE(UIElementToWorldPosition::SetUIWorldPosition(nullptr, behind, {}, true, 20));
    EXPECT_FALSE(UIElementToWorldPosition::SetUIWorldPosition(v.f.find("/Camera"), behind, {}, true, 20))
        << "an object with no RectTransform";
    // Comes last because the view has no main camera from here on. The element and point are those
    // that succeeded above, so the camera alone explains the refusal.
    v.f.find("/Camera")->GetComponent<Camera>()->setEnabled(false);
    EXPECT_FALSE(UIElementToWorldPosition::SetUIWorldPosition(v.element, behind, {}, false, 20)) << "no main camera";
}

TEST(WorldAnchor, TheFollowerPlacesItsOwnElementEachFrameAndWithoutACameraDoesNothing) {
    View v;
    auto* follower = v.element->AddComponent<UIElementToWorldPosition>();
    // The point is set 1 m too low and the offset lifts it back, so the element reaches (900, 500)
    // only if the follower adds the offset.
    follower->WorldPosition = v.seenAt({900, 500}) - Vector3(0, 1, 0);
    follower->Offset = {0, 1, 0};
    // One frame is enough for the follower both to find the main camera and to place its element.
    v.f.frames(1);
    EXPECT_EQ(follower->cam.get(), v.camera);
    EXPECT_NEAR(v.at().x, 900, 0.05f);
    EXPECT_NEAR(v.at().y, 500, 0.05f);
    follower->WorldPosition = v.seenAt({-3000, 500}) - Vector3(0, 1, 0);
    v.f.frames(1);
    // With the clamp and margin used above, the element would have stopped at 640 - 940 = -300.
    EXPECT_NEAR(v.at().x, -3000, 0.1f) << "the follower never clamps";

    SceneFixture blind;
    ASSERT_TRUE(blind.loadSceneText(
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Tag", "components": [{"type": "RectTransform"},
        {"type": "UIElementToWorldPosition", "WorldPosition": [0, 0, 5]}]}]}]})"))
        << blind.lastError();
    blind.frames(3);
    // The element keeps its default anchored position, although the follower has a world point to
    // show.
    EXPECT_EQ(blind.find("/Canvas/Tag")->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 0));
    EXPECT_TRUE(blind.logged("UIElementToWorldPosition on /Canvas/Tag: there is no main camera to place it with"));
}

namespace {

// The kit's player with an inventory, a pick-up, a car, and the prompt over a 1280 × 720 screen.
const char* kPrompts = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
  {"name": "Manager", "components": [{"type": "QorGameManager", "Player": "/Player"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "CharacterController"}, {"type": "QorCharacterController"},
    {"type": "QorInventory", "PickUpRange": 0}]},
  {"name": "Rifle", "position": [2, 0.5, 3], "components": [{"type": "Item", "ItemName": "Rifle"}]},
  {"name": "Car", "position": [-3, 0, 4], "components": [{"type": "Vehicle"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Prompt", "active": false, "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
  {"name": "Messages", "components": [{"type": "UIInteractMessages", "PickUpMessageObject": "/Canvas/Prompt",
    "WarningText": "/Canvas/Prompt", "ShowItemNameOnText": true, "Offset": [0, 1, 0], "VehicleOffset": [0, 2, 0]}]}
]})";

// Loads the prompt scene and keeps pointers into it. UIInteractMessages sits on an object of its
// own, apart from the prompt it switches on and off, so hiding the prompt does not stop the
// component that must show it again.
struct Prompts {
    Prompts() {
        EXPECT_TRUE(f.loadSceneText(kPrompts)) << f.lastError();
        player = f.find("/Player")->GetComponent<QorCharacterController>();
        inventory = f.find("/Player")->GetComponent<QorInventory>();
        prompt = f.find("/Canvas/Prompt");
        messages = f.find("/Messages")->GetComponent<UIInteractMessages>();
    }
    std::string text() const { return prompt->GetComponent<Text>()->text; }
    /// Whether the prompt lies where the camera sees `point`.
    bool over(Vector3 point) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(point);
        const Vector3 p = prompt->GetComponent<RectTransform>()->position();
        return std::abs(p.x - s.x) < 0.05f && std::abs(p.y - s.y) < 0.05f;
    }
    SceneFixture f;
    QorCharacterController* player = nullptr;
    QorInventory* inventory = nullptr;
    GameObject* prompt = nullptr;
    UIInteractMessages* messages = nullptr;
};

}  // namespace

TEST(InteractPrompts, AnItemInReachShowsItsNameOverItAndAVehicleWinsUnlessDriving) {
    Prompts p;
    p.f.frames(2);
    EXPECT_FALSE(p.prompt->activeSelf()) << "nothing in reach";

    // Set by hand: with a PickUpRange of 0 the inventory's own search leaves this value alone, so
    // the test decides what is on offer.
    p.inventory->ItemToPickUp = p.f.find("/Rifle")->GetComponent<Item>();
    p.f.frames(1);
    EXPECT_TRUE(p.prompt->activeSelf());
    EXPECT_EQ(p.text(), "[HOLD] TO PICK UP Rifle");
    EXPECT_TRUE(p.over(Vector3(2, 1.5f, 3))) << "over the item, raised by the offset";

    // The item stays on offer, so this frame has both candidates and shows which one is preferred.
    p.player->VehicleInArea = p.f.find("/Car")->GetComponent<Vehicle>();
    p.f.frames(1);
    EXPECT_EQ(p.text(), "TO DRIVE") << "a vehicle and an item in reach: the vehicle";
    // The car at (-3, 0, 4) is raised by VehicleOffset, 2 m, and not by the 1 m used for items.
    EXPECT_TRUE(p.over(Vector3(-3, 2, 4)));

    // VehicleInArea is still set; driving alone turns the choice back to the item.
    p.player->IsDriving = true;
    p.f.frames(1);
    EXPECT_EQ(p.text(), "[HOLD] TO PICK UP Rifle") << "while driving, the item prompt";
    EXPECT_TRUE(p.over(Vector3(2, 1.5f, 3)));

    // The car is still in the area, but a driving player gets no drive prompt, so with the item
    // gone nothing is left to show.
    p.inventory->ItemToPickUp = nullptr;
    p.f.frames(1);
    EXPECT_FALSE(p.prompt->activeSelf());
    // The whole sequence of texts written: the frames with nothing on offer, at the start and at
    // the end, added none.
    EXPECT_EQ(textsOf(p.f, "/Canvas/Prompt"),
              (std::vector<std::string>{"[HOLD] TO PICK UP Rifle", "TO DRIVE", "[HOLD] TO PICK UP Rifle"}));
}

TEST(InteractPrompts, WithoutTheNameTheVehicleTextStaysAndWithoutAnInventoryTheyStopForGood) {
    Prompts p;
    p.messages->ShowItemNameOnText = false;
    p.messages->SetMessagePositionToItemPosition = false;
    // The vehicle goes first so that its text is in the label when the item's turn comes; a label
    // still reading "TO DRIVE" then shows that the item prompt wrote nothing.
    p.player->VehicleInArea = p.f.find("/Car")->GetComponent<Vehicle>();
    p.f.frames(1);
    EXPECT_EQ(p.text(), "TO DRIVE");
    p.player->VehicleInArea = nullptr;
    p.inventory->ItemToPickUp = p.f.find("/Rifle")->GetComponent<Item>();
    p.f.frames(1);
    EXPECT_TRUE(p.prompt->activeSelf());
    EXPECT_EQ(p.text(), "TO DRIVE") << "the item prompt writes no text without ShowItemNameOnText";
    EXPECT_FALSE(p.over(Vector3(2, 0.5f, 3))) << "nor moves without SetMessagePositionToItemPosition";

    // The item is still on offer in the inventory component, yet the prompt goes, because the
    // messages reach it through the player. They also switch their own object off, so giving the
    // player an inventory later does not bring them back by itself.
    p.player->Inventory = nullptr;
    p.f.frames(1);
    EXPECT_FALSE(p.prompt->activeSelf());
    EXPECT_FALSE(p.f.find("/Messages")->activeSelf()) << "a player without an inventory never picks anything up";
}

TEST(InteractPrompts, TheInventoryOffersTheNearestLooseItemInReach) {
    Prompts p;
    // A range above 0 turns the search on. From the player at the origin to (2, 0.5, 3) is the
    // root of 4 + 0.25 + 9, about 3.64, which is within 4.
    p.inventory->PickUpRange = 4;
    // One frame carries the item from the search to the prompt, so the text can be checked at
    // once.
    p.f.frames(1);
    EXPECT_EQ(p.inventory->ItemToPickUp.get(), p.f.find("/Rifle")->GetComponent<Item>()) << "3.6 m away";
    EXPECT_EQ(p.text(), "[HOLD] TO PICK UP Rifle");
    // Now about 8.3 m away. The search itself has to drop the item it offered before, since
    // nothing here clears it, and the prompt must follow in the same frame.
    p.f.find("/Rifle")->transform().setPosition({2, 0.5f, 8});
    p.f.frames(1);
    EXPECT_FALSE(p.inventory->ItemToPickUp) << "out of reach";
    EXPECT_FALSE(p.prompt->activeSelf());
}
