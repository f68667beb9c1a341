// The engine's routine and delayed-call scheduler (internal to the engine).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace horde {

class Scheduler {
public:
    Scheduler();
    ~Scheduler();

    /// Registers and runs `routine` at once up to its first wait.
    RoutineHandle start(Component& owner, Routine routine);
    bool running(uint32_t id, uint32_t serial) const;
    void stop(uint32_t id, uint32_t serial);
    /// Ends every routine owned by the component / by components of the object.
    void stopOwnedBy(const Component& owner);
    void stopOwnedByObject(const GameObject& owner);
    void stopAll();

    // Called by awaiters of the running routine.
    void waitGameTime(std::coroutine_handle<> h, double seconds);
    void waitRealTime(std::coroutine_handle<> h, double seconds);
    void waitNextFrame(std::coroutine_handle<> h);
    void waitEndOfFrame(std::coroutine_handle<> h);
    void waitUntil(std::coroutine_handle<> h, std::function<bool()> predicate);
    void waitRoutine(std::coroutine_handle<> h, uint32_t id, uint32_t serial);
    void park(std::coroutine_handle<> h, uint32_t& id, uint32_t& serial);
    void wake(uint32_t id, uint32_t serial);

    /// Delayed calls of a component's operation by name.
    void invoke(Component& owner, std::string method, double at, double interval);
    void cancelInvoke(const Component& owner, std::string_view method);  // "" cancels all
    bool isInvoking(const Component& owner, std::string_view method) const;

    /// Sets the clock that new waits count from (at the start of each frame).
    void setClock(double gameTime, double realTime, int64_t frame) {
        gameTime_ = gameTime;
        realTime_ = realTime;
        frame_ = frame;
    }
    /// The routine pass: delayed calls due, timed waits due, next-frame waits, woken routines.
    void resumeFrame(double gameTime, double realTime, int64_t frame);
    void resumeEndOfFrame();
    size_t liveCount() const { return live_; }

private:
    struct Entry {
        std::coroutine_handle<> handle;
        Handle owner;  // the component
        Handle ownerObject;
        uint32_t serial = 0;
        bool alive = false;
        bool executing = false;  // its frame is on the call stack: destroy it once it suspends
        std::vector<std::pair<uint32_t, uint32_t>> waiters;  // routines awaiting this one
        std::function<bool()> until;
        int64_t readyFrame = 0;  // for next-frame waits
    };
    /// A routine queued in `frame` for a later frame's pass.
    struct Queued {
        uint32_t id, serial;
        int64_t frame;
    };
    struct Timed {
        double at;
        uint64_t seq;
        uint32_t id, serial;
        bool operator>(const Timed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    struct Delayed {
        double at;
        uint64_t seq;
        Handle owner;
        std::string method;
        double interval;  // <0: once
        bool operator>(const Delayed& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    uint32_t idOf(std::coroutine_handle<> h) const;
    void resume(uint32_t id, uint32_t serial);
    void finish(uint32_t id);
    void kill(uint32_t id);
    void reapDead();

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> toReap_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<>> gameTimed_, realTimed_;
    std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed_;
    std::vector<Queued> nextFrame_, polling_;
    std::vector<std::pair<uint32_t, uint32_t>> endOfFrame_, woken_;
    uint64_t seq_ = 0;
    uint32_t serialCounter_ = 0;
    size_t live_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    int64_t frame_ = 0;
};

}  // namespace horde
