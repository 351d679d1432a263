// World: the routine scheduler, the routine frame pool and the awaitables that need the world.
#include <algorithm>
#include <exception>
#include <new>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/FrameHooks.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/World.h"
#include "Engine/Core/WorldInternal.h"

namespace Engine {

// --- routines -------------------------------------------------------------------------------

World::RoutineState* World::FindRoutine(uint64_t id) const {
    // Finished routines stay in the list until compaction, so a returned state may already be over
    // and callers check `finished` themselves.
    for (const auto& s : _routines)
        if (s->id == id) return s.get();
    return nullptr;
}

// Takes over the coroutine frame and runs its first step before returning, so the handle may
// already name a finished routine. An empty routine or an inactive owner gives a handle with id 0.
RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    if (!owner._activeAndEnabled) {
        Log::Warning("[Engine] A routine cannot be started on '" + owner.name() +
                     "' because the component is inactive or disabled.");
        handle.destroy();
        return {};
    }
    std::unique_ptr<RoutineState> state;
    if (_freeRoutineStates.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        // A reused state still has `finished` set from its last run; without the reset below,
        // ResumeRoutine would return at once.
        state = std::move(_freeRoutineStates.back());
        _freeRoutineStates.pop_back();
        *state = RoutineState{};
    }
    state->id = _nextRoutineId++;
    state->handle = handle;
    state->owner = &owner;
    handle.promise().id = state->id;
    // Refers to the state on the heap, not to the vector slot, so it survives the list growing
    // when the first step starts more routines.
    RoutineState& ref = *state;
    _routines.push_back(std::move(state));
    ResumeRoutine(ref);
    return RoutineHandle(ref.id);
}

// Runs one step, up to the next suspension or the end. Steps nest when one routine starts another,
// so the previous owner is put back afterwards: owner A, then B, then A again.
void World::ResumeRoutine(RoutineState& state) {
    if (state.finished || state.executing) return;
    state.executing = true;
    Component* previousOwner = _currentRoutineOwner;
    _currentRoutineOwner = state.owner;
    ++_routineResumeDepth;
    state.handle.resume();
    --_routineResumeDepth;
    _currentRoutineOwner = previousOwner;
    state.executing = false;
    // The coroutine is suspended here, so destroying it is allowed; this is where a stop requested
    // during the step takes effect.
    if (state.handle.done() || state.stopRequested) FinishRoutine(state);
}

// Marks the state finished and empties its handle before destroying the frame, so a local's
// destructor that stops this same routine finds nothing left to do. The list entry stays until
// compaction.
void World::FinishRoutine(RoutineState& state) {
    if (state.finished) return;
    state.finished = true;
    _routinesToCompact = true;
    Routine::Handle handle = std::exchange(state.handle, {});
    if (handle) handle.destroy();  // releases the frame's locals (pending requests are abandoned)
}

void World::StopRoutine(uint64_t id) {
    RoutineState* state = FindRoutine(id);
    if (!state || state->finished) return;
    if (state->executing)
        state->stopRequested = true;  // it ends at its next co_await
    else
        FinishRoutine(*state);
}

void World::StopRoutinesOf(const Component& owner) {
    // Goes by index and rereads the size, because destroying a frame runs destructors of its
    // locals, which may add routines. Stopping removes no entry, so indices hold.
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.owner == &owner && !s.finished) StopRoutine(s.id);
    }
}

bool World::IsRoutineRunning(uint64_t id) const {
    const RoutineState* state = FindRoutine(id);
    return state && !state->finished;
}

