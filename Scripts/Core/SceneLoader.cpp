#include "Scripts/Core/SceneLoader.h"

#include "Engine/GameObject.h"  // Scene.h needs the complete GameObject
#include "Engine/Scene.h"

namespace Orvanta::Core {

void SceneLoader::Load(Scene scene) { Engine::SceneManager::LoadScene(static_cast<int>(scene)); }

}  // namespace Orvanta::Core
