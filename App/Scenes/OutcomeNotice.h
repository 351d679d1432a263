#pragma once
// The outcome line's canvas: one line near the top of every screen, above the menu, the run
// screens and the desktop hint, below the disclaimer and the developer overlay.

#include "Scripts/UI/OutcomeNotice.h"

namespace Orvanta::App {

inline constexpr int OutcomeNoticeSortingOrder = 95;

UI::OutcomeNotice& BuildOutcomeNotice();

}  // namespace Orvanta::App
