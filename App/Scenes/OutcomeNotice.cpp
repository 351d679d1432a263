/*
 * Builds one pill with a centred label on a canvas of its own and puts the component that holds
 * them on the canvas object. The label starts empty, and the caller gets that component as its one
 * handle.
 */
#include "App/Scenes/OutcomeNotice.h"

#include "App/Scenes/ScreenKit.h"
#include "Engine/Core/GameObject.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Orvanta::App {

using namespace ScreenKit;

OutcomeNoticeLine BuildOutcomeNotice() {
    Engine::GameObject& canvas = CreateCanvas("OutcomeNoticeCanvas", CanvasLayer::Notice);
    // Below the status bar and clear of the menu's gold counter.
    Engine::GameObject& pill = Rect(canvas, "OutcomeNotice", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300}, {1000, 150});
    auto& group = pill.AddComponent<Engine::CanvasGroup>();
    // Pill and label are separate graphics, so each must give up raycasts for presses to reach
    // what lies beneath.
    Sliced(pill, "UI/Panel", {0.02f, 0.03f, 0.05f, 0.92f}).SetRaycastTarget(false);
    Engine::Text& line = Label(Fill(pill, "OutcomeNoticeLabel", 28), "", 38, Engine::FontWeight::SemiBold, TextColor,
                               Engine::TextAnchor::MiddleCenter);
    line.SetRaycastTarget(false);

    auto& notice = canvas.AddComponent<UI::OutcomeNotice>();
    notice.label = &line;
    notice.group = &group;
    return {&notice};
}

}  // namespace Orvanta::App
