/*
 * Gathers SDL events between frames and turns them into named buttons and axes once a frame.
 * handle records what is held, what was pressed and how far the pointer and wheel moved; apply
 * merges that with the polled controller state, reports only changes to InputState and resets the
 * per-frame amounts. Events of a frame therefore have to be handled before apply runs. Keyboard,
 * mouse and controllers share one set of names, so a name stays held as long as one source holds
 * it.
 */
#include "platform/window/input_devices.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {
constexpr float kStickDeadZone = 0.2f;
constexpr float kTriggerThreshold = 0.35f;
constexpr float kMouseSensitivity = InputState::kPointerTurnPerPixel;  // axis units per pixel of motion
constexpr float kStickTurnRate = 60.0f;                                // "Mouse X" units a second at full right stick

/// Stick value in -1..1 with the dead zone removed and the rest rescaled.
float stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    float v = static_cast<float>(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    // The lowest raw value, -32768, would otherwise fall slightly below -1.
    v = Mathf::Clamp(v, -1.0f, 1.0f);
    if (std::fabs(v) < kStickDeadZone) return 0;
    // Output starts from 0 at the edge of the dead zone, so there is no jump: 0.6 becomes (0.6 -
    // 0.2) / 0.8 = 0.5, and 1 stays 1.
    return Mathf::Sign(v) * (std::fabs(v) - kStickDeadZone) / (1.0f - kStickDeadZone);
}

/// Controller buttons as the keyboard keys of the same action, so that game code reading keys
/// works with a pad too.
struct PadButton {
    SDL_GameControllerButton button;
    const char* name;
};
// A button may have several names and a name several buttons: A holds three names at once, and
// LeftShift stays held while either of its two buttons is down.
constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "Space"},
    {SDL_CONTROLLER_BUTTON_A, "Jump"},
    {SDL_CONTROLLER_BUTTON_A, "Submit"},
    {SDL_CONTROLLER_BUTTON_X, "R"},
    {SDL_CONTROLLER_BUTTON_Y, "E"},
    {SDL_CONTROLLER_BUTTON_B, "Cancel"},
    {SDL_CONTROLLER_BUTTON_START, "Escape"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "LeftShift"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "LeftShift"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, "UpArrow"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "DownArrow"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "LeftArrow"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "RightArrow"},
    {SDL_CONTROLLER_BUTTON_BACK, "Tab"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Q"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "T"},
};

/// Keys that also hold a named button.
struct KeyButton {
    SDL_Scancode key;
    const char* name;
};
// These come on top of the key's own name: the space bar holds both "Space" and "Jump".
constexpr KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_LCTRL, "Fire1"},   {SDL_SCANCODE_LALT, "Fire2"},    {SDL_SCANCODE_SPACE, "Jump"},
    {SDL_SCANCODE_RETURN, "Submit"}, {SDL_SCANCODE_ESCAPE, "Cancel"},
};
}  // namespace

// Returns an empty string, not null, for keys without a name. The table is built on the first call
// and lives until the program ends, so the returned pointers stay valid. Scancodes stand for key
// positions, so "A" is the key in that place on a US layout whatever the user's layout is.
const char* InputDevices::keyName(SDL_Scancode code) {
    static const std::map<SDL_Scancode, std::string> names = [] {
        std::map<SDL_Scancode, std::string> m;
        for (int i = 0; i < 26; ++i)
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)] = std::string(1, static_cast<char>('A' + i));
        // SDL numbers 1 to 9 in sequence with 0 after them, so 0 needs its own line; the keypad is
        // the same.
        for (int i = 0; i < 9; ++i) m[static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)] = "Alpha" + std::to_string(i + 1);
        m[SDL_SCANCODE_0] = "Alpha0";
        for (int i = 0; i < 12; ++i) m[static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i)] = "F" + std::to_string(i + 1);
        for (int i = 0; i < 9; ++i)
            m[static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + i)] = "Keypad" + std::to_string(i + 1);
        m[SDL_SCANCODE_KP_0] = "Keypad0";
        const std::pair<SDL_Scancode, const char*> named[] = {
            {SDL_SCANCODE_SPACE, "Space"},
            {SDL_SCANCODE_RETURN, "Return"},
            {SDL_SCANCODE_ESCAPE, "Escape"},
            {SDL_SCANCODE_TAB, "Tab"},
            {SDL_SCANCODE_BACKSPACE, "Backspace"},
            {SDL_SCANCODE_DELETE, "Delete"},
            {SDL_SCANCODE_INSERT, "Insert"},
            {SDL_SCANCODE_HOME, "Home"},
            {SDL_SCANCODE_END, "End"},
            {SDL_SCANCODE_PAGEUP, "PageUp"},
            {SDL_SCANCODE_PAGEDOWN, "PageDown"},
            {SDL_SCANCODE_UP, "UpArrow"},
            {SDL_SCANCODE_DOWN, "DownArrow"},
            {SDL_SCANCODE_LEFT, "LeftArrow"},
            {SDL_SCANCODE_RIGHT, "RightArrow"},
            {SDL_SCANCODE_LSHIFT, "LeftShift"},
            {SDL_SCANCODE_RSHIFT, "RightShift"},
            {SDL_SCANCODE_LCTRL, "LeftControl"},
            {SDL_SCANCODE_RCTRL, "RightControl"},
            {SDL_SCANCODE_LALT, "LeftAlt"},
            {SDL_SCANCODE_RALT, "RightAlt"},
            {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
            {SDL_SCANCODE_MINUS, "Minus"},
            {SDL_SCANCODE_EQUALS, "Equals"},
            {SDL_SCANCODE_LEFTBRACKET, "LeftBracket"},
            {SDL_SCANCODE_RIGHTBRACKET, "RightBracket"},
            {SDL_SCANCODE_SEMICOLON, "Semicolon"},
            {SDL_SCANCODE_APOSTROPHE, "Quote"},
            {SDL_SCANCODE_COMMA, "Comma"},
            {SDL_SCANCODE_PERIOD, "Period"},
            {SDL_SCANCODE_SLASH, "Slash"},
            {SDL_SCANCODE_BACKSLASH, "Backslash"},
            {SDL_SCANCODE_GRAVE, "BackQuote"},
            {SDL_SCANCODE_KP_ENTER, "KeypadEnter"},
            {SDL_SCANCODE_KP_PLUS, "KeypadPlus"},
            {SDL_SCANCODE_KP_MINUS, "KeypadMinus"},
        };
        for (auto& [k, n] : named) m[k] = n;
        return m;
    }();
    auto it = names.find(code);
    return it == names.end() ? "" : it->second.c_str();
}

