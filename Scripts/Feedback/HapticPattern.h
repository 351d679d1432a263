#pragma once
// HapticPattern: the game's seven vibration patterns (timings in HapticService).

namespace Orvanta::Feedback {

enum class HapticPattern { Light = 0, Medium = 1, Heavy = 2, Success = 3, Warning = 4, Alert = 5, Bust = 6 };

const char* ToString(HapticPattern pattern);

}  // namespace Orvanta::Feedback
