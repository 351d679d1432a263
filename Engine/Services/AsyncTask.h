#pragma once
// AsyncTask<T>: the handle of a platform operation that completes in the background (a
// dependency check, a configuration fetch). The game polls it once per frame, or awaits it
// from a routine (`co_await task;` resumes once IsDone()).
//
// A task ends exactly once: completed with a result, or faulted with an error text.
// IsCompleted() is true in both cases, as the game's checks expect; IsFaulted() tells them
// apart. Copies share one state. Backends end tasks with Complete/Fail, typically from the
// frame's poll phase through `CompleteLater`, so that a task never ends inside the call that
// started it and the game always sees it pending for at least one frame.

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Engine {

enum class TaskStatus { Pending, Completed, Faulted };

// How a scripted backend ends an operation. For tests and development.
enum class ScriptedOutcome {
    Complete,       // completes normally
    Fault,          // ends faulted with a scripted error
    NeverComplete,  // stays pending for ever
};

namespace detail {
// Runs fn in the poll phase `frames` polls from now (at least one). Main thread only.
void RunOnLaterPoll(int frames, std::function<void()> fn);
// Drops everything scheduled and not yet run. For tests.
void CancelScheduledPolls();
}  // namespace detail

template <class T>
class AsyncTask {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;

    struct State {
        TaskStatus status = TaskStatus::Pending;
        Stored value{};
        std::string error;
    };

public:
    AsyncTask() : _state(std::make_shared<State>()) {}

    TaskStatus Status() const { return _state->status; }
    bool IsCompleted() const { return _state->status != TaskStatus::Pending; }  // ended, either way
    bool IsCompletedSuccessfully() const { return _state->status == TaskStatus::Completed; }
    bool IsFaulted() const { return _state->status == TaskStatus::Faulted; }
    bool IsDone() const { return IsCompleted(); }               // lets a routine co_await the task
    const std::string& Error() const { return _state->error; }  // empty unless faulted

    template <class U = T>
    requires(!std::is_void_v<U>) const U& Result() const {
        assert(IsCompletedSuccessfully() && "Result() of a task that did not complete");
        return _state->value;
    }

    // Backend side. Ending a task that has already ended is ignored.
    template <class U = T>
    requires(!std::is_void_v<U>) void Complete(U value) const {
        if (IsCompleted()) return;
        _state->value = std::move(value);
        _state->status = TaskStatus::Completed;
    }
    template <class U = T>
    requires std::is_void_v<U>
    void Complete() const {
        if (IsCompleted()) return;
        _state->status = TaskStatus::Completed;
    }
    void Fail(std::string error) const {
        if (IsCompleted()) return;
        _state->error = std::move(error);
        _state->status = TaskStatus::Faulted;
    }

    // Ends the task in the poll phase `frames` frames from now, with whatever `finish` does
    // then (it is handed this task). An outcome of NeverComplete schedules nothing; Fault
    // fails it with `faultText` instead of calling finish.
    void FinishLater(int frames, ScriptedOutcome outcome, std::string faultText,
                     std::function<void(const AsyncTask&)> finish) const {
        if (outcome == ScriptedOutcome::NeverComplete) return;
        AsyncTask self = *this;
        detail::RunOnLaterPoll(frames, [self, outcome, faultText = std::move(faultText), finish = std::move(finish)] {
            if (outcome == ScriptedOutcome::Fault) {
                self.Fail(faultText);
            } else {
                finish(self);
            }
        });
    }

private:
    std::shared_ptr<State> _state;
};

}  // namespace Engine
