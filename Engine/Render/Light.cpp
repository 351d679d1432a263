/*
 * Keeps the render registry's light list in step with which lights are enabled.
 */
#include "Engine/Render/Light.h"

#include "Engine/Render/RenderRegistry.h"

namespace Engine {

void Light::OnEnable() { RenderRegistry::Add(RenderRegistry::Get().lights, this); }
void Light::OnDisable() { RenderRegistry::Remove(RenderRegistry::Get().lights, this); }

}  // namespace Engine
