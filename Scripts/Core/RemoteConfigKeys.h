#pragma once
// RemoteConfigKeys: the keys of the remote configuration. There is one.

namespace Orvanta::Core {

struct RemoteConfigKeys {
    static constexpr const char* MapMatchingEnabled = "map_matching_enabled";  // boolean, in-app default true
};

}  // namespace Orvanta::Core
