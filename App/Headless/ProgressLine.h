#pragma once
// ProgressLine: the main job's one-line progress display on a terminal, redrawn in place.
//
// "Escape   [#######----] 64 %  heat [###---]  gold   630", its bars shrunk to the terminal's
// width and left out when even short bars would not fit; never wider than the width less one
// column (writing the last column wraps on some terminals). While the route is fetched the
// line holds only the phase.

#include <string>
#include <string_view>

namespace Orvanta::App {

std::string ProgressLine(std::string_view phase, float progress, float heat, int gold, int columns);

}  // namespace Orvanta::App
