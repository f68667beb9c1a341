// The windowed game loop: SDL window and OpenGL context, devices in, world step, drawing out.
#include <SDL.h>

#include <chrono>
#include <memory>

#include "platform/application.h"
#include "platform/audio/audio_system.h"
#include "platform/window.h"
#include "platform/window/dev_overlay.h"
#include "platform/window/gl.h"
#include "platform/window/hardware_pointer.h"
#include "platform/window/input_devices.h"
#include "platform/window/rig_drawing.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/screenshot.h"
#include "platform/window/sound_device.h"
#include "platform/window/ui_renderer.h"

namespace horde {

namespace {

/// SDL, released on every path out (after everything that uses it).
struct Sdl {
    bool ok = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (ok) SDL_Quit();
    }
};

Vector2 windowSize(SDL_Window* w) {
    int x = 0, y = 0;
    SDL_GetWindowSize(w, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}
Vector2 drawableSize(SDL_Window* w) {
    int x = 0, y = 0;
    SDL_GL_GetDrawableSize(w, &x, &y);
    return {static_cast<float>(std::max(x, 1)), static_cast<float>(std::max(y, 1))};
}
/// A window point (pixels from the top-left) in drawable pixels from the bottom-left.
Vector2 pointerOf(SDL_Window* w, int x, int y) {
    Vector2 ws = windowSize(w), ds = drawableSize(w);
    float sx = ws.x > 0 ? ds.x / ws.x : 1, sy = ws.y > 0 ? ds.y / ws.y : 1;
    return {static_cast<float>(x) * sx, ds.y - static_cast<float>(y) * sy};
}

bool openWindow(Sdl& sdl, const WindowOptions& options, std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow("Horde", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                  std::max(options.height, 1), flags);
    if (!sdl.window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) {
        error = std::string("OpenGL 3.3 is not available (") + SDL_GetError() + ")";
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    return true;
}

bool isFullscreen(SDL_Window* w) { return SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP; }
void setFullscreen(SDL_Window* w, bool full) {
    if (full != isFullscreen(w)) SDL_SetWindowFullscreen(w, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace

WindowResult RunWindow(const WindowOptions& options, std::string& error) {
    Sdl sdl;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a Wayland display, probing for one only prints libwayland's complaint about
    // XDG_RUNTIME_DIR to the console; the other drivers are tried in SDL's order.
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!(wayland && *wayland)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return WindowResult::NoDisplay;
    }
    sdl.ok = true;
    // Where no display answers, SDL falls back on its offscreen driver: a window nobody sees.
    // That counts as no display unless the driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        error = std::string("no display (only SDL's ") + driver + " video driver)";
        return WindowResult::NoDisplay;
    }
    if (!openWindow(sdl, options, error)) return WindowResult::NoDisplay;

    World world(options.world);
    world.input().screenSize = drawableSize(sdl.window);
    world.input().mousePosition = world.input().screenSize * 0.5f;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Warning(std::string("input: game controllers are not available (") + SDL_GetError() + ")");
    SoundDevice* sound = nullptr;  // owned by the audio system
    if (options.sound) {
        std::string why;
        if (auto device = SoundDevice::open(why))
            sound = device.get(), AudioSystem::current().setOutput(std::move(device));
        else Log::Warning("sound: no sound device (" + why + "); playing on silently");
    }

    Log::Info(std::string("window: OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    auto renderer = std::make_unique<SceneRenderer>();
    if (!renderer->init(error)) {
        error = "the renderer could not start: " + error;
        return WindowResult::Failed;
    }
    UiRenderer ui;
    ui.init();
    renderer->drawOverlay = [&](Camera& cam, const Matrix4x4& viewProj) {
        ui.drawWorldCanvases(renderer->flat(), cam, viewProj);
    };
    renderer->gatherExtra = gatherRigs;
    InputDevices devices;
    HardwarePointer pointer;
    DevOverlay overlay;
    std::string overlayError;
    if (!overlay.init(sdl.window, sdl.context, overlayError)) Log::Warning(overlayError);
    if (options.overlay) overlay.toggle();

    if (options.openScene && !options.openScene(world, error)) return WindowResult::Failed;
    Application::settings().fullscreen = options.fullscreen;

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int64_t drawn = 0;
    double lastFrameSeconds = 0;
    bool running = true;
    bool pointerLocked = false;
    bool focusLost = false;  // told to the scene inside the next frame, as input is
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED))
                focusLost = true;
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                if (e.key.keysym.scancode == SDL_SCANCODE_F11)
                    Application::settings().fullscreen = !isFullscreen(sdl.window);
                if (e.key.keysym.scancode == SDL_SCANCODE_F1) overlay.toggle();
            }
            if (overlay.handle(e)) continue;
            if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                ui.handle(e, pointerOf(sdl.window, e.button.x, e.button.y));
            devices.handle(e);
        }
        devices.setBlocked(overlay.wantsKeyboard(), overlay.wantsMouse());
        auto now = Clock::now();
        double measured = std::chrono::duration<double>(now - last).count();
        last = now;
        double dt = options.fixedFps > 0 ? 1.0 / options.fixedFps : std::min(measured, 0.25);
        if (options.adjustFrameTime) dt = options.adjustFrameTime(dt);

        Vector2 size = drawableSize(sdl.window);
        // Debug lines are kept only while the overlay's switch shows them.
        if (auto* rs = world.system<RenderingSystem>()) rs->keepDebugLines(renderer->drawDebugLines);
        auto stepStart = Clock::now();
        // Devices and clicks land inside the frame, once its clock has advanced, as the headless
        // runner's input events do.
        world.step(dt, [&] {
            devices.apply(world.input(), world.time().frameCount, static_cast<float>(dt), windowSize(sdl.window), size);
            ui.deliverClicks();
            if (focusLost) Application::focusLost();
            focusLost = false;
            if (options.beforeFrame) options.beforeFrame(world);
        });
        // The game locks the pointer while the mouse turns the view; the overlay frees it.
        const bool lock = Cursor::locked() && !overlay.visible();
        if (lock != pointerLocked) {
            SDL_SetRelativeMouseMode(lock ? SDL_TRUE : SDL_FALSE);
            pointerLocked = lock;
        }
        // The player's settings (the settings panel, F11) take effect from this frame.
        const RunSettings& settings = Application::settings();
        setFullscreen(sdl.window, settings.fullscreen);
        if (sound) sound->setMasterVolume(settings.masterVolume);
        renderer->shadows = settings.shadows;
        renderer->resolutionScale = settings.resolutionScale;
        auto drawStart = Clock::now();

        int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        renderer->draw(world, w, h);
        // The pointer image: the system's pointer where it can show it, else drawn over the UI
        // with the system pointer hidden.
        const CursorImage& cursor = Cursor::current();
        bool systemShows = pointer.update(cursor);
        bool softwarePointer = cursor.texture && !systemShows && !pointerLocked;
        ui.drawOverlay(renderer->flat(), w, h, world.input().mousePosition, softwarePointer);
        SDL_ShowCursor(softwarePointer ? SDL_DISABLE : SDL_ENABLE);
        overlay.draw(world, renderer->stats, lastFrameSeconds, *renderer);
        ++drawn;
        // The last frame: the frame budget is spent, or the game quit (its picture is the last).
        bool finalFrame = (options.frames && drawn >= *options.frames) || world.quitRequested();
        if (finalFrame && !options.screenshotPath.empty() && !writeScreenshot(options.screenshotPath, w, h, error))
            return WindowResult::Failed;
        SDL_GL_SwapWindow(sdl.window);
        if (options.frames) glFinish();  // measured runs count the GPU's work in their frame
        auto end = Clock::now();
        FrameTiming timing;
        timing.step = std::chrono::duration<double>(drawStart - stepStart).count();
        timing.draw = std::chrono::duration<double>(end - drawStart).count();
        timing.total = lastFrameSeconds = std::chrono::duration<double>(end - now).count();
        timing.drawCalls = renderer->stats.drawCalls;
        timing.meshes = renderer->stats.instances;
        if (options.afterFrame && !options.afterFrame(world, timing)) running = false;
        if (world.quitRequested()) running = false;  // the game's Quit button
        if (finalFrame) running = false;
    }
    return WindowResult::Closed;
}

}  // namespace horde
