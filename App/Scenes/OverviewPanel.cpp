/*
 * Builds the overview from back to front: the backdrop, the map picture, then the badge and the
 * hint over it. All of them hang under one panel, whose canvas group lets the controller treat
 * them as a whole. The controller sits on a root object of its own and is wired last, once the
 * parts exist.
 */
#include "App/Scenes/OverviewPanel.h"

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/AspectRatioFitter.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RawImage.h"
#include "Engine/UI/Text.h"
#include "Scripts/Map/MinimapOverlayController.h"

namespace Orvanta::App {

using namespace ScreenKit;

OverviewPanel BuildOverviewPanel() {
    Engine::GameObject& canvas = CreateCanvas("RouteOverviewCanvas", CanvasLayer::Overview);

    // The panel's dark backdrop catches every press on the screen while the panel is up.
    Engine::GameObject& panel = Fill(canvas, "RouteOverviewPanel");
    // Alpha 1 keeps the run screens from showing in the bands that the fitted picture leaves free.
    panel.AddComponent<Engine::Image>().SetColor({0.016f, 0.02f, 0.03f, 1.0f});
    auto& group = panel.AddComponent<Engine::CanvasGroup>();

    Engine::GameObject& preview = Fill(panel, "RoutePreview");
    auto& image = preview.AddComponent<Engine::RawImage>();
    // The picture lies over the backdrop, so with raycasts on it would take the press meant to
    // close the panel.
    image.SetRaycastTarget(false);
    auto& fitter = preview.AddComponent<Engine::AspectRatioFitter>();
    // The whole picture stays visible: in a panel of 1080 by 2400, ratio 1 gives 1080 by 1080,
    // with 660 free above and below.
    fitter.SetAspectMode(Engine::AspectRatioFitter::AspectMode::FitInParent);
    fitter.SetAspectRatio(1.0f);  // the drawn picture is square; a download sets its own ratio

    Engine::GameObject& top = Rect(panel, "PhaseBadge", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {560, 112});
    Sliced(top, "UI/Panel", FieldColor).SetRaycastTarget(false);
    auto& phase = Label(Fill(top, "PhaseLabel"), "APPROACH", 44, Engine::FontWeight::Heavy, HeistBlue,
                        Engine::TextAnchor::MiddleCenter);
    phase.SetCharacterSpacing(4.0f);

    Engine::GameObject& bottom = Rect(panel, "TapHint", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 120}, {640, 96});
    Sliced(bottom, "UI/Panel", FieldColor).SetRaycastTarget(false);
    auto& hint = Label(Fill(bottom, "TapHintLabel"), "Tap anywhere to close", 34, Engine::FontWeight::Medium,
                       SecondaryTextColor, Engine::TextAnchor::MiddleCenter);

    auto& controller =
        Engine::GameObject::Create("MinimapOverlayController").AddComponent<Map::MinimapOverlayController>();
    controller.overviewPanel = &group;
    controller.routePreviewImage = &image;
    controller.phaseLabel = &phase;
    controller.tapHintLabel = &hint;
    return {&controller};
}

}  // namespace Orvanta::App
