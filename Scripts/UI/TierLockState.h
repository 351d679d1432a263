#pragma once
// TierLockState: whether a tier card of the main menu can be picked.

namespace Orvanta::UI {

enum class TierLockState { Unlocked = 0, Locked = 1 };

}  // namespace Orvanta::UI