void World::ResumeRoutines(bool endOfFrame) {
    // The pass notes again any end-of-frame wait it leaves (one entered during the end-of-frame
    // pass belongs to the next frame).
    if (endOfFrame) _endOfFrameWaits = false;
    const int frame = Time::frameCount();
    // Routines started during the pass are appended and visited too, but one suspended in frame 10
    // fails `10 > 10` and first resumes in frame 11.
    for (size_t i = 0; i < _routines.size(); ++i) {
        RoutineState& s = *_routines[i];
        if (s.finished) continue;
        const RoutineWait& w = s.handle.promise().wait;
        if (w.kind == RoutineWait::Kind::EndOfFrame) _endOfFrameWaits = true;
        if (s.executing) continue;
        bool ready = false;
        if (endOfFrame) {
            // A wait entered in frame 10 before this phase resumes at the end of frame 10; one
            // entered during the phase carries 11 and is left for the next frame.
            ready = w.kind == RoutineWait::Kind::EndOfFrame && frame >= w.suspendedFrame;
        } else if (w.kind != RoutineWait::Kind::EndOfFrame && frame > w.suspendedFrame) {
            try {
                switch (w.kind) {
                    case RoutineWait::Kind::None:
                    case RoutineWait::Kind::NextFrame:
                        ready = true;
                        break;
                    case RoutineWait::Kind::GameSeconds:
                        ready = Time::timeAsDouble() >= w.until;
                        break;
                    case RoutineWait::Kind::RealSeconds:
                        ready = Time::realtimeSinceStartupAsDouble() >= w.until;
                        break;
                    case RoutineWait::Kind::Until:
                        // An empty predicate counts as met.
                        ready = !w.predicate || w.predicate();
                        break;
                    case RoutineWait::Kind::Routine:
                        // An id no longer in the list counts as ended. An awaited child sits after
                        // its parent in the list, so when it ends in frame 12 the parent has
                        // already been checked and resumes in 13.
                        ready = !IsRoutineRunning(w.routineId);
                        break;
                    case RoutineWait::Kind::Pollable:
                        // The object is polled by address, so it must outlive the wait.
                        ready = w.pollableDone(w.pollable);
                        break;
                    case RoutineWait::Kind::EndOfFrame:
                        break;
                }
            } catch (const std::exception& e) {
                Log::Exception(e, "a routine's wait condition");
                FinishRoutine(s);
                // The frame holding `w` is gone now, so nothing below may touch it.
                continue;
            }
        }
        if (ready) ResumeRoutine(s);
    }
    // Waits until the loop is over, since removing entries earlier would shift the indices.
    CompactRoutinesIfDue();
}

void World::CompactRoutines() {
    // In place and in order (the order is the resume order); finished states are kept for reuse,
    // so starting routines in the steady state allocates nothing.
    _routinesToCompact = false;
    size_t kept = 0;
    for (size_t i = 0; i < _routines.size(); ++i) {
        if (_routines[i]->finished && !_routines[i]->executing) {
            _freeRoutineStates.push_back(std::move(_routines[i]));
            continue;
        }
        if (_routines[i]->finished) _routinesToCompact = true;  // still executing: the next pass frees it
        // With A, finished B and C, A stays in slot 0, C moves from slot 2 to slot 1, and the
        // resize leaves two entries.
        if (kept++ != i) _routines[kept - 1] = std::move(_routines[i]);
    }
    _routines.resize(kept);
}

