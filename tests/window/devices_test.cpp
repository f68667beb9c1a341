// The window's devices without a display: keyboard events and virtual game controllers mapped
// to the game's input names, controllers unplugged mid-game, and the sound device's mixer on
// SDL's silent driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/clip.h"
#include "platform/input.h"
#include "platform/window/input_devices.h"
#include "platform/window/sound_device.h"
#include "platform/window/synth.h"
#include "support/scene_fixture.h"

using namespace horde;

namespace {
// Feeds InputDevices hand-made SDL events and virtual joysticks, then checks what game code reads
// through Input. Events change only what the devices hold; apply() carries that into the world's
// InputState under a frame number, and f.frames(1) then runs that frame, so the tests go events,
// apply, frame. The Sound tests work out gains and samples directly, then time voices on a device.
// An Sdl object is declared before the pads and devices because destruction runs in reverse and
// SDL_Quit has to come after them.
struct Sdl {
    Sdl() { ok = SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0; }
    ~Sdl() { SDL_Quit(); }
    bool ok;
};

/// A virtual controller plugged in; its device index and open joystick to move its sticks.
struct Pad {
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    Pad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // As many axes as SDL_GameControllerAxis has values, so axis() can pass the enum value
        // straight through as the joystick's axis number.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        index = SDL_JoystickAttachVirtualEx(&d);
        // If attaching or opening fails, joystick stays null, and the tests assert on that before
        // they move a stick.
        if (index >= 0) joystick = SDL_JoystickOpen(index);
    }
    // SDL holds the new value back until the next SDL_JoystickUpdate, so a pump() has to follow
    // before the devices can see it.
    void axis(SDL_GameControllerAxis a, Sint16 v) const { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    void unplug() {
        // Read before the close, while the joystick is still valid. Device indices shift as pads
        // come and go, but the instance id stays with the pad, so it is used below to find the
        // pad's present index.
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        joystick = nullptr;
    }
};

// The two updates turn moved axes and plugged or unplugged pads into queued events; the loop then
// empties the queue into the devices.
void pump(InputDevices& devices) {
    SDL_JoystickUpdate();
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) devices.handle(e);
}

// Goes straight to the devices and past SDL's queue, so the key counts without a pump(). Only the
// scancode is filled in.
void key(InputDevices& devices, SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    devices.handle(e);
}
}  // namespace

TEST(Devices, KeyboardAndControllersShareTheGamesNamesAndAnUnpluggedPadLetsGo) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    InputState& in = f.world().input();
    InputDevices devices;
    Pad shooter, walker;
    ASSERT_NE(shooter.joystick, nullptr) << SDL_GetError();
    ASSERT_NE(walker.joystick, nullptr) << SDL_GetError();
    // The devices object was made before the pads, so it learns of them from the events delivered
    // here.
    pump(devices);
    ASSERT_EQ(devices.controllerCount(), 2);

    shooter.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    walker.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's stick axis grows downwards, so the negative end means up and has to come out as +1.
    walker.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    pump(devices);
    key(devices, SDL_SCANCODE_W, true);
    key(devices, SDL_SCANCODE_LSHIFT, true);
    // The frame number is the one the next f.frames(1) runs; GetButtonDown and GetButtonUp depend
    // on the two agreeing.
    devices.apply(in, 1, 1 / 60.0f, {1280, 720}, {1280, 720});
    f.frames(1);  // frame 1: the names hold and went down in it
    EXPECT_TRUE(Input::GetButton("Fire1")) << "the right trigger fires";
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKey("LeftShift"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "the left stick";
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f) << "W";
    EXPECT_FLOAT_EQ(Input::GetAxis("RotateVertical"), 1.0f) << "the right stick pushed up";

    // The trigger is never moved back to zero, so Fire1 can only end because the pad itself has
    // gone.
    shooter.unplug();
    pump(devices);
    EXPECT_EQ(devices.controllerCount(), 1);
    devices.apply(in, 2, 1 / 60.0f, {1280, 720}, {1280, 720});
    f.frames(1);
    EXPECT_FALSE(Input::GetButton("Fire1")) << "what the unplugged pad held is let go";
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "the other pad plays on";
    EXPECT_TRUE(Input::GetKey("W")) << "and so does the keyboard";
    walker.unplug();
    pump(devices);
}

TEST(Devices, APressReleasedBeforeTheNextFrameIsDownForOneFrameThenUp) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    test::SceneFixture f;
    ASSERT_TRUE(f.loadSceneText(R"({"objects":[]})")) << f.lastError();
    InputState& in = f.world().input();
    InputDevices devices;
    Pad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pump(devices);
    // Counts up before each apply, so every step gives the input state a fresh frame number.
    int64_t frame = 0;
    auto step = [&] {
        devices.apply(in, ++frame, 1 / 60.0f, {1280, 720}, {1280, 720});
        f.frames(1);
    };
    // Both events arrive before any apply(), so by then the key is already up again. Only a
    // remembered press can still show the tap to the game.
    auto tap = [&](SDL_EventType downType, SDL_EventType upType, auto fill) {
        SDL_Event e{};
        e.type = downType;
        fill(e);
        devices.handle(e);
        e.type = upType;
        fill(e);
        devices.handle(e);
    };
    step();
    tap(SDL_KEYDOWN, SDL_KEYUP, [](SDL_Event& e) { e.key.keysym.scancode = SDL_SCANCODE_ESCAPE; });
    tap(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, [](SDL_Event& e) { e.button.button = SDL_BUTTON_LEFT; });
    // Controller events name their pad by instance id, not by device index.
    SDL_JoystickID id = SDL_JoystickInstanceID(pad.joystick);
    tap(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP, [&](SDL_Event& e) {
        e.cbutton.which = id;
        e.cbutton.button = SDL_CONTROLLER_BUTTON_Y;
    });
    step();  // all three went down and up again between two frames
    // Three taps answer to five names: the Escape key to Escape and Cancel, the left mouse button
    // to Mouse0 and Fire1, and the pad's Y button to E.
    for (const char* name : {"Escape", "Cancel", "Mouse0", "Fire1", "E"}) {
        EXPECT_TRUE(Input::GetKeyDown(name)) << name;
        EXPECT_TRUE(Input::GetKey(name)) << name << " counts as held in its frame";
    }
    step();
    for (const char* name : {"Escape", "Mouse0", "E"}) {
        EXPECT_TRUE(Input::GetKeyUp(name)) << name;
        EXPECT_FALSE(Input::GetKey(name)) << name;
    }
    step();
    EXPECT_FALSE(Input::GetKeyDown("Escape")) << "a tap counts once";
}

