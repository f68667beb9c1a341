// Routines: C++20 coroutines owned by a component and resumed by the engine's frame loop.
//
//     Routine LoadMenuCoroutine() {
//         co_await WaitForSeconds(5);
//         SceneManager::LoadScene(1);
//     }
//     StartCoroutine(LoadMenuCoroutine());
//
// A routine runs at once up to its first wait. It ends when it returns, when its component's
// object is destroyed or deactivated, when StopCoroutine/StopAllCoroutines is called, and with
// its scene. Routines must be member functions (or take what they use by value): a lambda
// coroutine's captures die with the lambda.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace horde {

class Routine {
public:
    struct promise_type {
        uint32_t id = 0;  // the scheduler's entry, set when started
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

/// Names a started routine; awaiting it waits until it ends (resuming in the frame it ends).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint32_t id, uint32_t serial) : id_(id), serial_(serial) {}
    bool running() const;
    uint32_t id() const { return id_; }
    uint32_t serial() const { return serial_; }
    bool await_ready() const { return !running(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const {}

private:
    uint32_t id_ = 0;
    uint32_t serial_ = 0;
};

/// Waits `seconds` of game time: resumes in the first frame at or after that time has passed;
/// stands still while the time scale is 0. Waits at least until the next frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of unscaled time (runs on while the time scale is 0).
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits one frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the end of the current frame (after late updates and the GUI pass).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

/// Waits until the predicate holds, checked once a frame.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

namespace detail {
/// Parks a routine until `complete` is called; shared between an operation and its awaiter.
struct AsyncState {
    bool done = false;
    uint32_t routine = 0, serial = 0;  // the parked routine, if any
    void park(std::coroutine_handle<> h);
    void complete();
};
}  // namespace detail

/// The result of an operation that a platform completes later (a web request). Awaiting it
/// suspends the routine until Complete is called; the routine resumes in that frame's routine
/// pass.
template <class T>
class Async {
public:
    Async() : state_(std::make_shared<State>()) {}
    void Complete(T value) {
        state_->value = std::move(value);
        state_->complete();
    }
    bool done() const { return state_->done; }
    bool await_ready() const { return state_->done; }
    void await_suspend(std::coroutine_handle<> h) const { state_->park(h); }
    T await_resume() const { return *state_->value; }

private:
    struct State : detail::AsyncState {
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace horde
