#pragma once
// The outcome line's canvas: one line near the top of every screen, on the canvas layer `Notice`
// (above the menu, the run screens and the desktop hint, below the disclaimer and the developer
// overlay). It takes no touches.

#include "Scripts/UI/OutcomeNotice.h"

namespace Orvanta::App {

struct OutcomeNoticeLine {
    UI::OutcomeNotice* notice = nullptr;
};

OutcomeNoticeLine BuildOutcomeNotice();

}  // namespace Orvanta::App
