#include "Engine/Services/AsyncTask.h"

#include <vector>

#include "Engine/Core/FrameHooks.h"

namespace Engine::detail {

namespace {

struct Scheduled {
    int framesLeft;
    std::function<void()> fn;
};

struct Scheduler {
    bool hooked = false;
    std::vector<Scheduled> items;
};

Scheduler& TheScheduler() {
    static Scheduler scheduler;
    return scheduler;
}

void Poll() {
    Scheduler& scheduler = TheScheduler();
    // NOTE: work on a snapshot: a finishing function may schedule more (a backend chaining
    // steps), and that must wait for a later poll, not run in this one.
    std::vector<Scheduled> due;
    std::vector<Scheduled> waiting;
    for (auto& item : scheduler.items) {
        if (--item.framesLeft <= 0) {
            due.push_back(std::move(item));
        } else {
            waiting.push_back(std::move(item));
        }
    }
    scheduler.items = std::move(waiting);
    for (auto& item : due) item.fn();
}

}  // namespace

void RunOnLaterPoll(int frames, std::function<void()> fn) {
    Scheduler& scheduler = TheScheduler();
    if (!scheduler.hooked) {
        FrameHooks::Add(FramePhase::Poll, &Poll);
        scheduler.hooked = true;
    }
    scheduler.items.push_back({frames < 1 ? 1 : frames, std::move(fn)});
}

void CancelScheduledPolls() { TheScheduler().items.clear(); }

}  // namespace Engine::detail
