#pragma once
// RemoteConfigService: fetches the remote configuration once, during the boot, and caches its
// one flag (whether the player marker uses map matching) in static state that outlives the
// Boot scene.
//
// The start-up registers the in-app defaults, fetches, activates and caches; every failure is
// a warning that keeps whatever the client holds (the defaults, or values activated at an
// earlier start), and the start-up always ends with IsReady() true. Each asynchronous step is
// given at most TaskTimeoutSeconds of real time: a step that never answers is treated as
// failed, so the boot that waits for this routine cannot hang on the network.

#include "Engine/Core/Component.h"
#include "Engine/Core/InstanceSlot.h"
#include "Engine/Core/Routine.h"
#include "Engine/IO/Json.h"

namespace Orvanta::Core {

class RemoteConfigService : public Engine::Component {
public:
    static constexpr float TaskTimeoutSeconds = 10.0f;  // real time per asynchronous step

    static RemoteConfigService* Instance() { return s_instance.Get(); }

    // Editor-set. When on, the configuration is fetched also inside the editor.
    bool fetchInEditor = false;
    // Minimum age of the cached configuration before a new fetch: 0 while testing, 12 in production.
    float minimumFetchIntervalHours = 0.0f;

    // True once the start-up has ended, whatever its result.
    bool IsReady() const { return _isReady; }
    // The cached flag; true until a start-up has cached another value.
    static bool MapMatchingEnabled() { return s_mapMatchingEnabled; }

    // The start-up, run and awaited by the boot sequence.
    Engine::Routine InitializeRoutine();

    static Engine::OrderedJson BuildDefaults();
    static void CacheValues();  // the flag = what the client holds now
    static void LogCurrentValues();
    static void ResetStaticState();

    void Awake() override;
    void OnDestroy() override;

private:
    // Finishes a start-up that got past the defaults: ready, cache, log.
    void Finish();

    bool _isReady = false;
    static inline bool s_mapMatchingEnabled = true;
    static inline Engine::InstanceSlot<RemoteConfigService> s_instance;
};

}  // namespace Orvanta::Core
