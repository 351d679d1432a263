#pragma once
// ActiveDailyJob: one of today's daily jobs as the missions tab shows it — the template and
// the live state. The state is shared with the profile, so it stays valid (and edits land in
// the profile) even if the day's list is re-synchronised while a card still holds it.

#include <memory>

#include "Scripts/Core/DailyJobTemplateSO.h"
#include "Scripts/Core/JobState.h"

namespace Orvanta::Core {

struct ActiveDailyJob {
    const DailyJobTemplateSO* Template = nullptr;
    std::shared_ptr<JobState> State;

    bool IsClaimable() const { return State && State->IsComplete && !State->IsClaimed; }
};

}  // namespace Orvanta::Core
