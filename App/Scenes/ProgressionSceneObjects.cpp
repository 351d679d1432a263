/*
 * Loads the two data assets first, then creates the services and hands the assets' contents over.
 * A missing asset is logged but doesn't stop the build: all four services are still created.
 */
#include "App/Scenes/ProgressionSceneObjects.h"

#include <string>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"
#include "Scripts/Core/DailyJobService.h"
#include "Scripts/Core/DailyJobTemplatePool.h"
#include "Scripts/Core/PerkService.h"
#include "Scripts/Core/PlayerProfileService.h"
#include "Scripts/Core/SkillTreeDefinition.h"
#include "Scripts/Core/SkillTreeService.h"

namespace Orvanta::App {

void ProgressionSceneObjects::Create() {
    using namespace Orvanta::Core;
    const auto* definition = Engine::Resources::Load<SkillTreeDefinition>(SkillTreeDefinitionName);
    if (!definition) {
        Engine::Log::Error(std::string("[ProgressionSceneObjects] Data asset '") + SkillTreeDefinitionName +
                           "' not found.");
    }
    const auto* pool = Engine::Resources::Load<DailyJobTemplatePool>(DailyJobTemplatePoolName);
    if (!pool) {
        Engine::Log::Error(std::string("[ProgressionSceneObjects] Data asset '") + DailyJobTemplatePoolName +
                           "' not found.");
    }

    Engine::GameObject::Create("PlayerProfileService").AddComponent<PlayerProfileService>();
    Engine::GameObject::Create("SkillTreeService").AddComponent<SkillTreeService>().SetDefinition(definition);
    // The perks get the same definition object as the skill tree, so both services work from one
    // set of nodes. It is null for both when the load above failed.
    Engine::GameObject::Create("PerkService").AddComponent<PerkService>()._definition = definition;
    auto& jobs = Engine::GameObject::Create("DailyJobService").AddComponent<DailyJobService>();
    // Without the pool there is nothing to read the templates from, so the job service keeps the
    // field values it was constructed with.
    if (pool) {
        jobs._permanentTemplate = pool->PermanentTemplate;
        jobs._randomTemplates = pool->RandomTemplates;
    }
}

}  // namespace Orvanta::App
