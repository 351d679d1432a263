#pragma once
// ScreenshotRecorder: writes the frame as a PNG file at named moments of a headless run.
//
// Moments: "boot" on the first frame the hub is up after boot, then one per game state the
// hub enters, named after the state, and those the driver asks for ("SkillTree" and
// "SkillNodeSheet" when it visits the skill tree). Files are numbered in order ("01-boot.png",
// "02-GeneratingRoute.png", ...) so that a state entered twice keeps both pictures. Each picture
// is taken at the end of its frame, after rendering; a line on standard error names each file.
// Within a run: "vault-gold-count" while the vault's stamp shows and its gold counts up, "heat-warning"
// the first time in an escape the heat meter shows the warning zone, and "results" once the result
// screen's intro has settled.

#include <filesystem>
#include <string>

#include "Engine/Core/Component.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Subscription.h"
#include "Scripts/Core/GameManager.h"
#include "Scripts/UI/HeatMeterController.h"

namespace Orvanta::App {

class ScreenshotRecorder : public Engine::Component {
public:
    std::filesystem::path folder;

    void Update() override;
    void OnDestroy() override;
    // Takes a picture named `moment` at the end of this frame.
    void Capture(const std::string& moment);
    int written() const { return _written; }

private:
    Engine::Routine CaptureAtEndOfFrame(std::string fileName);
    Engine::Routine CaptureAfter(std::string moment, float realSeconds);
    void OnStateChanged(Core::GameState state);
    void CaptureHeatWarning();

    Engine::Ref<Core::GameManager> _hub;  // the hub subscribed to, to notice a new one
    Engine::Subscription _hubStateChanged;
    Engine::Ref<UI::HeatMeterController> _heatMeter;
    bool _heatWarningTaken = false;  // this run's
    int _taken = 0;
    int _written = 0;
};

}  // namespace Orvanta::App
