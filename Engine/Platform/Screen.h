#pragma once
// Screen: the size in pixels and the density of what the game is drawn on.
//
// In a window it is the window's drawable size; headless it is the off-screen target's size
// (1080 x 2400 unless chosen otherwise). Without any GPU the numbers still hold, so layout code
// works the same in every mode. Screen coordinates have their origin at the bottom-left corner,
// x to the right and y up, in pixels.

namespace Engine {

class Screen {
public:
    static constexpr int DefaultWidth = 1080;
    static constexpr int DefaultHeight = 2400;
    static constexpr float DefaultDpi = 420.0f;  // a phone of about 6.3 inches at 1080 x 2400

    static int width() { return _width; }
    static int height() { return _height; }
    static float dpi() { return _dpi; }

    // Set by the platform layer when the target is made or the window is resized.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { _dpi = dpi > 0.0f ? dpi : DefaultDpi; }
    static void Reset();  // back to the defaults (tests)

private:
    static inline int _width = DefaultWidth;
    static inline int _height = DefaultHeight;
    static inline float _dpi = DefaultDpi;
};

}  // namespace Engine
