// World: the per-frame call lists (Start, Update, LateUpdate) in execution order.
#include <algorithm>
#include <exception>
#include <memory>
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

using detail::EntryBefore;
using detail::Guarded;

// --- per-frame calls ------------------------------------------------------------------------

void World::InsertSorted(std::vector<CallEntry>& list, const CallEntry& entry) {
    // Finds the first entry that sorts after the new one, so the list stays ordered without a full
    // sort. With orders -10, 0, 0, 5, a newer entry of order 0 goes in at index 3, behind its
    // equals. The list must already be sorted; entries whose component was nulled still compare
    // correctly, because order and sequence are stored in the entry itself.
    auto pos = std::upper_bound(list.begin(), list.end(), entry, [](const CallEntry& a, const CallEntry& b) {
        return EntryBefore(a.order, a.sequence, b.order, b.sequence);
    });
    list.insert(pos, entry);
}

void World::RunStarts() {
    if (_startQueue.empty()) return;
    std::vector<Component*> batch;
    // Components queued while these Starts run land in the emptied member queue and wait for the
    // next call, so the batch being iterated does not change.
    batch.swap(_startQueue);
    std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        // Null entries left by ForgetComponent sort to the back. Two nulls compare as equal, which
        // the sort needs for a consistent order.
        if (!a || !b) return a != nullptr && b == nullptr;
        return EntryBefore(a->_executionOrder, a->_sequence, b->_executionOrder, b->_sequence);
    });
    for (Component* c : batch) {
        // The started check also drops duplicates: a component queued twice runs Start once.
        if (!c || c->_started) continue;
        if (!c->_activeAndEnabled) {
            c->_startQueued = false;  // queued again when it is next enabled
            continue;
        }
        // Set before the call, so a Start that throws still counts as done and is not tried again;
        // the component goes on to its updates.
        c->_started = true;
        c->_startQueued = false;
        Guarded(*c, "Start", [&] { c->Start(); });
        CallEntry entry{c, c->_executionOrder, c->_sequence};
        // A component enters the update lists only after its Start, so Update cannot come first.
        // An insert during iteration would shift the entries being walked, hence the pending list.
        if (c->_hasUpdate) InsertSorted(_iteratingUpdates ? _pendingUpdates : _updates, entry);
        if (c->_hasLateUpdate) InsertSorted(_iteratingLateUpdates ? _pendingLateUpdates : _lateUpdates, entry);
    }
}

Component& World::ForgottenEntry() {
    static Component forgotten;  // never attached, never active
    return forgotten;
}

template <bool Late>
void World::CallEach(const CallEntry* entry, const CallEntry* end) {
    for (; entry != end; ++entry) {
        Component* c = entry->component;
        if (!c->_activeAndEnabled) continue;
        try {
            if constexpr (Late)
                c->LateUpdate();
            else
                c->Update();
        } catch (...) {
            detail::LogCallbackException(*c, Late ? "LateUpdate" : "Update");
        }
    }
}

void World::RunCalls(std::vector<CallEntry>& list, std::vector<CallEntry>& pending, bool& iterating, bool late) {
    iterating = true;
    // NOTE: nothing is freed during the frame (destruction waits for its end) and nothing joins
    // `list` while it runs (entries added meanwhile wait in `pending`), so neither the list's
    // storage nor the pointers in it move under the loop.
    const CallEntry* begin = list.data();
    const CallEntry* end = std::to_address(list.end());
    if (late)
        CallEach<true>(begin, end);
    else
        CallEach<false>(begin, end);
    iterating = false;
    for (const CallEntry& e : pending) InsertSorted(list, e);
    pending.clear();
}

}  // namespace Engine
