#pragma once
// Helpers shared by the files of World (internal to Engine/Core).

#include <cstdint>
#include <exception>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Log.h"

namespace Engine::detail {

// Logs the exception being handled, escaped from `callback` of the component; out of line, so
// that the loops calling components stay a few instructions each.
[[gnu::cold, gnu::noinline]] inline void LogCallbackException(const Component& component, const char* callback) {
    Log::CurrentException(std::string(callback) + " of a component on '" + component.name() + "'");
}

// Runs one engine callback; an exception is logged with the component's object name and
// stops nothing else, so one faulty component cannot take the frame loop down.
template <class F>
void Guarded(const Component& component, const char* callback, F&& call) {
    try {
        call();
    } catch (...) {
        LogCallbackException(component, callback);
    }
}

// Execution order, ties in creation order.
inline bool EntryBefore(int orderA, uint64_t seqA, int orderB, uint64_t seqB) {
    return orderA != orderB ? orderA < orderB : seqA < seqB;
}

}  // namespace Engine::detail
