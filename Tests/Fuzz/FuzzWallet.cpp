// Fuzzes wallet.json through the profile service's load: any bytes as the wallet, the service
// brought up in a scene as the game does, gold added (which saves), then a restart.
//
// Checked beyond "no crash": a wallet that is not loaded is moved aside whole, never lost; a
// loaded balance is never negative; the wallet written back is a small multiple of the input;
// what was loaded survives a save and a restart unchanged, the added gold included.

#include <climits>
#include <memory>
#include <string>

#include "Engine/Core/GameObject.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Scene.h"
#include "FuzzSupport.h"
#include "Scripts/Core/PlayerProfile.h"
#include "Scripts/Core/PlayerProfileService.h"

using Orvanta::Core::PlayerProfileService;
using Orvanta::Fuzz::DataFolder;

namespace {

constexpr int SceneIndex = 1;

// The service's state in the file form, to compare two loads.
std::string Snapshot(PlayerProfileService& service) {
    Orvanta::Core::PlayerProfile profile;
    profile.GoldBalance = service.Balance();
    profile.TotalGoldEarned = service.TotalGoldEarned();
    profile.LifetimeStats = service.LifetimeStats();
    profile.UnlockedSkillNodes = service.UnlockedSkillNodes();
    profile.DailyJobSeed = service.DailyJobSeed();
    profile.ActiveJobs = service.ActiveJobs();
    profile.EasyPaceMs = service.EasyPaceMs();
    profile.EasyPaceSampleCount = service.EasyPaceSampleCount();
    return profile.ToJson().dump();
}

// Brings the service up in a fresh scene; the runner's end takes it down again.
std::unique_ptr<Engine::HeadlessRunner> Boot() {
    auto runner = std::make_unique<Engine::HeadlessRunner>(1.0f / 64.0f);
    runner->LoadScene(SceneIndex);
    runner->Step();
    ORVANTA_FUZZ_CHECK(PlayerProfileService::Instance() != nullptr);
    return runner;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    Engine::SceneManager::RegisterScene(
        SceneIndex, "Wallet", [] { Engine::GameObject::Create("Profile").AddComponent<PlayerProfileService>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* name = PlayerProfileService::FileName;
    const std::string input(reinterpret_cast<const char*>(data), size);
    DataFolder::WriteInput(name, data, size);

    std::string loaded;
    int balance = 0;
    {
        auto runner = Boot();
        PlayerProfileService& service = *PlayerProfileService::Instance();
        if (DataFolder::Read(name) != input) ORVANTA_FUZZ_CHECK(DataFolder::KeptAside(name, input));
        const int before = service.Balance();
        ORVANTA_FUZZ_CHECK(before >= 0);
        service.AddGold(5);
        ORVANTA_FUZZ_CHECK(Orvanta::Fuzz::WrittenIsSmallMultipleOf(DataFolder::Read(name).size(), size));
        balance = service.Balance();
        ORVANTA_FUZZ_CHECK(balance == (before > INT_MAX - 5 ? INT_MAX : before + 5));
        loaded = Snapshot(service);
    }
    {
        auto runner = Boot();
        ORVANTA_FUZZ_CHECK(PlayerProfileService::Instance()->Balance() == balance);
        ORVANTA_FUZZ_CHECK(Snapshot(*PlayerProfileService::Instance()) == loaded);
    }
    return 0;
}
