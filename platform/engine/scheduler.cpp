/*
 * Runs coroutines and delayed calls by method name on behalf of components. A routine has a slot
 * in entries_, known by its index and a serial; the wait functions put that pair in a queue, and
 * resumeFrame() works through the queues, with resumeEndOfFrame() taking the end-of-frame list. A
 * resumed routine may start, stop or finish others, so pairs are tested with running() before use,
 * and references into entries_ must not be held across a resume.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace horde {

// Times within this margin count as reached, so that waits summed from float frame times end
// in the frame that a person would expect (1 s at 60 frames a second ends in frame 60).
static constexpr double kTimeSlack = 1e-6;

// Slot 0 is a placeholder, so id 0 can mean "no routine"; running() rejects it.
Scheduler::Scheduler() { entries_.resize(1); }

Scheduler::~Scheduler() { stopAll(); }

// Valid only for handles of Routine coroutines: the address is reinterpreted as one to reach its
// promise.
uint32_t Scheduler::idOf(std::coroutine_handle<> h) const {
    return Routine::Handle::from_address(h.address()).promise().id;
}

// Takes over the coroutine frame and runs it up to its first wait before returning, so the
// returned handle may already be finished. The id goes into the promise first because the waits
// look it up there.
RoutineHandle Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[id];
    e = Entry{};
    e.handle = h;
    e.owner = ObjectTable::handleOf(&owner);
    e.ownerObject = ObjectTable::handleOf(owner.gameObject());
    e.serial = ++serialCounter_;
    e.alive = true;
    h.promise().id = id;
    ++live_;
    // Kept in a local, since the resume may grow entries_ and leave `e` dangling.
    uint32_t serial = e.serial;
    resume(id, serial);
    return RoutineHandle(id, serial);
}

// The serial tells apart successive users of a slot: after routine (3, 7) ends and slot 3 is
// reused as (3, 8), the old pair is no longer running.
bool Scheduler::running(uint32_t id, uint32_t serial) const {
    return id != 0 && id < entries_.size() && entries_[id].alive && entries_[id].serial == serial;
}

void Scheduler::resume(uint32_t id, uint32_t serial) {
    if (!running(id, serial)) return;
    Entry& e = entries_[id];
    if (!ObjectTable::resolve(e.owner)) {
        kill(id);
        return;
    }
    std::coroutine_handle<> h = e.handle;
    e.executing = true;
    h.resume();
    entries_[id].executing = false;  // entries_ may have grown meanwhile
    // A routine stopped while it ran is no longer alive, and its frame is left to reapDead(). Its
    // slot was not freed meanwhile, so `id` still means the same routine.
    if (entries_[id].alive && h.done()) finish(id);
    reapDead();
}

void Scheduler::finish(uint32_t id) {
    Entry& e = entries_[id];
    // Moved out first, since resuming a waiter may reuse this slot or move entries_. Waiters
    // continue at once here, whereas kill() queues them.
    auto waiters = std::move(e.waiters);
    e.handle.destroy();
    e.handle = {};
    e.alive = false;
    e.until = nullptr;
    free_.push_back(id);
    --live_;
    for (auto [wid, wserial] : waiters) resume(wid, wserial);
}

void Scheduler::kill(uint32_t id) {
    Entry& e = entries_[id];
    if (!e.alive) return;
    e.alive = false;
    e.until = nullptr;
    --live_;
    auto waiters = std::move(e.waiters);
    if (e.executing) {
        toReap_.push_back(id);  // its frame is on the stack; destroy it once it suspends
    } else {
        e.handle.destroy();
        e.handle = {};
        free_.push_back(id);
    }
    // Waiters of a stopped routine go on too, but from a later pass over woken_, so none of their
    // code runs inside kill().
    for (auto [wid, wserial] : waiters) woken_.emplace_back(wid, wserial);
}

void Scheduler::reapDead() {
    if (toReap_.empty()) return;
    std::vector<uint32_t> keep;
    for (uint32_t id : toReap_) {
        // Happens when routines nest: an inner resume reaches this while an outer, stopped routine
        // is still on the stack.
        if (entries_[id].executing) {
            keep.push_back(id);
            continue;
        }
        Entry& e = entries_[id];
        if (e.handle) e.handle.destroy();
        e.handle = {};
        free_.push_back(id);
    }
    toReap_ = std::move(keep);
}

void Scheduler::stop(uint32_t id, uint32_t serial) {
    if (running(id, serial)) kill(id);
}

void Scheduler::stopOwnedBy(const Component& owner) {
    Handle h = ObjectTable::handleOf(&owner);
    for (uint32_t id = 1; id < entries_.size(); ++id)
        if (entries_[id].alive && entries_[id].owner == h) kill(id);
}

void Scheduler::stopOwnedByObject(const GameObject& owner) {
    Handle h = ObjectTable::handleOf(&owner);
    for (uint32_t id = 1; id < entries_.size(); ++id)
        if (entries_[id].alive && entries_[id].ownerObject == h) kill(id);
}

// The timed and frame queues keep their pairs, which running() rejects when they come up.
void Scheduler::stopAll() {
    for (uint32_t id = 1; id < entries_.size(); ++id)
        if (entries_[id].alive) kill(id);
    while (!delayed_.empty()) delayed_.pop();
}

// Negative waits count as 0. readyFrame holds even a wait of 0 until the next frame, so a routine
// looping on it cannot spin within one.
void Scheduler::waitGameTime(std::coroutine_handle<> h, double seconds) {
    uint32_t id = idOf(h);
    gameTimed_.push({gameTime_ + std::max(0.0, seconds), ++seq_, id, entries_[id].serial});
    entries_[id].readyFrame = frame_ + 1;
}

void Scheduler::waitRealTime(std::coroutine_handle<> h, double seconds) {
    uint32_t id = idOf(h);
    realTimed_.push({realTime_ + std::max(0.0, seconds), ++seq_, id, entries_[id].serial});
    entries_[id].readyFrame = frame_ + 1;
}

void Scheduler::waitNextFrame(std::coroutine_handle<> h) {
    uint32_t id = idOf(h);
    nextFrame_.push_back({id, entries_[id].serial, frame_});
}

void Scheduler::waitEndOfFrame(std::coroutine_handle<> h) {
    uint32_t id = idOf(h);
    endOfFrame_.emplace_back(id, entries_[id].serial);
}

// Stamped with the current frame, so the predicate is first tested in the next one.
void Scheduler::waitUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
    uint32_t id = idOf(h);
    entries_[id].until = std::move(predicate);
    polling_.push_back({id, entries_[id].serial, frame_});
}

// If the awaited routine has already ended nobody would wake the caller, so it is queued as woken
// straight away.
void Scheduler::waitRoutine(std::coroutine_handle<> h, uint32_t id, uint32_t serial) {
    uint32_t me = idOf(h);
    if (!running(id, serial)) {
        woken_.emplace_back(me, entries_[me].serial);
        return;
    }
    entries_[id].waiters.emplace_back(me, entries_[me].serial);
}

// Joins no queue: the caller keeps the pair and must pass it to wake() later.
void Scheduler::park(std::coroutine_handle<> h, uint32_t& id, uint32_t& serial) {
    id = idOf(h);
    serial = entries_[id].serial;
}

void Scheduler::wake(uint32_t id, uint32_t serial) {
    if (running(id, serial)) woken_.emplace_back(id, serial);
}

// `at` is an absolute game time. A negative interval means a single call; resumeFrame() queues the
// others again.
void Scheduler::invoke(Component& owner, std::string method, double at, double interval) {
    delayed_.push({at, ++seq_, ObjectTable::handleOf(&owner), std::move(method), interval});
}

// The queue exposes only its top, so it is emptied and refilled with the calls to keep. An empty
// method matches all of the owner's calls.
void Scheduler::cancelInvoke(const Component& owner, std::string_view method) {
    Handle h = ObjectTable::handleOf(&owner);
    std::vector<Delayed> keep;
    while (!delayed_.empty()) {
        Delayed d = delayed_.top();
        delayed_.pop();
        if (!(d.owner == h && (method.empty() || d.method == method))) keep.push_back(std::move(d));
    }
    for (auto& d : keep) delayed_.push(std::move(d));
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
    Handle h = ObjectTable::handleOf(&owner);
    auto copy = delayed_;
    while (!copy.empty()) {
        if (copy.top().owner == h && (method.empty() || copy.top().method == method)) return true;
        copy.pop();
    }
    return false;
}

void Scheduler::resumeFrame(double gameTime, double realTime, int64_t frame) {
    gameTime_ = gameTime;
    realTime_ = realTime;
    frame_ = frame;

    while (!delayed_.empty() && delayed_.top().at <= gameTime + kTimeSlack) {
        Delayed d = delayed_.top();
        delayed_.pop();
        auto* c = static_cast<Component*>(ObjectTable::resolve(d.owner));
        if (!c) continue;
        // Queued again before the call, so the operation can cancel its own repetition. Counting
        // from `at` avoids drift: due at 1.0 every 0.5, a frame at 2.1 calls three times and
        // leaves 2.5. The minimum step keeps an interval of 0 from looping here forever.
        if (d.interval >= 0) delayed_.push({d.at + std::max(d.interval, 1e-4), ++seq_, d.owner, d.method, d.interval});
        // A repeating call skips its turn while the component is inactive; a single call still
        // goes through.
        if (!c->isActiveAndEnabled() && d.interval >= 0) continue;
        if (const MethodInfo* m = c->typeInfo().findMethod(d.method)) m->call(c);
        else World::current().log(LogLevel::Error, "Invoke: " + c->typeInfo().name + " has no operation " + d.method);
    }

    auto drainTimed = [&](auto& queue, double now) {
        // Pairs not yet ready are held aside until the loop ends; pushed back at once, they would
        // be popped again without end.
        std::vector<Timed> later;
        while (!queue.empty() && queue.top().at <= now + kTimeSlack) {
            Timed t = queue.top();
            queue.pop();
            if (!running(t.id, t.serial)) continue;
            if (entries_[t.id].readyFrame > frame) {
                later.push_back(t);
                continue;
            }
            resume(t.id, t.serial);
        }
        for (auto& t : later) queue.push(t);
    };
    drainTimed(gameTimed_, gameTime);
    drainTimed(realTimed_, realTime);

    // Waits queued in this frame (by a routine started in an update, or resumed above) are for
    // the next one.
    auto next = std::move(nextFrame_);
    nextFrame_.clear();
    for (auto q : next) {
        if (q.frame >= frame) nextFrame_.push_back(q);
        else resume(q.id, q.serial);
    }

    // Routines woken during this pass land in the emptied woken_ and wait for the next call.
    auto woken = std::move(woken_);
    woken_.clear();
    for (auto [id, serial] : woken) resume(id, serial);

    auto polling = std::move(polling_);
    polling_.clear();
    for (auto q : polling) {
        if (!running(q.id, q.serial)) continue;
        if (q.frame >= frame) {
            polling_.push_back(q);
            continue;
        }
        // Copied: the predicate may start or end routines, which can move the entries.
        std::function<bool()> until = entries_[q.id].until;
        if (!until || until()) {
            // The predicate itself may have stopped the routine.
            if (!running(q.id, q.serial)) continue;
            // Cleared before resuming, so a new waitUntil made by the routine is not wiped.
            entries_[q.id].until = nullptr;
            resume(q.id, q.serial);
        } else {
            polling_.push_back({q.id, q.serial, q.frame});
        }
    }
}

void Scheduler::resumeEndOfFrame() {
    auto list = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto [id, serial] : list) resume(id, serial);
}

// --- Awaiters -----------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
    // Rethrows to learn the exception's type. It is only logged: the routine then counts as
    // finished and its waiters go on.
    try {
        throw;
    } catch (const std::exception& e) {
        World::current().log(LogLevel::Error, std::string("routine failed: ") + e.what());
    } catch (...) {
        World::current().log(LogLevel::Error, "routine failed");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

bool RoutineHandle::running() const {
    World* w = World::currentOrNull();
    return w && w->scheduler().running(id_, serial_);
}
void RoutineHandle::await_suspend(std::coroutine_handle<> h) const {
    World::current().scheduler().waitRoutine(h, id_, serial_);
}
void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
    World::current().scheduler().waitGameTime(h, seconds);
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
    World::current().scheduler().waitRealTime(h, seconds);
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const { World::current().scheduler().waitNextFrame(h); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const { World::current().scheduler().waitEndOfFrame(h); }
void WaitUntil::await_suspend(std::coroutine_handle<> h) const { World::current().scheduler().waitUntil(h, predicate); }
void detail::AsyncState::park(std::coroutine_handle<> h) { World::current().scheduler().park(h, routine, serial); }
// The routine is only queued, not run, from here. Clearing `routine` keeps a second call from
// waking it again.
void detail::AsyncState::complete() {
    done = true;
    if (routine) {
        if (World* w = World::currentOrNull()) w->scheduler().wake(routine, serial);
        routine = 0;
    }
}

}  // namespace horde
