#pragma once
// ScreenCapture: the finished frame as pixels.
//
// Call it at the end of a frame (a routine after WaitForEndOfFrame): the render phase has then
// drawn the frame into the engine's framebuffer, overlays included. Without a GPU there is no
// picture: the texture is the screen's size and black, and one warning says so.

#include <memory>
#include <string>

namespace Engine {

class Texture2D;

class ScreenCapture {
public:
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    // Writes the frame as a PNG file; false (with an error logged) when it cannot.
    static bool CaptureScreenshot(const std::string& path);
};

}  // namespace Engine
