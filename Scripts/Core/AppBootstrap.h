#pragma once
// AppBootstrap: the Boot scene's one job: prepare the crash reporter, load the remote
// configuration and ask for the location permission, then load the Game scene.
//
// The boot routine runs once, from Start. While this component lives (that is, while the Boot
// scene lives) error lines are forwarded to the crash reporter as breadcrumbs and exception
// lines as non-fatal reports; warnings and information lines are not. The hook is removed when
// the Game scene replaces the Boot scene.
//
// No step can stop the Game scene from loading: the crash reporter's dependency check is given
// at most DependencyCheckTimeoutSeconds of real time (then forwarding stays off), the remote
// configuration bounds each of its own steps, and the permission wait gives up after
// PermissionWaitSeconds of frame time.

#include <optional>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Scripts/Core/RemoteConfigService.h"

namespace Orvanta::Core {

class AppBootstrap : public Engine::Component {
public:
    static constexpr float DependencyCheckTimeoutSeconds = 10.0f;  // real time
    static constexpr float PermissionWaitSeconds = 20.0f;          // frame time
    static constexpr const char* FineLocationPermission = "android.permission.ACCESS_FINE_LOCATION";

    // The log hook: errors become breadcrumbs, exceptions non-fatal reports, nothing else is sent.
    void OnLogMessage(const std::string& message, const std::string& stackTrace, Engine::LogType type);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Routine BootRoutine();
    Engine::Routine InitializeCrashReporting();

    Engine::Ref<RemoteConfigService> _remoteConfig;
    std::optional<int> _logHookKey;  // set while the forwarding hook is registered
};

}  // namespace Orvanta::Core
