#pragma once
// Routine: a resumable piece of game logic on C++20 coroutines, owned by a component.
//
//   Engine::Routine Blink() {
//       co_await Engine::WaitForSeconds(0.3f);   // game clock
//       co_await Engine::NextFrame();
//   }
//   _blink = StartRoutine(Blink());
//
// Contract:
// - The first step runs inside StartRoutine, up to the first co_await.
// - Every wait resumes on a later frame, never the frame it was entered (a zero wait too).
// - Waits on frames, game time, real time, predicates, pollables and other routines resume
//   after Update and before LateUpdate; WaitForEndOfFrame resumes after rendering.
// - A routine awaiting another resumes in the frame after the one in which the other ended (at
//   once when the other ends in its first step).
// - A routine stops when its owner is disabled, deactivated or destroyed, or by StopRoutine.
//   Stopping destroys the coroutine frame (its locals, such as a pending web request, are
//   released), but never while the routine is executing: a routine that stops itself, even from
//   inside an event handler it triggered, ends at its next co_await.
// - An exception escaping a routine is logged and ends that routine only.
// Not for per-frame work that never waits: that belongs in Update.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12 destroys temporaries of a co_await expression twice (for example the lambda of
// `co_await WaitUntil([p] {...})`), which corrupts memory. Build with clang: configure a NEW
// build folder with -DCMAKE_CXX_COMPILER=clang++ (the presets already do).
#error "Routines need clang (or GCC 13+): configure a new build folder with -DCMAKE_CXX_COMPILER=clang++"
#endif

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace Engine {

class Component;
class Routine;

// Weak handle to a started routine. Default-constructed handles refer to nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : _id(id) {}
    uint64_t id() const { return _id; }
    bool IsValid() const { return _id != 0; }
    bool IsRunning() const;  // started and not yet finished or stopped
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t _id = 0;
};

// What a suspended routine is waiting for; evaluated by the frame loop.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, Routine, Pollable };
    Kind kind = Kind::None;
    int suspendedFrame = 0;
    double until = 0.0;
    std::function<bool()> predicate;
    uint64_t routineId = 0;
    const void* pollable = nullptr;
    bool (*pollableDone)(const void*) = nullptr;
};

// Awaitable tags.
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
// The clock a wait's time limit runs on.
enum class WaitTimeoutMode { Realtime, InGameTime };

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    // With a limit: resumes once the predicate holds or once `timeoutSeconds` have passed on the
    // chosen clock since the co_await, whichever comes first (a predicate that holds when the
    // limit is reached counts as met). The routine tells the two apart by asking again.
    WaitUntil(std::function<bool()> p, float timeoutSeconds, WaitTimeoutMode mode)
        : predicate(std::move(p)), timeoutSeconds(timeoutSeconds), timeoutMode(mode) {}
    std::function<bool()> predicate;
    std::optional<float> timeoutSeconds;  // no limit when empty
    WaitTimeoutMode timeoutMode = WaitTimeoutMode::Realtime;
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

// Anything with `bool IsDone() const` (a web request, a platform task) can be awaited;
// it is polled once per frame.
template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

namespace detail {
// Coroutine frames come from a per-size free list, so a routine started every few seconds costs
// no heap allocation once its size has been seen (main thread only; plain heap under AddressSanitizer,
// so that a frame used after its end is still caught).
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size);

// Implemented by the frame loop's routine scheduler.
void PrepareWait(RoutineWait& wait, RoutineWait::Kind kind);
uint64_t StartChildRoutine(Routine&& child);  // runs the child's first step under the current owner
bool IsRoutineFinished(uint64_t id);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        uint64_t id = 0;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { detail::FreeRoutineFrame(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Suspend {
            bool ready;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };

        Suspend await_transform(NextFrame) {
            detail::PrepareWait(wait, RoutineWait::Kind::NextFrame);
            return {false};
        }
        Suspend await_transform(WaitForEndOfFrame) {
            detail::PrepareWait(wait, RoutineWait::Kind::EndOfFrame);
            return {false};
        }
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w) {
            detail::PrepareWait(wait, RoutineWait::Kind::Until);
            wait.predicate = [p = std::move(w.predicate)] { return !p(); };
            return {false};
        }
        Suspend await_transform(Routine&& child);
        Suspend await_transform(RoutineHandle handle) {
            if (!handle.IsRunning()) return {true};
            detail::PrepareWait(wait, RoutineWait::Kind::Routine);
            wait.routineId = handle.id();
            return {false};
        }
        template <Pollable T>
        Suspend await_transform(T& pollable) {
            if (pollable.IsDone()) return {true};
            detail::PrepareWait(wait, RoutineWait::Kind::Pollable);
            wait.pollable = &pollable;
            wait.pollableDone = [](const void* p) { return static_cast<bool>(static_cast<const T*>(p)->IsDone()); };
            return {false};
        }
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    // Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    Handle _handle;
};

}  // namespace Engine
