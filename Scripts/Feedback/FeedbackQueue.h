#pragma once
// FeedbackQueue: reports that could not be filed, waiting in feedback_queue.json in the
// persistent-data folder until a retry sends them. Static operations over the file; nothing is
// kept in memory, every change rewrites the whole file (atomically: a crash mid-write leaves the
// old queue).
//
// File: one compact JSON object whose only member `items` is the array of reports, oldest
// first, each in FeedbackData's JSON form. No limit, no expiry, no de-duplication.
//
// A file that cannot be read or parsed is moved aside ("feedback_queue.json.corrupt-<stamp>")
// before anything can save over it, so the reports it may still hold are never lost; the queue
// then starts empty. Main thread only.

#include <filesystem>
#include <vector>

#include "Scripts/Feedback/FeedbackData.h"

namespace Orvanta::Feedback {

class FeedbackQueue {
public:
    static constexpr const char* FileName = "feedback_queue.json";
    static std::filesystem::path FilePath();

    static std::vector<FeedbackData> Load();
    static void Save(const std::vector<FeedbackData>& items);
    static void Enqueue(const FeedbackData& item);
    static void Clear();
};

}  // namespace Orvanta::Feedback
