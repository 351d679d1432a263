/*
 * Fits a centred frame of a given shape into a window and maps window points into it. Both mapping
 * methods read the rectangle that Fit returns: they subtract its corner, then flip y, which grows
 * downward in the window and upward on the screen.
 */
#include "Engine/Platform/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Engine {

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int shapeWidth, int shapeHeight) {
    const int w = std::max(1, windowWidth), h = std::max(1, windowHeight);
    if (shapeWidth <= 0 || shapeHeight <= 0) return {0, 0, w, h};
    // Wider than the shape: the height fills and bars stand at the sides; else the width fills.
    const double aspect = static_cast<double>(shapeWidth) / shapeHeight;
    int width = w, height = h;
    // A 1920 x 1080 window with a 9 x 16 shape gives width 608 and x = 656.
    if (static_cast<double>(w) / h > aspect)
        width = std::max(1, static_cast<int>(std::lround(h * aspect)));
    else
        height = std::max(1, static_cast<int>(std::lround(w / aspect)));
    if (std::abs(w - width) <= 1 && std::abs(h - height) <= 1) return {0, 0, w, h};
    return {(w - width) / 2, (h - height) / 2, width, height};
}

std::optional<glm::vec2> Letterbox::ToScreen(glm::vec2 windowPoint) const {
    const glm::vec2 inFrame = windowPoint - glm::vec2(x, y);
    // The right and bottom edges are exclusive, yet after the flip the top edge yields y = height.
    if (inFrame.x < 0.0f || inFrame.y < 0.0f || inFrame.x >= width || inFrame.y >= height) return std::nullopt;
    return glm::vec2(inFrame.x, height - inFrame.y);
}

glm::vec2 Letterbox::ToScreenClamped(glm::vec2 windowPoint) const {
    const glm::vec2 inFrame = windowPoint - glm::vec2(x, y);
    return {std::clamp(inFrame.x, 0.0f, static_cast<float>(width)),
            height - std::clamp(inFrame.y, 0.0f, static_cast<float>(height))};
}

}  // namespace Engine
