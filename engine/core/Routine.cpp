// The routine scheduler: one task per started routine, resumed by the frame
// loop when its wait is over.
#include "engine/core/Routine.h"

#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace detail {

// Runs each started routine as a task that owns its outermost coroutine frame and remembers the
// innermost suspended one. StartTask() runs the routine to its first wait, SuspendOn() records
// what it waits for, and TickRoutines() resumes it once Ready() agrees. The running flag guards a
// frame that is on the stack: stopping such a task only marks it, and Resume() frees the frames
// when control comes back. Handles hold weak references, so they never keep a task alive.
struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost suspended frame
    WaitState wait;
    uint64_t suspendFrame = 0;
    Component* owner = nullptr;
    bool running = false;
    bool stopped = false;

    ~RoutineTask() { DestroyFrames(); }
    void DestroyFrames() {
        // Destroying the outermost frame destroys the nested ones it awaits.
        if (root) std::exchange(root, {}).destroy();
        current = {};
    }
    bool Finished() const { return stopped || !root || root.done(); }
};

namespace {

// Allocated once and never deleted, so no frames are destroyed from static destructors at exit.
std::vector<std::shared_ptr<RoutineTask>>& Tasks() {
    static auto* v = new std::vector<std::shared_ptr<RoutineTask>>();
    return *v;
}
int g_ticking = 0;

void Resume(const std::shared_ptr<RoutineTask>& t) {
    // Drops the old wait first; if the routine suspends again, SuspendOn() fills in the wait and
    // the current frame anew.
    t->wait = std::monostate{};
    t->running = true;
    std::coroutine_handle<> h = t->current;
    t->current = {};
    h.resume();
    t->running = false;
    // Covers both a normal end and a stop requested while the routine ran, whose frames could not
    // be freed until now.
    if (t->Finished()) {
        t->stopped = true;
        t->DestroyFrames();
    }
}

bool Ready(RoutineTask& t, bool endOfFrame) {
    const uint64_t frame = Time::frameCount();
    return std::visit(
        [&](auto& w) -> bool {
            using W = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<W, WaitEndOfFrame>) {
                // Passes only in the end-of-frame pass; other waits pass only in the normal one.
                return endOfFrame && frame >= w.frame;
            } else {
                // A routine moves at most one wait per frame in this pass: even a condition that
                // is already true is first checked in the frame after the suspension.
                if (endOfFrame || frame <= t.suspendFrame) return false;
                if constexpr (std::is_same_v<W, std::monostate>)
                    return false;
                else if constexpr (std::is_same_v<W, WaitFrame>)
                    return frame > w.afterFrame;
                else if constexpr (std::is_same_v<W, WaitScaled>)
                    return Time::timeAsDouble() + 1e-6 >= w.until;
                else if constexpr (std::is_same_v<W, WaitReal>)
                    return Time::realtimeSinceStartup() + 1e-6 >= w.until;
                else if constexpr (std::is_same_v<W, WaitPredicate>)
                    return !w.cond || w.cond() == w.expect;
                else if constexpr (std::is_same_v<W, WaitAwaitable>)
                    return !w.target || w.target->Ready();
                else
                    return false;
            }
        },
        t.wait);
}

}  // namespace

// Called from the awaiter with the innermost frame, so a nested routine is resumed directly and
// not through its parent.
void SuspendOn(RoutineTask* task, std::coroutine_handle<> h, WaitState w) {
    if (!task) return;  // a routine never started: it just stays suspended until its Routine dies
    task->current = h;
    task->suspendFrame = Time::frameCount();
    if (auto* eof = std::get_if<WaitEndOfFrame>(&w)) {
        // Asked for in frame 10 before the end-of-frame phase, the wait ends in frame 10; asked
        // for during that phase or outside a frame, it ends in frame 11.
        const bool beforeEnd = Engine::Get().inFrame() && CurrentPhase() < Phase::EndOfFrame;
        eof->frame = beforeEnd ? Time::frameCount() : Time::frameCount() + 1;
    }
    task->wait = std::move(w);
}