InputDevices::~InputDevices() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
}

void InputDevices::addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    // From here on the controller goes by its instance id, which later button and removal events
    // carry. The device index is only good for opening.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.count(id)) {
        // SDL counts the opens of a device, so this close drops only the second one and the stored
        // handle stays usable.
        SDL_GameControllerClose(c);  // reported twice (at start-up and as a new device)
        return;
    }
    controllers_[id] = c;
    Log::Info(std::string("input: game controller connected: ") +
              (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
}

// Names the controller was holding are released by the next apply, which no longer finds them. An
// id that was never stored is ignored.
void InputDevices::removeController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Log::Info("input: game controller disconnected");
}

void InputDevices::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        if (!blockKeyboard_) {
            keys_.insert(e.key.keysym.scancode);
            // Recorded apart from keys_, so that a press and release between two frames still
            // counts for one frame.
            tappedKeys_.insert(e.key.keysym.scancode);
        }
        break;
    // Releases are taken even while the keyboard is blocked, so that no key stays stuck.
    case SDL_KEYUP: keys_.erase(e.key.keysym.scancode); break;
    case SDL_MOUSEBUTTONDOWN:
        if (!blockMouse_) {
            mouseButtons_ |= SDL_BUTTON(e.button.button);
            tappedMouseButtons_ |= SDL_BUTTON(e.button.button);
        }
        break;
    // Only presses are noted. Whether a pad button is still down is polled in apply, so no release
    // event is needed.
    case SDL_CONTROLLERBUTTONDOWN: tappedPadButtons_.insert({e.cbutton.which, e.cbutton.button}); break;
    case SDL_MOUSEBUTTONUP: mouseButtons_ &= ~SDL_BUTTON(e.button.button); break;
    case SDL_MOUSEMOTION:
        // The position follows the mouse even while it is blocked; only the motion is withheld.
        // Motion adds up, since several events may arrive in one frame.
        pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        if (!blockMouse_)
            pointerDelta_ =
                pointerDelta_ + Vector2{static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)};
        break;
    case SDL_MOUSEWHEEL:
        if (!blockMouse_) wheel_ += e.wheel.preciseY;
        break;
    // For this event `which` is a device index, for the removal below an instance id.
    case SDL_CONTROLLERDEVICEADDED: addController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: removeController(e.cdevice.which); break;
    case SDL_WINDOWEVENT:
        // Releases may go to another window from now on, so held keys and buttons are dropped
        // here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            keys_.clear();
            mouseButtons_ = 0;
            tappedKeys_.clear();
            tappedMouseButtons_ = 0;
        }
        break;
    default: break;
    }
}

