/*
 * Reads the current framebuffer back into a texture or a PNG file. Both calls first ask whether
 * Graphics is active: without it the texture version still returns a usable picture, while the
 * file version fails and writes nothing.
 */
#include "Engine/Render/ScreenCapture.h"

#include "Engine/Core/Log.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Texture2D.h"

namespace Engine {

namespace {
void WarnNoGpu() {
    // Kept for the whole process, so capturing every frame does not flood the log.
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("[ScreenCapture] No GPU context: screen captures are black.");
}
}  // namespace

std::shared_ptr<Texture2D> ScreenCapture::CaptureScreenshotAsTexture() {
    if (!Graphics::active()) {
        WarnNoGpu();
        auto black = std::make_shared<Texture2D>(Screen::width(), Screen::height());
        // Opaque black; the cast comes first so that the product is computed in size_t.
        std::vector<Color32> pixels(static_cast<size_t>(Screen::width()) * Screen::height(), Color32{0, 0, 0, 255});
        black->SetPixels32(pixels);
        return black;
    }
    auto texture = std::make_shared<Texture2D>(Graphics::width(), Graphics::height());
    texture->SetPixels32(Graphics::ReadPixels());
    texture->Apply();
    return texture;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    if (!Graphics::active()) {
        Log::Error("[ScreenCapture] No GPU context: '" + path + "' is not written.");
        return false;
    }
    const auto pixels = Graphics::ReadPixels();
    return WritePng(path, Graphics::width(), Graphics::height(), pixels);
}

}  // namespace Engine
