// A simple player for the wave mode, for machines without a display and for soak runs: it
// clicks through the menus, turns towards the nearest zombie, shoots, reloads and keeps its
// distance, and restarts after a game over. It acts only through input events (keys, buttons,
// axes, clicks), so a recording of its session replays exactly.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine.h"

namespace horde {

class AutoplayBot {
public:
    /// Reads the world and sets this frame's input; call before each frame.
    void act(World& world);

private:
    void menu(World& world);
    void fight(World& world);
    void hold(World& world, const std::string& name, bool down);
    void axis(World& world, const std::string& name, float value);
    void click(World& world, const std::string& path);
    void releaseAll(World& world);

    std::map<std::string, bool> held_;
    double lastClick_ = -1e9;    // unscaled time of the bot's last click
    double gameOverSince_ = -1;  // unscaled time the game-over panel appeared
};

/// Follows a wave-mode session and prints a line per wave (wave, kills, health, frames a second)
/// and a summary at the end; warnings and errors of the log go to standard error as they come.
class SessionReport {
public:
    /// After each frame; `frameSeconds` is the wall-clock time the frame took to play.
    void frame(World& world, double frameSeconds);
    void summary() const;
    int errors() const { return errors_; }

private:
    void line(const char* what, int wave, int kills, float health);
    Handle manager_;     // the wave manager of the game being played
    int wave_ = 0;       // wave being played
    bool over_ = false;  // the current game has ended
    int games_ = 0;
    int bestWave_ = 0;
    int kills_ = 0;      // all games
    int gameKills_ = 0;  // kills of the current game so far
    int64_t frames_ = 0, waveFrames_ = 0;
    double wall_ = 0, waveWall_ = 0;
    double gameTime_ = 0;  // game time of the last frame
    size_t logSeen_ = 0;
    int errors_ = 0, warnings_ = 0;
};

}  // namespace horde
