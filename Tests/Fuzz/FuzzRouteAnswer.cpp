// Fuzzes the scan of the routing service's answer: any bytes as the body of a loop-route reply.
//
// Checked beyond "no crash": a loop is either refused or has two or more points, each with
// finite coordinates (a NaN must never reach the route geometry).

#include <cmath>
#include <string_view>

#include "FuzzSupport.h"
#include "Scripts/Routing/RouteService.h"

using Orvanta::Routing::RouteService;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Orvanta::Fuzz::DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const auto points = RouteService::ParseLineStringCoordinates(answer);
    if (!points) return 0;
    ORVANTA_FUZZ_CHECK(points->size() >= 2);
    for (const auto& point : *points)
        ORVANTA_FUZZ_CHECK(std::isfinite(point.Latitude) && std::isfinite(point.Longitude));
    return 0;
}
