/*
 * Keeps one state per permission name, created from the default script the first time any call
 * mentions the name, a count query included. A request only opens a pending answer; it is a later
 * check that settles it, once enough frames and checks have gone by. Tests steer this through
 * scripts, and the reset step clears everything.
 */
#include "Engine/Device/Permission.h"

#include <algorithm>
#include <map>

#include "Engine/Core/ResetForTests.h"
#include "Engine/Core/Time.h"

namespace Engine {

namespace {

struct PermissionState {
    PermissionScript script;
    bool granted = true;
    bool requestOpen = false;
    int requestFrame = 0;
    int checksSinceRequest = 0;
    int requests = 0;
    int checks = 0;
};

struct Registry {
    PermissionScript defaultScript;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, PermissionState, std::less<>> states;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

PermissionState& StateOf(std::string_view name) {
    auto& registry = TheRegistry();
    auto it = registry.states.find(name);
    if (it == registry.states.end()) {
        PermissionState state;
        state.script = registry.defaultScript;
        state.granted = state.script.grantedAtStart;
        it = registry.states.emplace(std::string(name), state).first;
    }
    return it->second;
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(std::string_view name) {
    PermissionState& state = StateOf(name);
    ++state.checks;
    if (state.requestOpen) {
        // At least one frame, so that even a script with 0 frames cannot answer in the request's
        // own frame.
        const int frames = std::max(1, state.script.framesAfterRequest);
        const bool framesPassed = Time::frameCount() - state.requestFrame >= frames;
        // Compared before the counter goes up: with checksAfterRequest = 2, two checks in later
        // frames see the old state and the third sees the answer.
        const bool checksPassed = state.checksSinceRequest >= state.script.checksAfterRequest;
        // A check in the request's own frame does not count towards the checks.
        if (Time::frameCount() != state.requestFrame) ++state.checksSinceRequest;
        if (framesPassed && checksPassed) {
            state.requestOpen = false;
            state.granted = state.script.reply == PermissionReply::Grant;
        }
    }
    return state.granted;
}

void Permission::RequestUserPermission(std::string_view name) {
    PermissionState& state = StateOf(name);
    // Counted even when nothing opens because the permission is granted or a request is pending.
    ++state.requests;
    if (state.granted || state.requestOpen) return;
    state.requestOpen = true;
    state.requestFrame = Time::frameCount();
    state.checksSinceRequest = 0;
}

void Permission::Script(std::string_view name, PermissionScript script) {
    PermissionState& state = StateOf(name);
    state = PermissionState{};
    state.script = script;
    state.granted = script.grantedAtStart;
}

// Names that already have a state keep the script they were created with.
void Permission::SetDefaultScript(PermissionScript script) { TheRegistry().defaultScript = script; }

void Permission::ResetScripts() {
    TheRegistry().defaultScript = PermissionScript::Granted();
    TheRegistry().states.clear();
}

int Permission::RequestCount(std::string_view name) { return StateOf(name).requests; }

int Permission::CheckCount(std::string_view name) { return StateOf(name).checks; }

namespace {
const ResetStep reset(ResetOrder::Device, [] { Permission::ResetScripts(); });
}  // namespace

}  // namespace Engine
