#include "Engine/FrameHooks.h"

#include <vector>

namespace Engine {

namespace {
struct HookEntry {
    int key;
    FramePhase phase;
    std::function<void()> hook;
    bool removed = false;
};
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> hooks;
    return hooks;
}
int g_nextKey = 1;
int g_running = 0;
}  // namespace

int FrameHooks::Add(FramePhase phase, std::function<void()> hook) {
    Hooks().push_back(HookEntry{g_nextKey, phase, std::move(hook)});
    return g_nextKey++;
}

void FrameHooks::Remove(int key) {
    for (auto& h : Hooks())
        if (h.key == key) h.removed = true;
    if (g_running == 0) std::erase_if(Hooks(), [](const HookEntry& h) { return h.removed; });
}

void FrameHooks::Run(FramePhase phase) {
    ++g_running;
    // Index loop: a hook may add hooks; they run from the next frame on.
    const size_t count = Hooks().size();
    for (size_t i = 0; i < count && i < Hooks().size(); ++i) {
        if (Hooks()[i].removed || Hooks()[i].phase != phase) continue;
        std::function<void()> hook = Hooks()[i].hook;  // the entry may move if a hook adds another
        hook();
    }
    --g_running;
    if (g_running == 0) std::erase_if(Hooks(), [](const HookEntry& h) { return h.removed; });
}

}  // namespace Engine
