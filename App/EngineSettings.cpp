/*
 * Gives the engine the application's data folder name and User-Agent, plus each asset folder whose
 * macro the build defines; an undefined macro leaves that engine setting untouched.
 */
#include "App/EngineSettings.h"

#include "Engine/IO/Paths.h"
#include "Engine/Web/WebClient.h"

namespace Orvanta::App {

void ApplyEngineSettings() {
    Engine::Paths::SetDataFolderName("orvanta");
#ifdef ORVANTA_SOURCE_ASSETS_DIR
    Engine::Paths::SetAssetsFallback(ORVANTA_SOURCE_ASSETS_DIR);
#endif
#ifdef ORVANTA_BUILT_ASSETS_DIR
    Engine::Paths::SetBuiltAssetsPath(ORVANTA_BUILT_ASSETS_DIR);
#endif
    Engine::WebClient::SetUserAgent("Orvanta");
}

}  // namespace Orvanta::App
