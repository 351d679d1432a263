#include "Scripts/Core/SceneLoader.h"

#include "Engine/Core/GameObject.h"  // Scene.h needs the complete GameObject
#include "Engine/Core/Scene.h"

namespace Orvanta::Core {

void SceneLoader::Load(Scene scene) { Engine::SceneManager::LoadScene(static_cast<int>(scene)); }

}  // namespace Orvanta::Core
