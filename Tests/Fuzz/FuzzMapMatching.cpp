// Fuzzes the parse of the map-matching service's answer: any bytes as the body of a matching reply,
// handed to a live service component as its request routine does.
//
// Checked beyond "no crash": a matched position is announced only with finite coordinates, the
// announced pair is the one the service then reports, and an answer that is not read leaves the
// last matched position as it was.

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "FuzzSupport.h"
#include "Scripts/Location/MapMatchingService.h"

using Orvanta::Location::MapMatchingService;

namespace {

struct Live {
    std::unique_ptr<Engine::HeadlessRunner> runner;
    MapMatchingService* service = nullptr;
    int announced = 0;
    double latitude = 0.0;
    double longitude = 0.0;
};

Live& TheLive() {
    static Live live;
    return live;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Orvanta::Fuzz::DataFolder::Init();
    Live& live = TheLive();
    live.runner = std::make_unique<Engine::HeadlessRunner>(1.0f / 64.0f);
    live.service = &Engine::GameObject::Create("MapMatchingService").AddComponent<MapMatchingService>();
    live.runner->Step();
    // NOTE: the runner must end before the engine's own statics do, so not in Live's destructor.
    std::atexit([] {
        TheLive().service = nullptr;
        TheLive().runner.reset();
    });
    live.service->OnMatchedPositionUpdated.Add(nullptr, [](double latitude, double longitude) {
        Live& l = TheLive();
        ++l.announced;
        l.latitude = latitude;
        l.longitude = longitude;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Live& live = TheLive();
    MapMatchingService& service = *live.service;
    const bool wasMatched = service.IsMatched();
    const double oldLatitude = service.MatchedLatitude(), oldLongitude = service.MatchedLongitude();
    const int before = live.announced;

    service.ParseResponse(std::string_view(reinterpret_cast<const char*>(data), size));

    ORVANTA_FUZZ_CHECK(live.announced - before <= 1);
    if (live.announced > before) {
        ORVANTA_FUZZ_CHECK(std::isfinite(live.latitude) && std::isfinite(live.longitude));
        ORVANTA_FUZZ_CHECK(service.IsMatched());
        ORVANTA_FUZZ_CHECK(service.MatchedLatitude() == live.latitude);
        ORVANTA_FUZZ_CHECK(service.MatchedLongitude() == live.longitude);
    } else {
        ORVANTA_FUZZ_CHECK(service.IsMatched() == wasMatched);
        ORVANTA_FUZZ_CHECK(service.MatchedLatitude() == oldLatitude && service.MatchedLongitude() == oldLongitude);
    }
    return 0;
}
