#pragma once
// JobState: one daily job's progress, persisted in the profile. It moves from progress 0 to 1,
// then becomes complete (claimable), then claimed.

#include <string>

namespace Orvanta::Core {

struct JobState {
    std::string TemplateId;
    float Progress = 0.0f;  // 0 to 1
    bool IsComplete = false;
    bool IsClaimed = false;
};

}  // namespace Orvanta::Core
