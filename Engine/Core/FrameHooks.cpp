#include "Engine/Core/FrameHooks.h"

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

struct HookTable {
    std::vector<HookEntry> hooks;
    std::vector<HookEntry> added;  // hooks added while hooks run; they join after the run
    int nextKey = 1;
    int running = 0;

    bool changed = false;  // a hook was added or removed since the last settling

    void Settle() {
        if (running > 0 || !changed) return;
        changed = false;
        std::erase_if(hooks, [](const HookEntry& h) { return h.removed; });
        for (HookEntry& h : added)
            if (!h.removed) hooks.push_back(std::move(h));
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

// A hook runs code it does not own (a transfer's completion, a location callback, game code
// reached from them): an exception is logged like one from a component's callback and stops
// neither the other hooks nor the frame.
void RunGuarded(const HookEntry& entry) {
    try {
        entry.hook();
    } catch (const std::exception& e) {
        Log::Exception(e, std::string(PhaseName(entry.phase)) + " frame hook");
    } catch (...) {
        Log::Exception("unknown exception", std::string(PhaseName(entry.phase)) + " frame hook");
    }
}
}  // namespace

int FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    HookTable& t = Table();
    // NOTE: never grow the list being iterated: a hook that adds a hook would move the one running.
    (t.running > 0 ? t.added : t.hooks).push_back(HookEntry{t.nextKey, phase, std::move(hook)});
    t.changed = true;
    return t.nextKey++;
}

void FrameHooks::Remove(int key) {
    HookTable& t = Table();
    for (auto* list : {&t.hooks, &t.added})
        for (auto& h : *list)
            if (h.key == key) h.removed = true;
    t.changed = true;
    t.Settle();
}

void FrameHooks::Run(FramePhase phase) {
    HookTable& t = Table();
    ++t.running;
    for (HookEntry& h : t.hooks) {
        if (!h.removed && h.phase == phase) RunGuarded(h);
    }
    --t.running;
    t.Settle();
}

}  // namespace Engine
