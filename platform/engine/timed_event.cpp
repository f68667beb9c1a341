/*
 * Fires an event after a delay and then at intervals, as one routine: enabling the component calls
 * Restart, which starts Run afresh, and Run alternates waits with Elapse until Count is reached.
 */
#include "platform/engine/timed_event.h"

namespace horde {

HORDE_REGISTER(TimedEvent, Component) {
    t.field("Delay", &TimedEvent::Delay);
    t.field("Interval", &TimedEvent::Interval);
    t.field("Count", &TimedEvent::Count);
    t.field("Unscaled", &TimedEvent::Unscaled);
    t.field("Message", &TimedEvent::Message);
    t.field("OnElapsed", &TimedEvent::OnElapsed);
    t.method("Restart", &TimedEvent::Restart);
    t.method("Stop", &TimedEvent::Stop);
    t.method("Elapse", &TimedEvent::Elapse);
    t.note(
        "After Delay seconds logs Message and invokes OnElapsed, then every Interval seconds until it has fired Count "
        "times (0: for ever).");
}

void TimedEvent::Restart() {
    // Ends the old routine first, or a second Restart would leave two schedules firing side by
    // side.
    StopAllCoroutines();
    if (gameObject()->activeInHierarchy()) StartCoroutine(Run());
}

void TimedEvent::Elapse() {
    if (!Message.empty()) Log::Info(Message);
    OnElapsed.Invoke();
}

Routine TimedEvent::Run() {
    if (Unscaled) co_await WaitForSecondsRealtime(Delay);
    else co_await WaitForSeconds(Delay);
    for (int fired = 1;; ++fired) {
        Elapse();
        // Count 3 ends the routine right after its third firing, with no wait behind it.
        if (Count > 0 && fired >= Count) co_return;
        if (Interval <= 0) co_await NextFrame{};
        else if (Unscaled) co_await WaitForSecondsRealtime(Interval);
        else co_await WaitForSeconds(Interval);
    }
}

}  // namespace horde
