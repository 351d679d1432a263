#include "Scripts/Core/PlayerProfileService.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Scripts/Core/GoldMath.h"

namespace Orvanta::Core {

namespace {

constexpr const char* Tag = "[PlayerProfileService] ";

}  // namespace

std::filesystem::path PlayerProfileService::FilePath() { return Engine::Paths::persistentDataPath() / FileName; }

namespace {

// Whether something stands at the wallet's path (a dangling link counts as nothing); set when
// even that cannot be told.
bool SomethingAt(const std::filesystem::path& path, std::error_code& error) {
    const bool there = std::filesystem::exists(path, error);
    // An error counts as something being there, so a path that cannot be examined is not mistaken
    // for a missing wallet.
    return there || error;
}

}  // namespace

Engine::Status PlayerProfileService::CheckFileReadable() {
    const auto path = FilePath();
    std::error_code error;
    // No file is a success, since a first start has nothing to read.
    if (!SomethingAt(path, error)) return Engine::Status::Success();
    if (error) return Engine::Status::Failure("cannot read " + path.string() + ": " + error.message());
    // Existence alone does not prove access, so the whole file is read as the test and the bytes
    // are dropped.
    auto bytes = Engine::FileIO::ReadAllBytes(path);
    if (!bytes) return Engine::Status::Failure(bytes.Error());
    return Engine::Status::Success();
}

void PlayerProfileService::Awake() {
    if (!s_instance.ClaimOrRemove(*this, Engine::DuplicateRemoval::GameObject)) return;
    Engine::DontDestroyOnLoad(gameObject());
    Load();
}

void PlayerProfileService::OnDestroy() { s_instance.Release(this); }

void PlayerProfileService::Load() {
    _profile = PlayerProfile();
    _keepUnreadableFile = false;
    const auto path = FilePath();
    std::error_code missing;
    if (!SomethingAt(path, missing)) return;
    if (auto readable = CheckFileReadable(); !readable) {
        // Not a damaged file but one out of reach: moving it or saving over it could destroy
        // good progress that only needs its permissions or its disk put right.
        Engine::Log::Error(std::string(Tag) + "Failed to load wallet.json: " + readable.Error() +
                           ". It is kept as it is and nothing will be saved over it; starting with a new profile "
                           "in memory only.");
        _keepUnreadableFile = true;
        return;
    }

    auto fail = [&](const std::string& message) {
        Engine::Log::Warning(std::string(Tag) + "Failed to load wallet.json: " + message + ". Starting fresh.");
        // The unreadable file may still hold the player's progress; keep it out of the way of
        // the next save instead of letting that save overwrite it.
        auto moved = Engine::FileIO::MoveAside(path);
        if (moved) {
            Engine::Log::Warning(std::string(Tag) + "Kept the unreadable wallet as " +
                                 moved.Value().filename().string() + ".");
        } else {
            Engine::Log::Error(std::string(Tag) + "Could not move the unreadable wallet aside: " + moved.Error());
        }
        _profile = PlayerProfile();
    };

    auto bytes = Engine::FileIO::ReadAllBytes(path);
    if (!bytes) {
        fail(bytes.Error());
        return;
    }
    std::string text = std::move(bytes.Value());
    // A stray byte that is not UTF-8 (a bad edit, a damaged sector) costs that byte, not the
    // profile: it reads as U+FFFD, and a copy of the file as it was is kept aside. The original
    // stays in place until the repaired wallet replaces it, so a save that fails loses nothing.
    const size_t replaced = Engine::FileIO::DecodeText(text) ? 0 : Engine::FileIO::ReplaceInvalidUtf8(text);
    auto parsed = Engine::Json::Parse(text);
    if (!parsed) {
        fail(std::string(FileName) + ": " + parsed.Error());
        return;
    }
    const auto& root = parsed.Value();
    if (root.is_null()) return;  // a parse that yields nothing: a new profile
    if (!root.is_object()) {
        fail("the content is not a JSON object");
        return;
    }
    _profile = PlayerProfile::FromJson(root);
    if (replaced > 0)
        Engine::Log::Warning(std::string(Tag) + "wallet.json holds " + std::to_string(replaced) +
                             " byte(s) that are not UTF-8; read with U+FFFD in their place.");
    // DemoRun is never a cleared tier; an older build could have stored it.
    const bool demoTierStored = _profile.LifetimeStats.HighestTierCleared == static_cast<int>(MissionTier::DemoRun);
    if (demoTierStored) _profile.LifetimeStats.HighestTierCleared = -1;
    if (replaced == 0 && !demoTierStored) return;
    // A repair rewrites the wallet, and the rewrite keeps only what this build reads: a copy of
    // the file as it was is kept aside first, so that nothing of it is lost.
    auto kept = Engine::FileIO::CopyAside(path);
    if (!kept) {
        Engine::Log::Error(std::string(Tag) + "Could not keep the original wallet aside: " + kept.Error());
        return;
    }
    Engine::Log::Warning(std::string(Tag) + "Kept the original wallet as " + kept.Value().filename().string() + ".");
    Save();
}

void PlayerProfileService::Save() {
    // A refused save is counted like a failed write, so FailedSaveCount also shows progress that
    // exists in memory only.
    if (_keepUnreadableFile) {
        ++_failedSaves;
        Engine::Log::Error(std::string(Tag) +
                           "Failed to save wallet.json: the file could not be read at start and is kept as it is.");
        return;
    }
    auto written = Engine::Json::WriteFile(FilePath(), _profile.ToJson(), Engine::JsonStyle::Pretty);
    if (!written) {
        ++_failedSaves;
        Engine::Log::Error(std::string(Tag) + "Failed to save wallet.json: " + written.Error());
    }
}

void PlayerProfileService::AddGold(int amount) {
    // Zero and negative amounts cause neither a save nor an event.
    if (amount <= 0) return;
    // Balance and total are capped separately, because spending lowers only the balance. At
    // 2147483640, adding 10 stops at 2147483647.
    _profile.GoldBalance = GoldMath::SaturatingAdd(_profile.GoldBalance, amount);
    _profile.TotalGoldEarned = GoldMath::SaturatingAdd(_profile.TotalGoldEarned, amount);
    Save();
    OnBalanceChanged.Invoke(_profile.GoldBalance);
}

bool PlayerProfileService::TrySpend(int cost) {
    // Comparing before subtracting keeps the balance from going below 0: with 50 gold a cost of 50
    // leaves 0 and 51 is refused. A cost of 0 is refused too, not treated as a free purchase.
    if (cost <= 0 || _profile.GoldBalance < cost) return false;
    _profile.GoldBalance -= cost;
    Save();
    OnBalanceChanged.Invoke(_profile.GoldBalance);
    return true;
}

bool PlayerProfileService::IsSkillNodeUnlocked(std::string_view nodeId) const {
    const auto& ids = _profile.UnlockedSkillNodes;
    return std::find(ids.begin(), ids.end(), nodeId) != ids.end();
}

bool PlayerProfileService::TryUnlockSkillNode(const SkillTreeNodeData* node) {
    if (!node || IsSkillNodeUnlocked(node->NodeId)) return false;
    // Payment comes first, so a refused payment leaves the node list unchanged. TrySpend raises
    // OnBalanceChanged before the identifier is added, so a listener asking IsSkillNodeUnlocked at
    // that moment still gets false. The Save below is the one that stores the identifier.
    if (!TrySpend(node->GoldCost)) return false;
    _profile.UnlockedSkillNodes.push_back(node->NodeId);
    Save();
    Engine::Log::Info(std::string(Tag) + "Skill node unlocked: " + node->NodeId +
                      ". Balance: " + std::to_string(_profile.GoldBalance));
    return true;
}

void PlayerProfileService::RecordRun(const RunCompletionSummary* summary) {
    if (!summary) return;
    auto& stats = _profile.LifetimeStats;
    // A non-finite distance measures nothing; it must not poison the lifetime totals.
    const float d = std::isfinite(summary->DistanceMeters) ? summary->DistanceMeters : 0.0f;
    if (d > 0.0f) stats.TotalDistanceMeters += d;
    // An unfinished run that covered 800 m still adds 800 to the total distance and is saved, but
    // changes no other statistic. With no distance there is nothing to record.
    if (!(d > 0.0f) && !summary->RunFinished) return;

    if (summary->RunFinished) {
        stats.RunsCompleted = GoldMath::SaturatingAdd(stats.RunsCompleted, 1);
        // The running mean needs the count already raised above: an average of 0.5 over 3 runs and
        // a new 0.9 give 0.5 + 0.4 / 4 = 0.6. A non-finite index leaves the average alone, though
        // the run is counted.
        if (std::isfinite(summary->PolarizationIndex)) {
            stats.AvgPolarizationIndex += (summary->PolarizationIndex - stats.AvgPolarizationIndex) /
                                          static_cast<float>(std::max(1, stats.RunsCompleted));
        }
        if (!summary->WasCaught) stats.CleanEscapes = GoldMath::SaturatingAdd(stats.CleanEscapes, 1);
        if (summary->RunGoldEarned > stats.PeakGold) stats.PeakGold = summary->RunGoldEarned;
        if (d > stats.LongestRunMeters) stats.LongestRunMeters = d;
        const int tier = static_cast<int>(summary->Tier);
        // DemoRun has the highest tier number, 6, so without the exclusion it would outrank Shadow
        // Hunt at 5.
        if (summary->Tier != MissionTier::DemoRun && tier > stats.HighestTierCleared) stats.HighestTierCleared = tier;
    }
    Save();
    OnLifetimeStatsChanged.Invoke();
}

void PlayerProfileService::UpdateEasyPace(float easyPaceMs, int sampleCount) {
    // Refused before it is stored, because ToJson would write the default 2.0 in its place and the
    // calibrated pace would be lost on the next load.
    if (!std::isfinite(easyPaceMs)) {
        Engine::Log::Warning(std::string(Tag) + "Ignored a non-finite easy pace; keeping " +
                             std::to_string(_profile.EasyPaceMs) + " m/s.");
        return;
    }
    _profile.EasyPaceMs = easyPaceMs;
    _profile.EasyPaceSampleCount = sampleCount;
    Save();
}

void PlayerProfileService::SetActiveJobs(std::string date, std::vector<std::shared_ptr<JobState>> jobs) {
    // Nulls are removed before the list is stored. The date and the jobs then go out in one save,
    // so the file does not pair a new date with old jobs.
    std::erase(jobs, nullptr);
    _profile.DailyJobSeed = std::move(date);
    _profile.ActiveJobs = std::move(jobs);
    Save();
}

std::shared_ptr<JobState> PlayerProfileService::GetOrCreatePermanentJobStatePtr(std::string_view templateId) {
    for (const auto& state : _profile.ActiveJobs) {
        if (state && state->TemplateId == templateId) return state;
    }
    // The caller shares ownership with the list, so the state outlives a later SetActiveJobs.
    // Edits made through the pointer reach the file only with a later save, and only while the
    // list still holds the state.
    auto state = std::make_shared<JobState>();
    state->TemplateId = std::string(templateId);
    _profile.ActiveJobs.push_back(state);
    Save();
    return state;
}

JobState& PlayerProfileService::GetOrCreatePermanentJobState(std::string_view templateId) {
    // The temporary pointer ends with this statement; the reference stays valid because the list
    // owns the state as well.
    return *GetOrCreatePermanentJobStatePtr(templateId);
}

void PlayerProfileService::Debug_AddGold(int amount) {
    if (amount == 0) return;
    // Widening to 64 bits keeps the sum from overflowing before it is limited. A balance of 100
    // with an amount of -300 gives -200, which is raised to 0.
    const int64_t balance = static_cast<int64_t>(_profile.GoldBalance) + amount;
    _profile.GoldBalance = GoldMath::Clamp64(std::max<int64_t>(0, balance));
    if (amount > 0) _profile.TotalGoldEarned = GoldMath::SaturatingAdd(_profile.TotalGoldEarned, amount);
    Save();
    OnBalanceChanged.Invoke(_profile.GoldBalance);
}

void PlayerProfileService::Debug_ResetProfile() {
    _profile = PlayerProfile();
    // Save still respects _keepUnreadableFile, so a reset does not overwrite a wallet that could
    // not be read.
    Save();
    OnBalanceChanged.Invoke(0);
    OnLifetimeStatsChanged.Invoke();
}

void PlayerProfileService::Debug_UnlockAllSkillNodes(const SkillTreeDefinition* definition) {
    if (!definition) return;
    for (const auto* node : definition->AllNodes) {
        // The owned list is checked as it grows, so an identifier that occurs twice in AllNodes is
        // added once. No gold is taken and neither event is raised.
        if (!node || node->NodeId.empty() || IsSkillNodeUnlocked(node->NodeId)) continue;
        _profile.UnlockedSkillNodes.push_back(node->NodeId);
    }
    Save();
}

}  // namespace Orvanta::Core
