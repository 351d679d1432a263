#pragma once
// DesktopApp: the game in a desktop window, on the real clock, until the window is closed.

#include "App/CommandLine.h"

namespace Orvanta::App {

// Returns the exit status: 0 after the window was closed, 2 when no window could be opened.
int RunDesktop(const CommandLineOptions& options);

}  // namespace Orvanta::App
