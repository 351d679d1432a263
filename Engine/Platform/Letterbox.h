#pragma once
// Letterbox: where the game's frame sits in a window of another shape.
//
// The game is laid out for the phone's portrait shape, and the frame it draws keeps that shape
// whatever the window's: the largest frame of the shape that fits, centred, with dark bars on
// the two sides (a wide window) or above and below (a tall one). The frame's pixels are the
// window's pixels, so a point maps by a shift alone. A window within a pixel of the shape is all
// frame: rounding leaves no bar a pixel wide.

#include <glm/vec2.hpp>
#include <optional>

namespace Engine {

struct Letterbox {
    // The frame's top-left corner in the window, in pixels from the window's top-left corner.
    int x = 0;
    int y = 0;
    // The frame's size in pixels: the Screen's.
    int width = 1;
    int height = 1;

    // The frame of `shapeWidth` x `shapeHeight`'s aspect in a window of `windowWidth` x
    // `windowHeight` pixels. A size or shape that is not positive gives the whole window.
    static Letterbox Fit(int windowWidth, int windowHeight, int shapeWidth, int shapeHeight);

    // A point in the window (pixels from its top-left corner) as a point on the screen (pixels
    // from the frame's bottom-left corner, as Screen's coordinates); nothing on a bar.
    std::optional<glm::vec2> ToScreen(glm::vec2 windowPoint) const;
    // The same, a point on a bar held to the frame's nearest edge (a drag that left the frame).
    glm::vec2 ToScreenClamped(glm::vec2 windowPoint) const;
};

}  // namespace Engine