TEST(Devices, ThePointerCountsFromTheBottomLeftOfTheDrawingArea) {
    Sdl sdl;
    ASSERT_TRUE(sdl.ok) << SDL_GetError();
    test::SceneFixture f;
    InputDevices devices;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    e.motion.xrel = 10;
    e.motion.yrel = -4;
    devices.handle(e);
    // A high-density display: the drawing area has twice the window's pixels.
    devices.apply(f.world().input(), 1, 1 / 60.0f, {640, 360}, {1280, 720});
    // x is 100 * 2 = 200. y is flipped within the window's height before scaling: (360 - 50) * 2 =
    // 620.
    EXPECT_EQ(f.world().input().mousePosition, Vector2(200, 620));
    // A motion of 10 gives 1.0, a tenth per unit, and the doubled pixel density does not change
    // it. The vertical motion of -4 gives 0.4 because its sign is turned round.
    EXPECT_FLOAT_EQ(f.world().input().axes["Mouse X"], 1.0f);
    EXPECT_FLOAT_EQ(f.world().input().axes["Mouse Y"], 0.4f) << "moving up is positive";
}

TEST(Sound, VoicesFadeWithDistanceAndPanTowardTheirSide) {
    VoiceSettings v;
    v.spatialBlend = 1;
    v.minDistance = 2;
    v.maxDistance = 100;
    // Moves the one shared voice and places it for a listener at the origin with no rotation, so
    // +z is straight ahead and +x is to the right.
    auto at = [&](Vector3 p) {
        v.position = p;
        return placeVoice(v, Vector3::zero(), Quaternion::identity());
    };
    StereoGain close = at({0, 0, 1}), mid = at({0, 0, 20}), beyond = at({0, 0, 150}), right = at({5, 0, 0});
    EXPECT_NEAR(close.left, 1.0f, 1e-3f);
    EXPECT_NEAR(close.left, close.right, 1e-3f) << "straight ahead: both ears alike";
    // Beyond minDistance the gain is minDistance / distance, here 2 / 20 = 0.1. The voice at 1 m
    // is inside that radius and keeps its full volume.
    EXPECT_NEAR(mid.left, 0.1f, 1e-3f) << "a tenth of the volume at ten times the full-volume radius";
    EXPECT_EQ(beyond.left + beyond.right, 0.0f) << "silent past the far limit";
    EXPECT_GT(right.right, right.left * 5);
    v.spatialBlend = 0;
    // At 150 m this voice is also past maxDistance, so a flat sound ignores the far limit as well
    // as the side.
    StereoGain flat = at({5, 0, 150});
    EXPECT_NEAR(flat.left, 1.0f, 1e-3f) << "a flat sound ignores where it is";
}

TEST(Sound, EveryCatalogueClipIsSynthesisedToItsLength) {
    for (const ClipInfo& c : clipCatalogue()) {
        std::vector<float> s = synthesise(c.name, c.length, 48000);
        // The length in samples has its fraction cut off: 0.05 s at 48000 a second makes 2400.
        EXPECT_EQ(s.size(), static_cast<size_t>(c.length * 48000)) << c.name;
        float peak = 0;
        for (float x : s) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.05f) << c.name << " is audible";
        EXPECT_LE(peak, 1.0f) << c.name;
    }
}

TEST(Sound, TheDeviceHoldsEveryVoiceUnderTheGlobalPauseAndReportsAMissingDevice) {
    // Set before the device opens, because SDL picks its audio driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto device = SoundDevice::open(error);
    ASSERT_NE(device, nullptr) << error;
    AudioClip blip{"ui_click", 0.05f};
    auto shot = device->play(blip, {});
    EXPECT_TRUE(device->playing(shot));
    device->setPaused(true);
    // Started while the pause is already on, so the pause has to hold new voices as well as
    // running ones.
    auto held = device->play(blip, {});
    VoiceSettings looping;
    looping.loop = true;
    auto loop = device->play(blip, looping);
    // Six times the clip's 0.05 s, so a voice that ignored the pause would have finished by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(device->playing(held)) << "paused voices keep their place";
    device->setPaused(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(device->playing(held)) << "and play out once resumed";
    EXPECT_TRUE(device->playing(loop)) << "a loop never ends by itself";
    device->stop(loop);
    EXPECT_FALSE(device->playing(loop));
    // Gone before the driver name changes, so the failing open below does not overlap with a
    // working device.
    device.reset();

    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    EXPECT_EQ(SoundDevice::open(error), nullptr);
    EXPECT_FALSE(error.empty());
    // The environment belongs to the whole process, so a name left set would reach the tests that
    // run after this one.
    unsetenv("SDL_AUDIODRIVER");
}
