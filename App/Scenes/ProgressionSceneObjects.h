#pragma once
// ProgressionSceneObjects: creates the four progression services of the Game scene — the
// player profile, the skill tree, the perks and the daily jobs — each on its own root object
// (they survive scene loads), with their editor fields set from the shipped data assets:
// "SkillTree/SkillTreeDefinition" and "DailyJobs/DailyJobTemplatePool".
//
// Called by a scene builder; the services' execution orders (-100 .. -70) put them ahead of
// every other component of the scene whatever the builder's order. On a second load of the
// scene the new copies find the live instances and remove themselves.

namespace Orvanta::App {

namespace ProgressionSceneObjects {

inline constexpr const char* SkillTreeDefinitionName = "SkillTree/SkillTreeDefinition";
inline constexpr const char* DailyJobTemplatePoolName = "DailyJobs/DailyJobTemplatePool";

void Create();

}  // namespace ProgressionSceneObjects

}  // namespace Orvanta::App
