#include "Engine/Platform/Screen.h"

#include <algorithm>

namespace Engine {

void Screen::SetSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
}

void Screen::Reset() {
    _width = DefaultWidth;
    _height = DefaultHeight;
    _dpi = DefaultDpi;
}

}  // namespace Engine
