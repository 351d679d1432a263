/*
 * Shows the current stretch of a run's route as a still picture on a panel that fades in and out.
 * Opening starts a routine that asks the static images service for a picture; without an access
 * token, or when the answer fails, it draws the route into a texture itself, then fades the panel
 * in. Closing bumps the open routine out and fades back, since both run through one routine slot.
 * The flags for open, picture pending and ready to close by tap tie the routines to the per-frame
 * press check. Whichever picture is shown, one owned texture holds it and is destroyed when
 * replaced.
 */
#include "Scripts/Map/MinimapOverlayController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Mathf.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Platform/Screen.h"
#include "Engine/Render/ImageBytes.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/Text/Format.h"
#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Engine/Web/PercentEncoding.h"
#include "Engine/Web/WebRequest.h"
#include "Scripts/Core/AppSecrets.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/Core/RunSession.h"
#include "Scripts/Location/GpsLocationService.h"
#include "Scripts/Map/MapPlacement.h"

namespace Orvanta::Map {

namespace {

// Made on first use and handed out by reference, so the getter and the setter share one value for
// all controllers, and the setter may run before a controller exists.
std::string& BaseUrlSetting() {
    static std::string url = MinimapOverlayController::DefaultStaticImagesBaseUrl;
    return url;
}

// Longitude comes first, the order the service's pins take, while the encoded polyline puts
// latitude first. Longitude 13.4 and latitude 52.5 give 13.400000,52.500000.
std::string Coordinate(double longitude, double latitude) {
    return Engine::FormatInvariant("{0:F6},{1:F6}", longitude, latitude);
}

// Clamped to 0 … 1, times 255, rounded half to even.
Engine::Color32 ToEightBit(const Engine::Color& c) {
    // Colour parts above 1 end at 255 instead of wrapping round in the byte; 0.5 gives 127.5,
    // which goes to the even 128.
    const auto q = [](float v) {
        return static_cast<std::uint8_t>(Engine::Mathf::RoundToInt(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

struct Pixel {
    int x = 0;
    int y = 0;
};

struct Bounds {
    double minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
};

// About 11 metres of latitude.
constexpr double MinSpanDegrees = 0.0001;

// Needs at least one point, as the first one seeds the bounds; DrawFallbackRoute has turned away
// shorter segments before calling.
Bounds ComputeBounds(const std::vector<Core::GpsCoordinate>& points) {
    Bounds b{points[0].Latitude, points[0].Latitude, points[0].Longitude, points[0].Longitude};
    for (const Core::GpsCoordinate& p : points) {
        b.minLat = std::min(b.minLat, p.Latitude);
        b.maxLat = std::max(b.maxLat, p.Latitude);
        b.minLon = std::min(b.minLon, p.Longitude);
        b.maxLon = std::max(b.maxLon, p.Longitude);
    }
    // The span must not stay zero, because ToPixel and FitDrawingArea divide by what comes out of
    // it. A route running exactly along latitude 10 is first widened to 9.99995 … 10.00005, then
    // the margin makes it 9.99994 … 10.00006.
    const auto widen = [](double& least, double& greatest) {
        if (greatest - least < MinSpanDegrees) {
            const double middle = (least + greatest) / 2.0;
            least = middle - MinSpanDegrees / 2.0;
            greatest = middle + MinSpanDegrees / 2.0;
        }
        // A margin of a tenth of the span on each side keeps the route off the picture's edge.
        const double margin = (greatest - least) * 0.1;
        least -= margin;
        greatest += margin;
    };
    widen(b.minLat, b.maxLat);
    widen(b.minLon, b.maxLon);
    return b;
}

// The picture's drawing area, the bounds fitted into a square of `size` with their true proportions.
struct DrawingArea {
    Bounds bounds;
    int size = 0;
    int drawW = 0, drawH = 0, offX = 0, offY = 0;

    // Maps a position linearly into the drawing area: west is column offX, south is row offY, and
    // rows grow northwards.
    Pixel ToPixel(double latitude, double longitude) const {
        const double fx = (longitude - bounds.minLon) / (bounds.maxLon - bounds.minLon);
        const double fy = (latitude - bounds.minLat) / (bounds.maxLat - bounds.minLat);
        // The factor is drawW - 1 so that the eastern bound falls on the last column, not one past
        // it: with a width of 512, a fraction of 1 gives column 511.
        const int x = offX + Engine::Mathf::RoundToInt(static_cast<float>(fx) * static_cast<float>(drawW - 1));
        const int y = offY + Engine::Mathf::RoundToInt(static_cast<float>(fy) * static_cast<float>(drawH - 1));
        // The bounds cover the drawn segment alone, so the player may stand outside them; such a
        // point is pinned to the picture's edge.
        return {std::clamp(x, 0, size - 1), std::clamp(y, 0, size - 1)};
    }
};

// Compares the sides in metres, not degrees, because a degree of longitude shrinks away from the
// equator. Bounds 2000 m wide and 1000 m high in a 512 square give a ratio of 2, an area of 512 ×
// 256 and an offY of 128.
DrawingArea FitDrawingArea(const Bounds& b, int size) {
    DrawingArea area{b, size};
    const double h = HaversineMeters(b.minLat, b.minLon, b.maxLat, b.minLon);
    const double w = HaversineMeters(b.minLat, b.minLon, b.minLat, b.maxLon);  // along the southern edge
    const float ratio = w > 0.0 ? static_cast<float>(w / h) : 1.0f;
    if (ratio >= 1.0f) {
        area.drawW = size;
        // At least one pixel, however thin the route: ToPixel then multiplies by zero and puts
        // each point on the same row.
        area.drawH = std::max(1, Engine::Mathf::RoundToInt(static_cast<float>(size) / ratio));
    } else {
        area.drawW = std::max(1, Engine::Mathf::RoundToInt(ratio * static_cast<float>(size)));
        area.drawH = size;
    }
    // Centres the area; when the space left is odd, the spare pixel goes to the far side.
    area.offX = (size - area.drawW) / 2;
    area.offY = (size - area.drawH) / 2;
    return area;
}

// A square picture in memory, stored row by row, which DrawFallbackRoute fills completely before
// copying it to the texture in one go.
class PixelCanvas {
public:
    PixelCanvas(int size, Engine::Color32 background)
        : _size(size), _pixels(static_cast<size_t>(size) * static_cast<size_t>(size), background) {}

    void Paint(int x, int y, Engine::Color32 c) {
        // Brushes and circles near an edge reach over it; what lies outside is dropped here, so
        // the drawing methods need no clipping of their own.
        if (x < 0 || y < 0 || x >= _size || y >= _size) return;
        _pixels[static_cast<size_t>(y) * static_cast<size_t>(_size) + static_cast<size_t>(x)] = c;
    }

    // Bresenham's line, both ends included, with a square brush of side 2 × ⌊t / 2⌋ + 1 at each pixel.
    void DrawLine(Pixel from, Pixel to, Engine::Color32 c, int thickness) {
        // Rounding down makes the brush symmetric, so thicknesses 4 and 5 both paint 5 × 5 pixels.
        const int half = thickness / 2;
        const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
        const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
        // dy is kept negative, so one error term serves all eight directions. From (0,0) to (3,1)
        // it starts at 2, and the line visits (0,0), (1,0), (2,1) and (3,1).
        int error = dx + dy;
        Pixel p = from;
        while (true) {
            for (int by = -half; by <= half; ++by)
                for (int bx = -half; bx <= half; ++bx) Paint(p.x + bx, p.y + by, c);
            // Tested after painting, so the end pixel is drawn too and a line whose ends coincide
            // still leaves one brush mark.
            if (p.x == to.x && p.y == to.y) break;
            // Taken once, before either step: both tests must see the same error, and when both
            // pass the line moves diagonally.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                p.x += sx;
            }
            if (twice <= dx) {
                error += dx;
                p.y += sy;
            }
        }
    }

    // Compares squared distances, so no root is needed. The disc is 2 × radius + 1 pixels across:
    // 13 for the vault's radius of 6.
    void DrawCircle(Pixel centre, int radius, Engine::Color32 c) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dy * dy <= radius * radius) Paint(centre.x + dx, centre.y + dy, c);
    }

    const std::vector<Engine::Color32>& Pixels() const { return _pixels; }

private:
    int _size;
    std::vector<Engine::Color32> _pixels;
};

// Guards the callers' indexing into the route. Index 0, the route's start, counts as no vault, and
// so does a negative or too large one.
bool HasVaultWaypoint(const Core::RunSession& session) {
    return session.VaultWaypointIndex > 0 &&
           session.VaultWaypointIndex < static_cast<int>(session.RouteWaypoints.size());
}

// Null both when there is no service and when it is not ready; the callers then leave the player's
// mark out.
const Location::GpsLocationService* ReadyGps() {
    const Location::GpsLocationService* gps = Location::GpsLocationService::Instance();
    return gps && gps->IsReady() ? gps : nullptr;
}

double& TimeoutSetting() {
    static double seconds = MinimapOverlayController::DefaultTimeoutSeconds;
    return seconds;
}

}  // namespace

const std::string& MinimapOverlayController::StaticImagesBaseUrl() { return BaseUrlSetting(); }

// Trailing slashes go because BuildStaticUrl adds its own before the path. An empty text, or one
// of slashes alone, brings the default back.
void MinimapOverlayController::SetStaticImagesBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    BaseUrlSetting() = url.empty() ? std::string(DefaultStaticImagesBaseUrl) : std::move(url);
}

double MinimapOverlayController::RequestTimeoutSeconds() { return TimeoutSetting(); }

void MinimapOverlayController::SetRequestTimeoutSeconds(double seconds) {
    // Zero, a negative number and NaN all fail the comparison and restore the default. OpenRoutine
    // reads the value when it makes a request, so a change counts from the next opening on.
    TimeoutSetting() = seconds > 0.0 ? seconds : DefaultTimeoutSeconds;
}

void MinimapOverlayController::Awake() {
    // A token set on the component wins over the one in the secrets. If both are empty,
    // OpenRoutine skips the download and goes straight to the drawn route.
    if (mapboxAccessToken.empty()) {
        const Core::AppSecrets* secrets = Core::AppSecrets::TryInstance();
        mapboxAccessToken = secrets ? secrets->mapboxAccessToken : std::string();
    }
    // From here on the object stays active, and the panel is hidden through its canvas group
    // alone.
    if (overviewPanel) overviewPanel->gameObject().SetActive(true);
    HidePanel();
}

void MinimapOverlayController::OnEnable() {
    if (Core::GameManager* hub = Core::GameManager::Instance())
        _stateChanged = hub->OnStateChanged.Subscribe(this, &MinimapOverlayController::OnStateChanged);
}

void MinimapOverlayController::OnDisable() { _stateChanged.Reset(); }

// Destroys the owned texture explicitly; dropping the pointer alone would not call its Destroy.
void MinimapOverlayController::OnDestroy() { ReplaceOwnedTexture(nullptr); }

void MinimapOverlayController::Update() {
    if (!_isOpen || !Engine::Input::PrimaryPressedThisFrame()) return;
    // While the picture is on its way the panel is still invisible but catches every press; a
    // press then means the player wants the screen back.
    if (_readyToCloseByTap || _imagePending) CloseOverview();
}

void MinimapOverlayController::OnStateChanged(Core::GameState state) {
    // Any state but InRun closes the panel, the vault event included; CloseOverview does nothing
    // if it is already closed.
    if (state != Core::GameState::InRun) CloseOverview();
}

void MinimapOverlayController::ToggleOverview() {
    if (_isOpen)
        CloseOverview();
    else
        OpenOverview();
}

void MinimapOverlayController::OpenOverview() {
    if (_isOpen) return;
    Core::GameManager* hub = Core::GameManager::Instance();
    // A route needs two points to make a line; with fewer the panel stays closed.
    if (!hub || !hub->CurrentSession() || hub->CurrentSession()->RouteWaypoints.size() < 2) return;
    // Set before the routine starts, so a second toggle during the download or the fade closes
    // instead of opening again.
    _isOpen = true;
    RunPanelSequence(OpenRoutine(hub->CurrentSession()));
}

void MinimapOverlayController::CloseOverview() {
    if (!_isOpen) return;
    // Cleared at once and not at the end of the fade, so a toggle while the panel fades out opens
    // it again.
    _isOpen = false;
    _imagePending = false;  // stopping the open sequence drops its request
    RunPanelSequence(CloseRoutine());
}

void MinimapOverlayController::RunPanelSequence(Engine::Routine sequence) {
    // NOTE: one panel sequence at a time — an open interrupted by a close (or the other way
    // round) stops where it is, and the new one fades from its own starting alpha.
    StopRoutine(_panelSequence);
    _panelSequence = StartRoutine(std::move(sequence));
}

// Alpha alone would leave an invisible panel swallowing touches, so raycasts and interaction are
// switched off with it.
void MinimapOverlayController::HidePanel() {
    if (!overviewPanel) return;
    overviewPanel->SetAlpha(0.0f);
    overviewPanel->SetBlocksRaycasts(false);
    overviewPanel->SetInteractable(false);
}

// Takes the session by shared pointer and by value: the routine's own copy keeps the run alive
// across its waits, even if the game manager moves on to another.
Engine::Routine MinimapOverlayController::OpenRoutine(std::shared_ptr<Core::RunSession> session) {
    if (overviewPanel) {
        overviewPanel->SetAlpha(0.0f);
        overviewPanel->SetBlocksRaycasts(true);
        overviewPanel->SetInteractable(true);
    }
    const bool escape = session->CurrentPhase == Core::RunPhase::Escape;
    if (phaseLabel) {
        phaseLabel->SetText(escape ? "ESCAPE ROUTE" : "APPROACH");
        phaseLabel->SetColor(escape ? fallbackEscape : fallbackHeist);
    }
    if (tapHintLabel) tapHintLabel->SetText("Tap anywhere to close");

    // Copied before the wait, so a drawn fallback covers the same stretch that was asked for.
    const std::vector<Core::GpsCoordinate> segment = GetCurrentSegment(*session);
    bool shown = false;
    if (!mapboxAccessToken.empty()) {
        const std::string url = BuildStaticUrl(*session, segment);
        if (!url.empty()) {
            std::unique_ptr<Engine::WebRequest> request = Engine::WebRequest::Get(url);
            request->SetTimeout(RequestTimeoutSeconds());
            // True just while the request is awaited; it lets Update close the panel on a press
            // although nothing is visible yet.
            _imagePending = true;
            co_await request->Send();
            _imagePending = false;
            shown = ShowDownloadedImage(
                *request, RequestImageSize(Engine::Screen::width(), Engine::Screen::height(), maxImageSize));
        }  // the request is released here, whatever its outcome
    }
    if (!shown) DrawFallbackRoute(*session, segment);
    // The picture is prepared first, so that the panel does not fade in over a download still
    // running.
    co_await Fade(0.0f, 1.0f);
    // Set after the fade, so a press during the fade-in does not close the panel.
    _readyToCloseByTap = true;
}

Engine::Routine MinimapOverlayController::CloseRoutine() {
    _readyToCloseByTap = false;
    co_await Fade(1.0f, 0.0f);
    // Must follow the fade, which itself switches raycasts on and would otherwise leave them on.
    HidePanel();
}

// Blocks touches for its whole length in both directions; whoever fades out has to release them
// afterwards.
Engine::Routine MinimapOverlayController::Fade(float from, float to) {
    if (!overviewPanel) co_return;
    overviewPanel->SetBlocksRaycasts(true);
    overviewPanel->SetInteractable(true);
    overviewPanel->SetAlpha(from);
    float t = 0.0f;
    // With a duration of zero the loop is skipped, and with it the division; the line after the
    // loop still sets the end value. With 0.25 s and frames of 0.1 s, a fade-in shows 0.4, 0.8 and
    // then 1, the last step being clamped.
    while (t < fadeDuration) {
        t += Engine::Time::deltaTime();
        // Asked again on each pass, since the panel may have gone while the routine waited for the
        // next frame.
        if (overviewPanel) overviewPanel->SetAlpha(from + (to - from) * std::clamp(t / fadeDuration, 0.0f, 1.0f));
        co_await Engine::NextFrame();
    }
    if (overviewPanel) overviewPanel->SetAlpha(to);
}

// Returns false on any failure, before the owned texture or the preview is touched, and
// OpenRoutine then draws the route instead.
bool MinimapOverlayController::ShowDownloadedImage(const Engine::WebRequest& request, ImageSize asked) {
    const Engine::WebResult& result = request.Result();
    auto image = std::make_shared<Engine::Texture2D>(2, 2);
    if (result.success) {
        // The bytes are checked against the size asked for before they reach the decoder; a
        // refusal by either ends here.
        const auto checked = Engine::ImageBytes::Check(result.Bytes(), asked.width, asked.height);
        if (!checked || !image->LoadImage(result.Bytes(), asked.width, asked.height)) {
            Engine::Log::Warning("[MinimapOverlay] Static image failed: the answer is refused: " +
                                 (checked ? std::string("it does not decode") : checked.Error()));
            return false;
        }
    }
    if (!result.success) {
        Engine::Log::Warning("[MinimapOverlay] Static image failed: " + result.error);
        return false;
    }
    image->name = "RouteOverview";
    ReplaceOwnedTexture(image);
    if (routePreviewImage) {
        routePreviewImage->SetTexture(image);
        // The ratio comes from the decoded picture, so it is shown undistorted whatever the
        // screen's shape.
        if (auto* fitter = routePreviewImage->gameObject().GetComponent<Engine::AspectRatioFitter>())
            fitter->SetAspectRatio(static_cast<float>(image->width()) / static_cast<float>(image->height()));
    }
    return true;
}

void MinimapOverlayController::ReplaceOwnedTexture(std::shared_ptr<Engine::Texture2D> texture) {
    // The comparison keeps a call with the texture already owned from destroying it.
    if (_ownedTexture && _ownedTexture != texture) _ownedTexture->Destroy();
    _ownedTexture = std::move(texture);
}

// The vault point belongs to both stretches, so neither stops short of it. With 10 points and the
// vault at 4, the approach is points 0 … 4 and the escape 4 … 9.
std::vector<Core::GpsCoordinate> MinimapOverlayController::GetCurrentSegment(const Core::RunSession& session) {
    const auto& route = session.RouteWaypoints;
    if (route.empty()) return {};
    const int n = static_cast<int>(route.size());
    // Keeps the iterators below inside the route: a negative index counts as the start, one past
    // the end as the last point.
    const int vault = std::clamp(session.VaultWaypointIndex, 0, n - 1);
    if (session.CurrentPhase == Core::RunPhase::Escape) return {route.begin() + vault, route.end()};
    return {route.begin(), route.begin() + vault + 1};
}

// Gives the longer side the full maxImageSize and the other its share by the screen's shape. A
// 1080 × 2400 screen with a maximum of 1024 has an aspect of 0.45, so the width is 461, made even
// as 460, and the height 1024.
MinimapOverlayController::ImageSize MinimapOverlayController::RequestImageSize(int screenWidth, int screenHeight,
                                                                               int maxImageSize) {
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    const int longer = maxImageSize;
    ImageSize size;
    if (aspect >= 1.0f) {
        size.width = longer;
        size.height = std::clamp(Engine::Mathf::RoundToInt(static_cast<float>(longer) / aspect), 64, longer);
    } else {
        size.width = std::clamp(Engine::Mathf::RoundToInt(aspect * static_cast<float>(longer)), 64, longer);
        size.height = longer;
    }
    // The service wants even sizes.
    size.width &= ~1;
    size.height &= ~1;
    return size;
}

// Picks evenly spaced points by index, not by distance, and keeps both ends. Six points cut to
// four give a step of 1.67 and the indices 0, 2, 3 and 5.
std::vector<Core::GpsCoordinate> MinimapOverlayController::Downsample(const std::vector<Core::GpsCoordinate>& points,
                                                                      int maxPoints) {
    const int n = static_cast<int>(points.size());
    // A maximum of 1 would make the step's divisor zero, so limits below 2 return the points
    // uncut.
    if (n <= maxPoints || maxPoints < 2) return points;
    std::vector<Core::GpsCoordinate> out;
    out.reserve(static_cast<size_t>(maxPoints));
    const float step = static_cast<float>(n - 1) / static_cast<float>(maxPoints - 1);
    for (int i = 0; i < maxPoints; ++i) {
        const int index = std::clamp(Engine::Mathf::RoundToInt(static_cast<float>(i) * step), 0, n - 1);
        out.push_back(points[static_cast<size_t>(index)]);
    }
    // Pins the route's end, whatever the float step rounded to.
    out.back() = points.back();
    return out;
}

// The encoded polyline format with five decimals: each value is the difference from the point
// before, cut into groups of five bits, lowest first, with 0x20 marking that more follow.
std::string MinimapOverlayController::EncodePolyline(const std::vector<Core::GpsCoordinate>& points) {
    std::string out;
    const auto encodeValue = [&out](std::int64_t value) {
        // Moves the sign into the lowest bit so that small negative steps stay short: 1 becomes 2
        // and -1 becomes 1. Unsigned, so the right shifts below bring in zeros. A value of 100
        // becomes 200 and is written as gE.
        std::uint64_t v =
            value < 0 ? ~(static_cast<std::uint64_t>(value) << 1) : static_cast<std::uint64_t>(value) << 1;
        while (v >= 0x20) {
            out.push_back(static_cast<char>((0x20 | (v & 0x1F)) + 63));
            v >>= 5;
        }
        out.push_back(static_cast<char>(v + 63));
    };
    std::int64_t lastLat = 0, lastLon = 0;
    for (const Core::GpsCoordinate& p : points) {
        const auto lat = static_cast<std::int64_t>(Engine::Math::Round(p.Latitude * 100000.0));
        const auto lon = static_cast<std::int64_t>(Engine::Math::Round(p.Longitude * 100000.0));
        // Differences are taken between rounded values, so rounding errors do not add up along the
        // route.
        encodeValue(lat - lastLat);
        encodeValue(lon - lastLon);
        lastLat = lat;
        lastLon = lon;
    }
    return out;
}

std::string MinimapOverlayController::BuildPathOverlay(const std::vector<Core::GpsCoordinate>& points,
                                                       std::string_view colour, float width) {
    const int stroke = static_cast<int>(std::max(1.0f, width));  // truncated
    // The polyline must be percent-encoded: a zero difference is written as a question mark, which
    // would otherwise start the URL's query.
    return "path-" + std::to_string(stroke) + "+" + std::string(colour) + "-0.9(" +
           Engine::PercentEncode(EncodePolyline(points)) + ")";
}

std::string MinimapOverlayController::BuildStaticUrl(const Core::RunSession& session,
                                                     const std::vector<Core::GpsCoordinate>& segment) const {
    // An empty result tells OpenRoutine to send no request.
    if (segment.size() < 2) return {};
    const std::string& colour = session.CurrentPhase == Core::RunPhase::Escape ? escapeHex : heistHex;
    const ImageSize size = RequestImageSize(Engine::Screen::width(), Engine::Screen::height(), maxImageSize);

    // The point limit keeps the URL from growing with the length of the route.
    std::string overlays = BuildPathOverlay(Downsample(segment, MaxRoutePoints), colour, strokeWidth);
    if (HasVaultWaypoint(session)) {
        const Core::GpsCoordinate& vault = session.RouteWaypoints[static_cast<size_t>(session.VaultWaypointIndex)];
        overlays += ",pin-s-star+ffd700(" + Coordinate(vault.Longitude, vault.Latitude) + ")";
    }
    if (const Location::GpsLocationService* gps = ReadyGps())
        overlays += ",pin-s-circle+ffffff(" + Coordinate(gps->Longitude(), gps->Latitude()) + ")";

    // With auto the service fits the view to the overlays, so no centre or zoom is sent.
    return StaticImagesBaseUrl() + "/styles/v1/" + mapboxStyleId + "/static/" +
           Engine::FormatInvariant("{0}/auto/{1}x{2}", overlays, size.width, size.height) +
           "?access_token=" + mapboxAccessToken +
           Engine::FormatInvariant("&padding={0}&logo=false&attribution=false", autoPadding);
}

void MinimapOverlayController::DrawFallbackRoute(const Core::RunSession& session,
                                                 const std::vector<Core::GpsCoordinate>& segment) {
    if (segment.size() < 2) return;
    const int size = maxImageSize;
    // A texture of the right size is used again; a destroyed one, or a picture of another size, is
    // replaced.
    if (!_ownedTexture || _ownedTexture->destroyed() || _ownedTexture->width() != size ||
        _ownedTexture->height() != size) {
        auto texture = std::make_shared<Engine::Texture2D>(size, size, false);
        texture->filterMode = Engine::FilterMode::Bilinear;
        texture->name = "RouteOverviewFallback";
        ReplaceOwnedTexture(std::move(texture));
    }

    // Starts from a full background, so a texture used again keeps nothing of its last drawing.
    PixelCanvas canvas(size, ToEightBit(fallbackBg));
    const DrawingArea area = FitDrawingArea(ComputeBounds(segment), size);
    const Engine::Color32 line =
        ToEightBit(session.CurrentPhase == Core::RunPhase::Escape ? fallbackEscape : fallbackHeist);
    // Drawn in the order line, vault, player: later paint covers earlier, so the player's larger
    // disc stays visible where they meet.
    for (size_t i = 1; i < segment.size(); ++i)
        canvas.DrawLine(area.ToPixel(segment[i - 1].Latitude, segment[i - 1].Longitude),
                        area.ToPixel(segment[i].Latitude, segment[i].Longitude), line, fallbackLineThickness);
    if (HasVaultWaypoint(session)) {
        const Core::GpsCoordinate& vault = session.RouteWaypoints[static_cast<size_t>(session.VaultWaypointIndex)];
        canvas.DrawCircle(area.ToPixel(vault.Latitude, vault.Longitude), 6, ToEightBit(fallbackVault));
    }
    if (const Location::GpsLocationService* gps = ReadyGps())
        canvas.DrawCircle(area.ToPixel(gps->Latitude(), gps->Longitude()), 9, ToEightBit(fallbackPlayer));

    _ownedTexture->SetPixels32(canvas.Pixels());
    _ownedTexture->Apply();
    if (routePreviewImage) {
        // The drawing is square; a ratio left by an earlier download would stretch it.
        if (auto* fitter = routePreviewImage->gameObject().GetComponent<Engine::AspectRatioFitter>())
            fitter->SetAspectRatio(1.0f);
        routePreviewImage->SetTexture(_ownedTexture);
    }
}

}  // namespace Orvanta::Map
