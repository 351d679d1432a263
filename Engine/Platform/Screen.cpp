/*
 * Stores the shared target size and registers a step that restores the defaults.
 */
#include "Engine/Platform/Screen.h"

#include <algorithm>

#include "Engine/Core/ResetForTests.h"

namespace Engine {

void Screen::SetSize(int width, int height) {
    // Camera divides by both sides, so neither may be zero.
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void Screen::Reset() {
    _width = DefaultWidth;
    _height = DefaultHeight;
    _dpi = DefaultDpi;
}

namespace {
const ResetStep reset(ResetOrder::Platform, [] { Screen::Reset(); });
}  // namespace

}  // namespace Engine
