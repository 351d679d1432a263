/*
 * Builds the daily-job template pool from its JSON by resolving asset names through the resource
 * loader, logging an error for names that fail.
 */
#include "Scripts/Core/DailyJobTemplatePool.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Resources.h"

namespace Orvanta::Core {

namespace {

const DailyJobTemplateSO* LoadTemplate(const Engine::OrderedJson& name) {
    if (!name.is_string()) {
        Engine::Log::Error("[DailyJobTemplatePool] A template entry is not an asset name; left empty.");
        return nullptr;
    }
    const auto* job = Engine::Resources::Load<DailyJobTemplateSO>(name.get<std::string>());
    if (!job) {
        Engine::Log::Error("[DailyJobTemplatePool] Template asset '" + name.get<std::string>() +
                           "' could not be loaded; left empty.");
    }
    return job;
}

}  // namespace

DailyJobTemplatePool DailyJobTemplatePool::FromJson(const Engine::OrderedJson& json) {
    DailyJobTemplatePool pool;
    if (const auto* permanent = Engine::Json::Member(json, "PermanentTemplate"))
        pool.PermanentTemplate = LoadTemplate(*permanent);
    // Failed entries are pushed too, so length and order follow the asset: for A, B, C with B
    // unloadable the list is A, null, C, and readers must check for null.
    for (const auto& entry : Engine::Json::GetArray(json, "RandomTemplates"))
        pool.RandomTemplates.push_back(LoadTemplate(entry));
    return pool;
}

}  // namespace Orvanta::Core
