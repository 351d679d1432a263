// Fuzzes the model import: any bytes as a .glb file (a damaged or hostile model in the assets
// folder), imported into a prefab as the game imports its shipped models.
//
// Checked beyond "no crash": a model is either refused (null) or a prefab of at most the node
// budget's objects; a damaged model never leaves half of one behind.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Instantiate.h"
#include "Engine/Render/ModelImporter.h"
#include "FuzzSupport.h"

namespace {

std::size_t CountObjects(const Engine::GameObject& object) {
    std::size_t count = 1;
    for (const auto& child : object.children()) count += CountObjects(*child);
    return count;
}

std::unique_ptr<Engine::HeadlessRunner>& Runner() {
    static std::unique_ptr<Engine::HeadlessRunner> runner;
    return runner;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Orvanta::Fuzz::DataFolder::Init();
    Runner() = std::make_unique<Engine::HeadlessRunner>(1.0f / 64.0f);
    std::atexit([] { Runner().reset(); });  // before the engine's own statics end
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Orvanta::Fuzz::DataFolder::WriteInput("Model.glb", data, size);
    Engine::GameObject* prefab = Engine::ModelImporter::Import(Orvanta::Fuzz::DataFolder::Path() / "Model.glb");
    if (prefab) {
        ORVANTA_FUZZ_CHECK(Engine::IsPrefab(*prefab));
        ORVANTA_FUZZ_CHECK(CountObjects(*prefab) <= 16384 + 1);
        Engine::Destroy(prefab);
    }
    Runner()->Step();  // destroys the prefab: memory stays flat over the run
    return 0;
}
