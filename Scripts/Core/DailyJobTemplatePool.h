#pragma once
// DailyJobTemplatePool: the templates the daily-job service is given — the permanent job and
// the random pool, whose order is part of the day's draw. Kept as a data asset
// ("DailyJobs/DailyJobTemplatePool") so that the scene and the data checks read one list.
//
// {"PermanentTemplate": "<asset name>", "RandomTemplates": ["<asset name>", ...]}; a name
// that does not load leaves an absent entry, with an error line.

#include <vector>

#include "Engine/IO/Json.h"
#include "Scripts/Core/DailyJobTemplateSO.h"

namespace Orvanta::Core {

struct DailyJobTemplatePool {
    const DailyJobTemplateSO* PermanentTemplate = nullptr;
    std::vector<const DailyJobTemplateSO*> RandomTemplates;

    static DailyJobTemplatePool FromJson(const Engine::OrderedJson& json);
};

}  // namespace Orvanta::Core
