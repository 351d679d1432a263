#include "Engine/Core/FrameHooks.h"

#include <vector>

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

    void Settle() {
        if (running > 0) return;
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
}  // namespace

int FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    HookTable& t = Table();
    // NOTE: never grow the list being iterated: a hook that adds a hook would move the one running.
    (t.running > 0 ? t.added : t.hooks).push_back(HookEntry{t.nextKey, phase, std::move(hook)});
    return t.nextKey++;
}

void FrameHooks::Remove(int key) {
    HookTable& t = Table();
    for (auto* list : {&t.hooks, &t.added})
        for (auto& h : *list)
            if (h.key == key) h.removed = true;
    t.Settle();
}

void FrameHooks::Run(FramePhase phase) {
    HookTable& t = Table();
    ++t.running;
    for (HookEntry& h : t.hooks) {
        if (!h.removed && h.phase == phase) h.hook();
    }
    --t.running;
    t.Settle();
}

}  // namespace Engine
