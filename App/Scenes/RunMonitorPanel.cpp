/*
 * Switches the monitor on and off together with the panel, and turns the monitor's fields into
 * four lines of text.
 */
#include "App/Scenes/RunMonitorPanel.h"

#include "Engine/Text/Format.h"
#include "Engine/UI/Text.h"
#include "Scripts/Debug/RunDebugMonitor.h"

namespace Orvanta::App {

void RunMonitorPanel::OnEnable() {
    if (monitor) monitor->SetEnabled(true);
}

void RunMonitorPanel::OnDisable() {
    if (monitor) monitor->SetEnabled(false);
}

void RunMonitorPanel::LateUpdate() {
    const Debugging::RunDebugMonitor* m = monitor.Get();
    // With either reference unset the frame is skipped and the text stays as it was.
    if (!m || !text) return;
    // P0 scales the heat fraction to percent itself, while the rate is scaled here: 0.05 per
    // second reads +5.0 %/s.
    text->SetText(Engine::FormatInvariant(
        "{0:F1} m/s · {1:F1} km/h · {2}\n"
        "{3} · heat {4:P0} · {5:+0.0;−0.0;0.0} %/s · {6}{7}\n"
        "{8} · {9} · {10:F1} %\n"
        "{11:N0} of {12:N0} m · target {13:N0} m",
        m->playerSpeedMs, m->playerSpeedKmh, m->speedZone, m->policeActive ? "on" : "off", m->heatLevel,
        m->heatDeltaPerSec * 100.0f, m->heatZone, m->policeSurging ? " · surging" : "", m->gameState, m->runPhase,
        m->progressPercent, m->distanceCoveredM, m->routeLengthM, m->targetDistanceM));
}

}  // namespace Orvanta::App