void InputDevices::apply(InputState& in, int64_t frame, float dt, Vector2 windowSize, Vector2 drawableSize) {
    // Clears held input as well, so a key that is down when the block begins is released in this
    // frame, unless a pad holds the same name.
    if (blockKeyboard_) keys_.clear(), tappedKeys_.clear();
    if (blockMouse_) mouseButtons_ = tappedMouseButtons_ = 0;
    // This frame's keys: those held now and those pressed since the last frame.
    std::set<SDL_Scancode> keys = keys_;
    keys.insert(tappedKeys_.begin(), tappedKeys_.end());
    const uint32_t mouseButtons = mouseButtons_ | tappedMouseButtons_;
    // Cleared once copied. A short tap is thus reported as held in this frame and as released in
    // the next.
    tappedKeys_.clear();
    tappedMouseButtons_ = 0;
    std::set<std::string, std::less<>> now;
    for (SDL_Scancode k : keys)
        if (const char* n = keyName(k); *n) now.insert(n);
    for (auto& kb : kKeyButtons)
        if (keys.count(kb.key)) now.insert(kb.name);
    const char* mouseNames[] = {"Mouse0", "Mouse2", "Mouse1"};  // SDL: left, middle, right
    const char* mouseButtonNames[] = {"Fire1", "Fire3", "Fire2"};
    for (int b = 0; b < 3; ++b)
        if (mouseButtons & SDL_BUTTON(b + 1)) {
            // SDL_BUTTON(1) to SDL_BUTTON(3) are the bits for left, middle and right, hence the
            // swapped order of the names.
            now.insert(mouseNames[b]);
            now.insert(mouseButtonNames[b]);
        }

    // The bools subtract to -1, 0 or 1: opposite keys cancel out, and D together with the right
    // arrow still gives 1.
    float kx = static_cast<float>((keys.count(SDL_SCANCODE_D) || keys.count(SDL_SCANCODE_RIGHT)) -
                                  (keys.count(SDL_SCANCODE_A) || keys.count(SDL_SCANCODE_LEFT)));
    float ky = static_cast<float>((keys.count(SDL_SCANCODE_W) || keys.count(SDL_SCANCODE_UP)) -
                                  (keys.count(SDL_SCANCODE_S) || keys.count(SDL_SCANCODE_DOWN)));
    float moveX = kx, moveY = ky, rotX = 0, rotY = 0;
    // Takes the value further from 0, and the first on a tie. A held key (±1) therefore beats any
    // stick, while with no key down the stick that is pushed furthest wins.
    auto strongest = [](float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; };
    for (auto& [id, c] : controllers_) {
        for (auto& pb : kPadButtons)
            if (SDL_GameControllerGetButton(c, pb.button) || tappedPadButtons_.count({id, pb.button}))
                now.insert(pb.name);
        if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f > kTriggerThreshold)
            now.insert("Fire1");
        if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f > kTriggerThreshold)
            now.insert("Fire2");
        moveX = strongest(moveX, stick(c, SDL_CONTROLLER_AXIS_LEFTX));
        // SDL's stick y grows downwards; the sign is turned so that up is positive.
        moveY = strongest(moveY, -stick(c, SDL_CONTROLLER_AXIS_LEFTY));
        rotX = strongest(rotX, stick(c, SDL_CONTROLLER_AXIS_RIGHTX));
        rotY = strongest(rotY, -stick(c, SDL_CONTROLLER_AXIS_RIGHTY));
    }

    // Only after the loop, since each controller looks up its own taps in this set.
    tappedPadButtons_.clear();

    // Edges: names that appeared or vanished since the last frame.
    for (auto& n : now)
        if (!held_.count(n)) in.setHeld(n, true, frame);
    for (auto& n : held_)
        if (!now.count(n)) in.setHeld(n, false, frame);
    // Replaced only after both comparisons, which need the old set; `now` is not used after the
    // move.
    held_ = std::move(now);

    in.axes["Horizontal"] = Mathf::Clamp(moveX, -1.0f, 1.0f);
    in.axes["Vertical"] = Mathf::Clamp(moveY, -1.0f, 1.0f);
    in.axes["RotateHorizontal"] = rotX;
    in.axes["RotateVertical"] = rotY;
    // Mouse motion is already an amount for this frame, but the stick gives a rate and needs dt:
    // full right at dt = 0.02 adds 60 × 0.02 = 1.2.
    in.axes["Mouse X"] = pointerDelta_.x * kMouseSensitivity + rotX * kStickTurnRate * dt;
    // Window y grows downwards, so the mouse part is negated; rotY already has up as positive.
    in.axes["Mouse Y"] = -pointerDelta_.y * kMouseSensitivity + rotY * kStickTurnRate * dt;
    in.axes["Mouse ScrollWheel"] = wheel_ * 0.1f;

    // Pointer in drawable pixels from the bottom-left corner.
    float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1,
          sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1;
    in.screenSize = drawableSize;
    in.mousePosition = {pointer_.x * sx, drawableSize.y - pointer_.y * sy};
    in.mouseDelta = {pointerDelta_.x * sx, -pointerDelta_.y * sy};
    // Reset so that motion and wheel steps count in one frame only; pointer_ stays, being a
    // position.
    pointerDelta_ = {};
    wheel_ = 0;
}

}  // namespace horde
