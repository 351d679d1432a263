#pragma once
// MinimapOverlayController: the full-screen route overview of a run — the way to the vault in
// the approach, the way home in the escape — opened from the HUD and closed by any press.
//
// Opening asks the static-images service for a map picture of the current route segment with
// the vault and the player as pins, and fades the panel in once it is there; without an access
// token, or when the request fails, it draws a plain picture of the segment itself (dark square,
// coloured line, yellow vault dot, white player dot, north up). Once shown, a press closes the
// panel only after the fade-in has ended; leaving InRun (the vault event, a pause, the run's end)
// closes it too. While the picture is being fetched the transparent panel already catches every
// press, so such a press closes the panel and drops the request, and the request is bounded
// (RequestTimeoutSeconds), ending as a failure — the drawn fallback — rather than keeping the
// screen blocked.
//
// The access token travels in the request's URL (the service's own query key), so the URL is
// never logged: failures log the web client's error text, which never holds the URL.
//
// Textures: the component owns the picture it shows (the last download or the last drawing)
// and destroys it when another replaces it and when the component is destroyed.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Engine/Render/Color.h"
#include "Scripts/Core/GameState.h"
#include "Scripts/Core/GpsCoordinate.h"

namespace Engine {
class CanvasGroup;
class RawImage;
class Text;
class Texture2D;
class WebRequest;
}  // namespace Engine

namespace Orvanta::Core {
class RunSession;
}

namespace Orvanta::Map {

class MinimapOverlayController : public Engine::Component {
public:
    static constexpr const char* DefaultStaticImagesBaseUrl = "https://api.mapbox.com";  // scheme and host
    static constexpr double DefaultTimeoutSeconds = 20.0;
    static constexpr int MaxRoutePoints = 60;

    // The static-images service's base address for every overview (an application setting);
    // empty restores the default. A trailing "/" is dropped.
    static const std::string& StaticImagesBaseUrl();
    static void SetStaticImagesBaseUrl(std::string url);
    // The image request's time-out for every overview.
    static double RequestTimeoutSeconds();
    static void SetRequestTimeoutSeconds(double seconds);  // not positive: the default

    // Scene references.
    Engine::Ref<Engine::CanvasGroup> overviewPanel;   // the full-screen panel
    Engine::Ref<Engine::RawImage> routePreviewImage;  // fills the panel; an AspectRatioFitter on it fits it
    Engine::Ref<Engine::Text> phaseLabel;             // optional
    Engine::Ref<Engine::Text> tapHintLabel;           // optional

    // Settings.
    std::string mapboxAccessToken;  // empty: the secrets' token, taken at creation
    std::string mapboxStyleId = "mapbox/dark-v11";
    int maxImageSize = 1024;  // 256 … 1280: pixels on the longer side
    int autoPadding = 60;     // 10 … 100
    float strokeWidth = 4.0f;
    std::string heistHex = "3B99FF";
    std::string escapeHex = "FF6633";
    float fadeDuration = 0.2f;  // seconds of each fade, game time

    // The drawn fallback's settings.
    Engine::Color fallbackBg{0.1f, 0.12f, 0.16f, 1.0f};
    Engine::Color fallbackHeist{0.22f, 0.6f, 1.0f, 1.0f};
    Engine::Color fallbackEscape{1.0f, 0.4f, 0.2f, 1.0f};
    Engine::Color fallbackVault{1.0f, 0.85f, 0.1f, 1.0f};
    Engine::Color fallbackPlayer{1.0f, 1.0f, 1.0f, 1.0f};
    int fallbackLineThickness = 3;  // 1 … 8

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    void ToggleOverview();
    void OpenOverview();
    void CloseOverview();

    bool IsOpen() const { return _isOpen; }
    // Open and faded in: the next press closes it.
    bool IsReadyToCloseByTap() const { return _readyToCloseByTap; }
    const std::shared_ptr<Engine::Texture2D>& OwnedTexture() const { return _ownedTexture; }

    // The route segment that matters now: waypoints 0 … vault in the approach, vault … last in
    // the escape (the vault index clamped to the route).
    static std::vector<Core::GpsCoordinate> GetCurrentSegment(const Core::RunSession& session);
    // The request's URL for the segment, or empty for a segment of fewer than two points.
    std::string BuildStaticUrl(const Core::RunSession& session, const std::vector<Core::GpsCoordinate>& segment) const;
    // Draws the segment into the owned texture and shows it (nothing for fewer than two points).
    void DrawFallbackRoute(const Core::RunSession& session, const std::vector<Core::GpsCoordinate>& segment);

    // The request's pieces.
    struct ImageSize {
        int width = 0;
        int height = 0;
    };
    static ImageSize RequestImageSize(int screenWidth, int screenHeight, int maxImageSize);
    static std::vector<Core::GpsCoordinate> Downsample(const std::vector<Core::GpsCoordinate>& points,
                                                       int maxPoints = MaxRoutePoints);
    static std::string EncodePolyline(const std::vector<Core::GpsCoordinate>& points);
    static std::string BuildPathOverlay(const std::vector<Core::GpsCoordinate>& points, std::string_view colour,
                                        float width);

private:
    Engine::Routine OpenRoutine(std::shared_ptr<Core::RunSession> session);
    Engine::Routine CloseRoutine();
    Engine::Routine Fade(float from, float to);
    // Shows a downloaded picture; false (with the warning) when the request failed or its
    // answer is not an image.
    // False, with the warning, when the answer failed or is not a PNG or JPEG of at most the size
    // asked for (checked in its header, before any pixel is decoded).
    bool ShowDownloadedImage(const Engine::WebRequest& request, ImageSize asked);
    void RunPanelSequence(Engine::Routine sequence);
    void HidePanel();
    void ReplaceOwnedTexture(std::shared_ptr<Engine::Texture2D> texture);
    void OnStateChanged(Core::GameState state);

    bool _isOpen = false;
    bool _readyToCloseByTap = false;
    bool _imagePending = false;  // the open sequence waits for the picture's request
    Engine::RoutineHandle _panelSequence;
    std::shared_ptr<Engine::Texture2D> _ownedTexture;
    Engine::Subscription _stateChanged;
};

}  // namespace Orvanta::Map