void ReportRoutineException(std::exception_ptr e) {
    // Rethrowing is the way to get at the type and message of an exception_ptr.
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        log::Error(std::string("exception in routine: ") + ex.what());
    } catch (...) {
        log::Error("exception in routine: unknown exception");
    }
}

// Lets the final awaiter of a nested routine skip its parent once the task is stopped.
bool TaskAborted(RoutineTask* task) { return task && task->stopped; }

RoutineHandle StartTask(Component* owner, Routine r) {
    auto t = std::make_shared<RoutineTask>();
    t->root = r.release();
    // Must be set before the first resume, since the awaiters find their task through the promise;
    // nested routines copy it from their parent.
    t->root.promise().task = t.get();
    t->current = t->root;
    t->owner = owner;
    owner->m_routines.push_back(t);
    // Listed before it runs, so a ClearRoutines() call from the routine's own first stretch
    // reaches it too.
    Tasks().push_back(t);
    Resume(t);  // runs to its first wait, like a plain call would
    return RoutineHandle(t);
}

void StopTask(const std::weak_ptr<RoutineTask>& w) {
    auto t = w.lock();
    if (!t || t->stopped) return;
    t->stopped = true;
    // A routine stopping itself (or its owner) is still on the stack: its
    // frame is freed when it next suspends.
    if (!t->running) t->DestroyFrames();
}

void TickRoutines(bool endOfFrame) {
    auto& tasks = Tasks();
    ++g_ticking;
    // Routines started during the pass are appended after n and wait for a later one. The second
    // bound matters when a resumed routine clears the list.
    const size_t n = tasks.size();
    for (size_t i = 0; i < n && i < tasks.size(); ++i) {
        // A copy, because a push_back during Resume() may move the vector's elements, and clearing
        // the list must not free the running task.
        std::shared_ptr<RoutineTask> t = tasks[i];
        if (!t || t->stopped || t->running || !t->current) continue;
        if (!Ready(*t, endOfFrame)) continue;
        Resume(t);
    }
    --g_ticking;
    // Erasing shifts indices, so it waits until the outermost pass has ended.
    if (g_ticking == 0) std::erase_if(tasks, [](const std::shared_ptr<RoutineTask>& t) { return !t || t->Finished(); });
}

void ClearRoutines() {
    // Moved out first, so destructors run by the frames can use the task list without disturbing
    // this loop.
    auto tasks = std::move(Tasks());
    Tasks().clear();
    for (auto& t : tasks) {
        t->stopped = true;
        if (!t->running) t->DestroyFrames();
    }
}

}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    detail::ReportRoutineException(std::current_exception());
    // Stops the whole task: an exception in a nested routine is logged and does not resume the
    // routine that awaited it.
    if (task) task->stopped = true;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return {detail::WaitFrame{Time::frameCount()}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    // The frame is set in SuspendOn(), which looks at the current phase.
    return {detail::WaitEndOfFrame{0}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
    // The deadline is absolute: at 12.0 s, a wait of 0.5 ends in the first later frame at 12.5 s
    // or beyond. Scaled time stands still at time scale 0, and so does this wait.
    return {detail::WaitScaled{Time::timeAsDouble() + static_cast<double>(w.seconds)}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    return {detail::WaitReal{Time::realtimeSinceStartup() + static_cast<double>(w.seconds)}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    return {detail::WaitPredicate{std::move(w.cond), true}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    return {detail::WaitPredicate{std::move(w.cond), false}};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Awaitable& a) {
    // Holds a plain pointer, so the awaitable must outlive the wait.
    return {detail::WaitAwaitable{&a}};
}

bool RoutineHandle::Running() const {
    auto t = m_task.lock();
    // False as soon as a stop is requested, even if the frame is still on the stack.
    return t && !t->Finished();
}

void RoutineHandle::Stop() { detail::StopTask(m_task); }

}  // namespace engine
