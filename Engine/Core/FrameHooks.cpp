#include "Engine/Core/FrameHooks.h"

#include <array>
#include <exception>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {
struct HookEntry {
    int key;
    FramePhase phase;
    std::function<void()> hook;
    bool removed = false;
};

constexpr size_t PhaseCount = 3;
static_assert(static_cast<size_t>(FramePhase::Render) + 1 == PhaseCount, "one list per phase");

struct HookTable {
    // One list per phase, each in the order its hooks were added: a phase's run visits only its own.
    std::array<std::vector<HookEntry>, PhaseCount> hooks;
    std::vector<HookEntry> added;  // hooks added while hooks run; they join after the run
    int nextKey = 1;
    int running = 0;

    bool changed = false;  // a hook was added or removed since the last settling

    std::vector<HookEntry>& ListOf(FramePhase phase) { return hooks[static_cast<size_t>(phase)]; }

    void Settle() {
        if (running > 0 || !changed) return;
        changed = false;
        for (std::vector<HookEntry>& list : hooks) std::erase_if(list, [](const HookEntry& h) { return h.removed; });
        for (HookEntry& h : added)
            if (!h.removed) ListOf(h.phase).push_back(std::move(h));
        added.clear();
    }
};

HookTable& Table() {
    static HookTable table;
    return table;
}

const char* PhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Poll:
            return "Poll";
        case FramePhase::PreRender:
            return "PreRender";
        case FramePhase::Render:
            return "Render";
    }
    return "?";
}

}  // namespace

int FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    HookTable& t = Table();
    // NOTE: never grow the list being iterated: a hook that adds a hook would move the one running.
    (t.running > 0 ? t.added : t.ListOf(phase)).push_back(HookEntry{t.nextKey, phase, std::move(hook)});
    t.changed = true;
    return t.nextKey++;
}

void FrameHooks::Remove(int key) {
    HookTable& t = Table();
    const auto mark = [key](std::vector<HookEntry>& list) {
        for (HookEntry& h : list)
            if (h.key == key) h.removed = true;
    };
    for (std::vector<HookEntry>& list : t.hooks) mark(list);
    mark(t.added);
    t.changed = true;
    t.Settle();
}

void FrameHooks::Run(FramePhase phase) {
    HookTable& t = Table();
    std::vector<HookEntry>& list = t.ListOf(phase);
    if (list.empty() && !t.changed) return;  // a phase without hooks (no drawing in a headless job)
    ++t.running;
    // A hook runs code it does not own (a transfer's completion, a location callback, game code
    // reached from them): an exception is logged like one from a component's callback and stops
    // neither the other hooks nor the frame.
    for (HookEntry& h : list) {
        if (h.removed) continue;
        try {
            h.hook();
        } catch (...) {
            Log::CurrentException(std::string(PhaseName(phase)) + " frame hook");
        }
    }
    --t.running;
    if (t.changed) t.Settle();  // most frames add and remove no hook
}

}  // namespace Engine
