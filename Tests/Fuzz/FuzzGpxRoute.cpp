// Fuzzes the GPX track-point scan that reads an authored route: any bytes as the GPX text.
//
// Checked beyond "no crash": every point has finite coordinates, no point repeats the one before
// it, there are never more points than track-point tags, and a blank text gives none.

#include <cmath>
#include <string_view>

#include "FuzzSupport.h"
#include "Scripts/Routing/GpxRouteParser.h"

using Orvanta::Routing::GpxRouteParser;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Orvanta::Fuzz::DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view gpx(reinterpret_cast<const char*>(data), size);
    const auto points = GpxRouteParser::ParseTrackPoints(gpx);

    std::size_t tags = 0;
    for (std::size_t at = gpx.find("<trkpt"); at != std::string_view::npos; at = gpx.find("<trkpt", at + 1)) ++tags;
    ORVANTA_FUZZ_CHECK(points.size() <= tags);
    if (gpx.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) ORVANTA_FUZZ_CHECK(points.empty());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ORVANTA_FUZZ_CHECK(std::isfinite(points[i].Latitude) && std::isfinite(points[i].Longitude));
        if (i > 0) ORVANTA_FUZZ_CHECK(!(points[i] == points[i - 1]));
    }
    return 0;
}
