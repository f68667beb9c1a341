// TimedEvent: a built-in for scene authors. After `Delay` seconds it fires — logs `Message` and
// invokes `OnElapsed` — then again every `Interval` seconds until it has fired `Count` times.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class TimedEvent : public Component {
    HORDE_COMPONENT(TimedEvent)
public:
    float Delay = 1;        // seconds before the first firing
    float Interval = 1;     // seconds between firings (0: every frame)
    int Count = 1;          // firings in all; 0 fires for ever
    bool Unscaled = false;  // count unscaled time, running on at time scale 0
    std::string Message;    // logged at each firing when not empty
    Event OnElapsed;        // invoked at each firing

    void OnEnable() override { Restart(); }
    /// Starts counting again from now.
    void Restart();
    /// Stops until the next Restart or re-activation.
    void Stop() { StopAllCoroutines(); }
    /// Fires now (without changing the schedule).
    void Elapse();

private:
    Routine Run();
};

}  // namespace horde
