#pragma once
// TextAsset: a text file shipped among the loadable resources (a GPX track, a plain list),
// loaded by `Resources::LoadText`. Read-only once loaded.

#include <string>

namespace Engine {

struct TextAsset {
    std::string name;  // the name it was loaded by, e.g. "Demo/DemoRoute"
    std::string text;  // UTF-8, without a byte-order mark
};

}  // namespace Engine
