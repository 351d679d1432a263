#pragma once
// ScreenshotRecorder: writes the frame as a PNG file at named moments of a headless run.
//
// The moments are asked for by the driver and the picture moments as a player meets the
// screens; files are numbered in the order taken ("01-disclaimer.png", "02-main-menu.png", ...).
// Three moments are its own: "vault-cracked" while the vault's stamp is held over the counted
// gold, "results" once the result screen's intro has settled, and "heat-warning" the first time
// in an escape the heat meter has stayed in its warning zone for half a second.
//
// Each picture is taken at the end of its frame, after rendering; a line on standard error names
// each file. The frame after it is drawn too and compared: a screen still sliding or fading
// changes in it, and a warning names the picture that had not settled. A caller that touches the
// screen next awaits the capture, so that nothing it does falls into either frame.

#include <filesystem>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/UI/HeatMeterController.h"

namespace Engine {
class Texture2D;
}

namespace Orvanta::App {

// The share (0..1) of pixels whose colour differs between two pictures by more than `levels` in
// any channel; 1 when their sizes differ.
float ChangedShare(const Engine::Texture2D& a, const Engine::Texture2D& b, int levels);

class ScreenshotRecorder : public Engine::Component {
public:
    // A picture counts as settled when at most this share of its pixels changes by more than
    // SettledLevels in the next frame: a counter's digits or a blinking light may, a sliding
    // panel or a fade does not. A screen that never stands still says how much of it moves.
    static constexpr int SettledLevels = 8;
    static constexpr float SettledShare = 0.01f;

    std::filesystem::path folder;

    void Update() override;
    void OnDestroy() override;
    // Takes a picture named `moment` at the end of this frame; awaited, resumes once the picture
    // and its check frame are taken.
    Engine::WaitUntil Capture(const std::string& moment, float settledShare = SettledShare);
    bool IsTaking() const { return _taking > 0; }
    int written() const { return _written; }
    int unsettled() const { return _unsettled; }

private:
    Engine::Routine CaptureAtEndOfFrame(std::string fileName, float settledShare);
    Engine::Routine CaptureAfter(std::string moment, float realSeconds);
    void OnStateChanged(Core::GameState state);
    void CaptureHeatWarning();

    Engine::Ref<Core::GameManager> _hub;  // the hub subscribed to, to notice a new one
    Engine::Subscription _hubStateChanged;
    Engine::Ref<UI::HeatMeterController> _heatMeter;
    bool _heatWarningTaken = false;  // this run's
    float _inWarningSeconds = 0.0f;  // how long the meter has stayed in its warning zone
    int _taken = 0;
    int _taking = 0;  // pictures asked for whose check frame is not taken yet
    int _written = 0;
    int _unsettled = 0;
};

}  // namespace Orvanta::App
