/*
 * Turns the argument list into one options struct, or into a failed result with a message, and
 * builds the help text. A single pass reads the arguments from left to right, with small helpers
 * converting names, numbers, sizes and coordinates and checking their ranges. Rules that involve
 * several options are checked after that pass, so the order of arguments does not affect them. The
 * first problem found ends the parse, and success is reported only once the last rule has passed.
 */
#include "App/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Engine/Text/Parse.h"

namespace Orvanta::App {

namespace {

// Tries the values 0 to Count - 1 in turn, so the enumerators must be contiguous from zero and
// Count must cover them all: one at or above Count is never found. The match is exact, including
// upper and lower case.
template <class Enum, int Count>
std::optional<Enum> EnumByName(std::string_view name) {
    for (int i = 0; i < Count; ++i) {
        const Enum value = static_cast<Enum>(i);
        if (name == Core::ToString(value)) return value;
    }
    // An unknown name gives an empty optional, not some default value, so the caller can report
    // what was typed.
    return std::nullopt;
}

// Walks the same range as EnumByName. Called with the same Count, it lists exactly the names that
// lookup tries, in enum order.
template <class Enum, int Count>
std::string EnumNames() {
    std::string names;
    for (int i = 0; i < Count; ++i) {
        // The separator goes before each name but the first, so there is none at the end and a
        // Count of 1 gives the bare name.
        if (i) names += ", ";
        names += Core::ToString(static_cast<Enum>(i));
    }
    return names;
}

// Accepts only numbers that are still positive and finite as a float. The caller must not use out
// after a false return, because the last check runs after it was written.
bool ParsePositiveFloat(std::string_view text, float& out) {
    double value = 0.0;
    // NaN compares false with everything, so the negated test refuses it where value <= 0.0 would
    // let it through. Infinity passes that test and is stopped by isfinite.
    if (!Engine::TryParseDouble(text, value) || !(value > 0.0) || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    // Checked again because narrowing can change the verdict: 1e-60 is a positive double but
    // becomes 0 as a float.
    return std::isfinite(out) && out > 0.0f;
}

// Splits at the first x: in 1080x2400 it stands at index 4, so the width is read from the first
// four characters and the height from index 5 on. Both sides may be 16 to 8192 inclusive. The
// outputs are written together at the end, so a refused text leaves them as they were.
bool ParseScreenSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    int w = 0, h = 0;
    // The npos test must come first: npos + 1 wraps to 0, and the height would then be read from
    // the whole text.
    if (x == std::string_view::npos || !Engine::TryParseInt(text.substr(0, x), w) ||
        !Engine::TryParseInt(text.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    width = w;
    height = h;
    return true;
}

// Latitude comes first, then longitude, split at the first comma. The limits themselves are valid,
// so 90,-180 is accepted.
std::optional<Core::GpsCoordinate> ParseLatLon(std::string_view text) {
    const size_t comma = text.find(',');
    double lat = 0.0, lon = 0.0;
    if (comma == std::string_view::npos || !Engine::TryParseDouble(text.substr(0, comma), lat) ||
        !Engine::TryParseDouble(text.substr(comma + 1), lon) || lat < -90.0 || lat > 90.0 || lon < -180.0 ||
        lon > 180.0)
        return std::nullopt;
    return Core::GpsCoordinate{lat, lon};
}

}  // namespace

// The tier and mode names come from EnumNames, so the help follows the enums. Defaults and ranges
// are plain text here and must be changed by hand along with the option struct and the checks in
// ParseCommandLine.
std::string CommandLineUsage() {
    return "usage: orvanta [--window | --headless] [options]\n"
           "  (no --window or --headless: a window where a display is available, else headless)\n"
           "  --data-dir DIR        persistent-data folder (default: $XDG_DATA_HOME/orvanta, else\n"
           "                        ~/.local/share/orvanta); one orvanta at a time uses it\n"
           "  --assets-dir DIR      shipped assets folder\n"
           "  --tier NAME           mission tier (default DemoRun; one above QuickJob opens with its skill\n"
           "                        node): " +
           EnumNames<Core::MissionTier, Core::MissionTierCount>() +
           "\n"
           "  --mode NAME           run mode (default Standard): " +
           EnumNames<Core::RunMode, 3>() +
           "\n"
           "  --runs N              runs in a row on one profile (default 1)\n"
           "  --pace MPS            the simulated runner's easy pace (default 2.5)\n"
           "  --runner STYLE        intervals (default) or steady\n"
           "  --noise METRES        GPS noise sigma (default 3)\n"
           "  --seed N              seed of every random source (default: from the clock)\n"
           "  --dt SECONDS          fixed frame time, 0.001 to 0.25 (default 1/60)\n"
           "  --routing-url URL     routing service base URL\n"
           "  --matching-url URL    map-matching service base URL\n"
           "  --remote-config-url URL  remote configuration source (default: remote_config.json in the data folder)\n"
           "  --tile-url TEMPLATE   map tiles, {z}/{x}/{y} and an optional {token} (default: the map service's\n"
           "                        dark tiles when MAPBOX_ACCESS_TOKEN is set, else the offline ground)\n"
           "  --static-map-url BASE  the static map-image service's scheme and host (default: the map service's)\n"
           "  --start LAT,LON       start position (default: the GPS fallback coordinate)\n"
           "  --json                one JSON object per ended run on standard output\n"
           "  --monitor             the run debug monitor's fields as a JSON line every simulated 10 s on standard "
           "error\n"
           "  --screenshots DIR     draw on the headless GPU context and write PNG files into DIR\n"
           "  --screen WxH          screen size in pixels (default 1080x2400); in a window, the window's size\n"
           "                        (the game keeps the phone's shape in it)\n"
           "  --unlock-all          unlock every skill node in the profile first (kept in the wallet)\n"
           "  --tour                with --screenshots: one demo run through every screen, pictures in\n"
           "                        the order a player meets them and an index.html showing them\n"
           "  --buy ID[,ID...]      buy these skill nodes through the skill tree's node sheet first, when the\n"
           "                        wallet allows (kept in the wallet)\n"
           "  --pause-at SECONDS    once per run, at SECONDS of run time, press pause and then continue\n"
           "                        (with --screenshots: 40 unless given)\n"
           "  --claim-jobs          after each run, claim the finished daily jobs on the missions tab\n"
           "  --ui-sample           with --screenshots: draw every UI element once into ui-sample.png, no run\n"
           "in a window:\n"
           "  --gpx FILE            the location replays a recorded GPX track in real time\n"
           "  --location-fix LAT,LON  the location stays at one position\n"
           "  (neither: a simulated runner follows the route; W/S or the arrow keys set its pace, Space holds it)\n"
           "\n"
           "exit status of --headless:\n"
           "  0  every run ended (finished or caught) and was saved\n"
           "  2  nothing was played: a bad option, a locked tier or mode, or the data folder, the wallet or\n"
           "     the assets folder cannot be used (the message says which); the data folder is left as it was\n"
           "  3  a route could not be generated\n"
           "  4  a run did not end in its time and was quit\n"
           "  5  the wallet could not be saved (the run's report says \"saved\": false); outweighs 3 and 4\n"
           "  1  the game did not come up (a fault of the program)\n";
}

// When a value option is repeated, the last one wins, except for --buy, which adds to its list.
// Flags can only be switched on.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult result;
    CommandLineOptions& o = result.options;
    // Returns a copy of the result, so each error path is a single return statement. The options
    // in it hold whatever was read before the error and are not a complete set.
    auto fail = [&](std::string message) {
        result.ok = false;
        result.error = std::move(message);
        return result;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves i onto it, so the loop's own step then passes over it.
        // It does not look at what it takes: in --seed -1 the -1 reaches the seed's range check
        // instead of being read as an option. False means the list ended after the option.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--help" || arg == "-h") {
            // Only a flag: parsing goes on, so a bad option after --help still fails.
            o.help = true;
        } else if (arg == "--json") {
            o.json = true;
        } else if (arg == "--unlock-all") {
            o.unlockAll = true;
        } else if (arg == "--tour") {
            o.tour = true;
        } else if (arg == "--buy") {
            if (!value(v) || v.empty()) return fail("--buy needs skill node ids, separated by commas");
            // For a,b the first pass takes a and sets start to 2, the second finds no comma, takes
            // b up to the end and sets start to 4, past the size of 3. The <= matters for a
            // trailing comma: in a, the start lands on the size, 2, and one more pass reports the
            // empty id.
            for (size_t start = 0; start <= v.size();) {
                // A missing comma gives npos, which min turns into the end of the text, so the
                // last id needs no case of its own.
                const size_t comma = std::min(v.find(',', start), v.size());
                if (comma == start) return fail("--buy: an empty skill node id in '" + v + "'");
                o.buy.push_back(v.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (arg == "--claim-jobs") {
            o.claimJobs = true;
        } else if (arg == "--ui-sample") {
            o.uiSample = true;
        } else if (arg == "--monitor") {
            // Options that store their text unchanged share one branch: the chain picks the field
            // to fill, and a null pointer sends the argument on to the branches below. A new plain
            // text option needs just one more row here.
            o.monitor = true;
        } else if (std::string* text = arg == "--data-dir"            ? &o.dataDir
                                       : arg == "--assets-dir"        ? &o.assetsDir
                                       : arg == "--routing-url"       ? &o.routingUrl
                                       : arg == "--matching-url"      ? &o.matchingUrl
                                       : arg == "--remote-config-url" ? &o.remoteConfigUrl
                                       : arg == "--tile-url"          ? &o.tileUrl
                                       : arg == "--static-map-url"    ? &o.staticMapUrl
                                       : arg == "--screenshots"       ? &o.screenshots
                                       : arg == "--gpx"               ? &o.gpx
                                                                      : nullptr) {
            // An empty value is refused because an empty field already means that the option was
            // not given.
            if (!value(v) || v.empty()) return fail(arg + " needs a value");
            *text = v;
        } else if (arg == "--tier") {
            if (!value(v)) return fail("--tier needs a name");
            auto tier = EnumByName<Core::MissionTier, Core::MissionTierCount>(v);
            if (!tier)
                return fail("unknown tier '" + v +
                            "'; valid tiers: " + EnumNames<Core::MissionTier, Core::MissionTierCount>());
            o.tier = *tier;
        } else if (arg == "--mode") {
            if (!value(v)) return fail("--mode needs a name");
            // The 3 must stay equal to the number of run modes, here, in the message below and in
            // the usage text; a mode beyond it could not be chosen.
            auto mode = EnumByName<Core::RunMode, 3>(v);
            if (!mode) return fail("unknown mode '" + v + "'; valid modes: " + EnumNames<Core::RunMode, 3>());
            o.mode = *mode;
        } else if (arg == "--runs") {
            int runs = 0;
            if (!value(v) || !Engine::TryParseInt(v, runs) || runs < 1)
                return fail("--runs needs a whole number of at least 1");
            o.runs = runs;
        } else if (arg == "--pace") {
            if (!value(v) || !ParsePositiveFloat(v, o.pace)) return fail("--pace needs a speed above 0 in m/s");
        } else if (arg == "--noise") {
            // Zero is a valid noise, so ParsePositiveFloat does not fit here.
            double noise = 0.0;
            if (!value(v) || !Engine::TryParseDouble(v, noise) || noise < 0.0 || noise > 1000.0)
                return fail("--noise needs a sigma in metres between 0 and 1000");
            o.noise = static_cast<float>(noise);
        } else if (arg == "--dt") {
            // The limits are compared after narrowing to float. 0.001f is slightly more than
            // 0.001, so a double comparison would refuse the lower limit as typed.
            if (!value(v) || !ParsePositiveFloat(v, o.dt) || o.dt < MinFrameTime || o.dt > MaxFrameTime)
                return fail("--dt needs a frame time from 0.001 to 0.25 seconds");
        } else if (arg == "--seed") {
            // Parsed as 64 bits because the upper half of the seed range, up to 4294967295, does
            // not fit a signed 32-bit int. After the range check the cast loses nothing.
            int64_t seed = 0;
            if (!value(v) || !Engine::TryParseInt64(v, seed) || seed < 0 || seed > 0xFFFFFFFFll)
                return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(seed);
        } else if (arg == "--pause-at") {
            double seconds = 0.0;
            // Written as a negated range so that NaN fails too. Zero is allowed and differs from
            // an absent option, which leaves pauseAt empty.
            if (!value(v) || !Engine::TryParseDouble(v, seconds) || !(seconds >= 0.0 && seconds <= 86400.0))
                return fail("--pause-at needs a run time in seconds from 0 to 86400");
            o.pauseAt = static_cast<float>(seconds);
        } else if (arg == "--runner") {
            if (!value(v)) return fail("--runner needs intervals or steady");
            if (v == "intervals")
                o.runner = RunnerStyle::Intervals;
            else if (v == "steady")
                o.runner = RunnerStyle::Steady;
            else
                return fail("unknown runner '" + v + "'; valid runners: intervals, steady");
        } else if (arg == "--screen") {
            if (!value(v) || !ParseScreenSize(v, o.screenWidth, o.screenHeight))
                return fail("--screen needs WIDTHxHEIGHT in pixels, each from 16 to 8192");
            // Records that a size was asked for, even one equal to the default; RunDesktop then
            // opens the window at exactly that size instead of using its own settings.
            o.screenSet = true;
        } else if (arg == "--start" || arg == "--location-fix") {
            std::optional<Core::GpsCoordinate>& target = arg == "--start" ? o.start : o.locationFix;
            // The assignment inside the condition stores the position and tests whether one was
            // parsed, not its value, so 0,0 is accepted.
            if (!value(v) || !(target = ParseLatLon(v)))
                return fail(arg + " needs LAT,LON in degrees, latitude -90..90 and longitude -180..180");
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop because --screenshots may come after --ui-sample.
    if (o.uiSample && o.screenshots.empty()) return fail("--ui-sample needs --screenshots DIR");
    if (o.tour && (o.screenshots.empty() || !o.headless)) return fail("--tour needs --headless --screenshots DIR");
    // Applied after the loop, so it overrides --tier and --runs wherever they stood. Their values
    // must still have been valid, and the chosen mode is kept.
    if (o.tour) {
        // The tour is one demo run, whatever else was asked: the demo tier shows every moment.
        o.tier = Core::MissionTier::DemoRun;
        o.runs = 1;
    }
    if (o.headless && o.window) return fail("--headless and --window exclude each other");
    if (!o.gpx.empty() && o.locationFix) return fail("--gpx and --location-fix exclude each other");
    // The headless job's runner is the simulated one on the route; a track or a fixed position
    // would be ignored there, so they are refused rather than dropped in silence.
    if (o.headless && !o.gpx.empty()) return fail("--gpx plays only in a window, not with --headless");
    if (o.headless && o.locationFix) return fail("--location-fix plays only in a window, not with --headless");
    // The one place that sets ok to true; a new rule between options belongs above it.
    result.ok = true;
    return result;
}

}  // namespace Orvanta::App
