/*
 * Keeps unsent reports in a JSON file. Enqueue is a read-modify-write over Load and Save, and
 * Clear is a Save of an empty list, so both depend on Save replacing the whole content. Problems
 * are logged here and not passed to the caller: Load answers with an empty list and Save returns
 * nothing.
 */
#include "Scripts/Feedback/FeedbackQueue.h"

#include <string>

#include "Engine/Core/Log.h"
#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Engine/Text/Format.h"

namespace Orvanta::Feedback {

namespace {

constexpr const char* Tag = "[FeedbackQueue] ";

// Logs the load warning and keeps the unreadable file for inspection, out of the way of the next save.
void SetAsideDamagedFile(const std::filesystem::path& path, const std::string& message) {
    Engine::Log::Warning(std::string(Tag) + "Failed to load queue: " + message);
    auto moved = Engine::FileIO::MoveAside(path);
    if (moved)
        Engine::Log::Warning(std::string(Tag) + "Kept the unreadable queue as " + moved.Value().filename().string() +
                             ".");
    else
        Engine::Log::Error(std::string(Tag) + "Could not move the unreadable queue aside: " + moved.Error());
}

}  // namespace

std::filesystem::path FeedbackQueue::FilePath() { return Engine::Paths::persistentDataPath() / FileName; }

std::vector<FeedbackData> FeedbackQueue::Load() {
    const std::filesystem::path path = FilePath();
    // No file simply means nothing is queued, so this case returns without a warning.
    if (!Engine::FileIO::Exists(path)) return {};
    auto parsed = Engine::Json::ReadFile(path);
    if (!parsed) {
        SetAsideDamagedFile(path, parsed.Error());
        return {};
    }
    const Engine::OrderedJson& root = parsed.Value();
    // A root of null is not treated as damage; a root such as [] or 5 is set aside.
    if (!root.is_object() && !root.is_null()) {
        SetAsideDamagedFile(path, "the content is not a JSON object");
        return {};
    }
    std::vector<FeedbackData> items;
    // Entries that are not objects are skipped: [{...}, 5, {...}] loads two reports.
    for (const auto& item : Engine::Json::GetArray(root, "items")) {
        if (item.is_object()) items.push_back(FeedbackData::FromJson(item));
    }
    return items;
}

void FeedbackQueue::Save(const std::vector<FeedbackData>& items) {
    Engine::OrderedJson wrapper = Engine::OrderedJson::object();
    // Created before the loop so that an empty list still writes an items array.
    wrapper["items"] = Engine::OrderedJson::array();
    for (const FeedbackData& item : items) wrapper["items"].push_back(item.ToJson());
    auto written = Engine::Json::WriteFile(FilePath(), wrapper, Engine::JsonStyle::Compact);
    if (!written) Engine::Log::Warning(std::string(Tag) + "Failed to save queue: " + written.Error());
}

void FeedbackQueue::Enqueue(const FeedbackData& item) {
    std::vector<FeedbackData> items = Load();
    // Appending at the end keeps the oldest report first.
    items.push_back(item);
    Save(items);
    Engine::Log::Info(Engine::Format("[FeedbackQueue] Queued feedback. Total pending: {0}", items.size()));
}

void FeedbackQueue::Clear() { Save({}); }

}  // namespace Orvanta::Feedback
