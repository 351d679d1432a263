#pragma once
// The UI sample: one canvas with every kind of UI element the screens are built from, drawn on
// the headless GPU context into <folder>/ui-sample.png (orvanta --headless --screenshots DIR
// --ui-sample). It is the reference picture of docs/ui.md.

#include <string>

namespace Orvanta::App {

// Builds the sample, draws it and writes the picture; false (with the reason logged) on failure.
// The renderer must be running.
bool WriteUiSample(const std::string& folder, float dt);

}  // namespace Orvanta::App
