// The developer overlay (F1), on Dear ImGui: frames a second and a frame-time graph, draw
// statistics, the input the game sees, the scene's hierarchy and an inspector of every reflected
// field of the selected object, editable while the game plays.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

#include "platform/engine.h"
#include "platform/window/scene_renderer.h"

namespace horde {

class DevOverlay {
public:
    bool init(SDL_Window* window, SDL_GLContext context, std::string& error);
    ~DevOverlay();
    /// Takes an event first; true when the overlay keeps it from the game.
    bool handle(const SDL_Event& e);
    void toggle() { visible_ = !visible_; }
    bool visible() const { return visible_; }
    /// Whether the overlay holds the keyboard or the mouse this frame.
    bool wantsKeyboard() const;
    bool wantsMouse() const;
    /// Builds and draws the overlay over the frame.
    void draw(World& world, const FrameStats& stats, double frameSeconds, SceneRenderer& renderer);

private:
    void hierarchy(World& world);
    void objectNode(GameObject& o);
    void inspector(World& world);
    void fieldEditor(Component& c, const FieldInfo& f);

    bool ready_ = false;
    bool visible_ = false;
    std::array<float, 240> frameMs_{};
    size_t frameIndex_ = 0;
    Ref<GameObject> selected_;
    std::string editBuffer_;
    std::string editKey_;
};

}  // namespace horde
