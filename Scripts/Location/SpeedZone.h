#pragma once
// SpeedZone: the player's ground speed in five classes, slowest first.
//
// The GPS service classifies its smoothed speed by four strict upper bounds (its
// `zoneStandMaxMs` .. `zoneRunMaxMs` fields) and changes its zone only after a new class has
// held for a while, so a speed hovering at a bound does not flicker between two zones.

namespace Orvanta::Location {

enum class SpeedZone {
    Stand = 0,
    Walk = 1,
    Jog = 2,
    Run = 3,
    Sprint = 4,
};

constexpr const char* ToString(SpeedZone zone) {
    switch (zone) {
        case SpeedZone::Stand:
            return "Stand";
        case SpeedZone::Walk:
            return "Walk";
        case SpeedZone::Jog:
            return "Jog";
        case SpeedZone::Run:
            return "Run";
        case SpeedZone::Sprint:
            return "Sprint";
    }
    return "Unknown";
}

}  // namespace Orvanta::Location