namespace detail {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP 1
#endif

#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
namespace {
// Free coroutine frames by size class (64-byte steps); a freed frame holds the link to the next.
constexpr std::size_t FrameSizeStep = 64;
constexpr std::size_t PooledFrameClasses = 64;  // frames up to 4 KiB; larger ones use the heap
// The link is written into the freed frame itself, so the lists need no memory of their own.
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* g_freeFrames[PooledFrameClasses] = {};
// Rounds up: 64 bytes is class 1, 65 is class 2. Sizes up to 4032 fall below class 64 and are
// pooled.
std::size_t FrameClass(std::size_t size) { return (size + FrameSizeStep - 1) / FrameSizeStep; }
}  // namespace
#endif

void* AllocateRoutineFrame(std::size_t size) {
#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
    const std::size_t c = FrameClass(size);
    if (c < PooledFrameClasses) {
        if (FreeFrame* frame = g_freeFrames[c]) {
            g_freeFrames[c] = frame->next;
            return frame;
        }
        // Allocates the full class size, 128 bytes for a request of 100, so that the block can
        // later serve any frame of its class.
        return ::operator new(c* FrameSizeStep);
    }
#endif
    return ::operator new(size);
}

// The size must equal the one given at allocation, because it alone decides between a free list
// and the heap.
void FreeRoutineFrame(void* frame, [[maybe_unused]] std::size_t size) {
#ifndef ENGINE_ROUTINE_FRAMES_ON_PLAIN_HEAP
    const std::size_t c = FrameClass(size);
    if (c < PooledFrameClasses) {
        g_freeFrames[c] = new (frame) FreeFrame{g_freeFrames[c]};
        return;
    }
#endif
    ::operator delete(frame);
}

void PrepareWait(RoutineWait& wait, RoutineWait::Kind kind) {
    // Clears everything left by the previous wait, including a predicate and whatever it captured.
    wait = RoutineWait{};
    wait.kind = kind;
    wait.suspendedFrame = Time::frameCount();
    if (kind == RoutineWait::Kind::EndOfFrame) {
        World& world = World::Get();
        world.NoteEndOfFrameWait();
        // An end-of-frame wait entered while end-of-frame routines run belongs to the next frame.
        if (world.InEndOfFramePhase()) ++wait.suspendedFrame;
    }
}

// Works only while a routine is executing, as that sets the current owner. The child belongs to
// the same component, yet stopping the parent alone does not stop it. Returns 0 when nothing was
// started.
uint64_t StartChildRoutine(Routine&& child) {
    Component* owner = World::Get().CurrentRoutineOwner();
    if (!owner) return 0;
    return World::Get().StartRoutine(*owner, std::move(child)).id();
}

bool IsRoutineFinished(uint64_t id) { return !World::Get().IsRoutineRunning(id); }

}  // namespace detail

uint64_t ComponentSetVersion() { return World::Get().ComponentSetVersion(); }

bool RoutineHandle::IsRunning() const { return _id != 0 && World::Get().IsRoutineRunning(_id); }

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    detail::PrepareWait(wait, RoutineWait::Kind::GameSeconds);
    // A fixed deadline: 0.5 s awaited at 10.0 resumes on the first later frame whose clock reads
    // 10.5 or more.
    wait.until = Time::timeAsDouble() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    detail::PrepareWait(wait, RoutineWait::Kind::RealSeconds);
    wait.until = Time::realtimeSinceStartupAsDouble() + static_cast<double>(w.seconds);
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    detail::PrepareWait(wait, RoutineWait::Kind::Until);
    // With no predicate the time limit is ignored, and the wait ends on the next frame.
    if (!w.timeoutSeconds || !w.predicate) {
        wait.predicate = std::move(w.predicate);
        return {false};
    }
    const bool real = w.timeoutMode == WaitTimeoutMode::Realtime;
    const auto now = [real] { return real ? Time::realtimeSinceStartupAsDouble() : Time::timeAsDouble(); };
    const double until = now() + static_cast<double>(*w.timeoutSeconds);
    // The limit is folded into the predicate, so the scheduler needs no separate timeout case.
    // Captures are by value because `w` does not outlive this call.
    wait.predicate = [done = std::move(w.predicate), now, until] { return done() || now() >= until; };
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine&& child) {
    uint64_t childId = detail::StartChildRoutine(std::move(child));
    // The child's first step has already run. If it ended there, or could not start, the parent
    // carries on without suspending.
    if (childId == 0 || detail::IsRoutineFinished(childId)) return {true};
    detail::PrepareWait(wait, RoutineWait::Kind::Routine);
    wait.routineId = childId;
    return {false};
}

// Once this returns, the coroutine goes to its final suspend point, so ResumeRoutine sees it as
// done and releases it.
void Routine::promise_type::unhandled_exception() { Log::CurrentException("a routine"); }

// --- the frame ------------------------------------------------------------------------------

}  // namespace Engine
