// Routines: C++20 coroutines resumed by the frame loop. A routine is owned by
// the component that started it and dies with it (disable or destroy frees
// its frame without resuming it).
//
//   engine::Routine Blink() {
//       co_await engine::WaitSeconds{0.5f};
//       co_await engine::NextFrame{};
//       co_await Other();            // runs Other to its end, then continues
//   }
//   handle = StartCoroutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

namespace engine {

class Component;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds;
};  // scaled game time
struct WaitRealSeconds {
    float seconds;
};  // unscaled (real) time
struct WaitUntil {
    std::function<bool()> cond;
};
struct WaitWhile {
    std::function<bool()> cond;
};

// Base of custom awaitables from other layers (web requests, scene loads):
// polled once per frame in the routines phase until Ready() returns true.
class Awaitable {
public:
    virtual ~Awaitable() = default;
    virtual bool Ready() = 0;
};

namespace detail {

struct RoutineTask;

// What a suspended routine waits for; checked by the scheduler.
struct WaitFrame {
    uint64_t afterFrame;
};
struct WaitScaled {
    double until;
};
struct WaitReal {
    double until;
};
struct WaitPredicate {
    std::function<bool()> cond;
    bool expect;
};
struct WaitEndOfFrame {
    uint64_t frame;
};
struct WaitAwaitable {
    Awaitable* target;
};
using WaitState =
    std::variant<std::monostate, WaitFrame, WaitScaled, WaitReal, WaitPredicate, WaitEndOfFrame, WaitAwaitable>;

// Sets the task's wait state when a routine suspends on one of the engine's
// awaiters. Implemented in Routine.cpp where the clocks are known.
void SuspendOn(RoutineTask* task, std::coroutine_handle<> h, WaitState w);
void ReportRoutineException(std::exception_ptr e);
bool TaskAborted(RoutineTask* task);

}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;  // set when awaited by another routine

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto& p = h.promise();
                if (p.parent && !detail::TaskAborted(p.task)) return p.parent;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        // Engine awaitables.
        struct WaitAwaiter {
            detail::WaitState wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) { detail::SuspendOn(h.promise().task, h, std::move(wait)); }
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(EndOfFrame);
        WaitAwaiter await_transform(WaitSeconds w);
        WaitAwaiter await_transform(WaitRealSeconds w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(Awaitable& a);
        WaitAwaiter await_transform(Awaitable* a) { return await_transform(*a); }

        // Nested routine: runs at once inside the same task and hands control
        // back to the awaiting routine when it ends.
        struct NestedAwaiter;
        NestedAwaiter await_transform(Routine&& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_h(std::exchange(o.m_h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_h) m_h.destroy();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_h) m_h.destroy();
    }

    bool valid() const { return static_cast<bool>(m_h); }
    // Hands the frame over (the scheduler owns it from then on).
    Handle release() { return std::exchange(m_h, {}); }

private:
    explicit Routine(Handle h) : m_h(h) {}
    friend struct promise_type::NestedAwaiter;
    Handle m_h;
};

struct Routine::promise_type::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.m_h || child.m_h.done(); }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
        child.m_h.promise().task = h.promise().task;
        child.m_h.promise().parent = h;
        return child.m_h;
    }
    void await_resume() const noexcept {}
};

inline Routine::promise_type::NestedAwaiter Routine::promise_type::await_transform(Routine&& r) {
    return NestedAwaiter{std::move(r)};
}

// Refers to a started routine; reads as not running once it ended or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> t) : m_task(std::move(t)) {}
    bool Running() const;
    void Stop();
    explicit operator bool() const { return Running(); }

private:
    std::weak_ptr<detail::RoutineTask> m_task;
};

}  // namespace engine
