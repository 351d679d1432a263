// Fuzzes the offline feedback queue: any bytes as feedback_queue.json, loaded, saved back and
// loaded again, as the start-up retry and a new report do.
//
// Checked beyond "no crash": a damaged file is kept aside, never lost; what was read is saved
// whole and reads back the same; the file written is a small multiple of what was read.

#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "Scripts/Feedback/FeedbackQueue.h"

using Orvanta::Feedback::FeedbackData;
using Orvanta::Feedback::FeedbackQueue;
using Orvanta::Fuzz::DataFolder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    DataFolder::WriteInput(FeedbackQueue::FileName, data, size);
    const std::vector<FeedbackData> loaded = FeedbackQueue::Load();
    // The file was read where it is, or moved aside whole.
    ORVANTA_FUZZ_CHECK(DataFolder::Read(FeedbackQueue::FileName) == input ||
                       DataFolder::KeptAside(FeedbackQueue::FileName, input));
    FeedbackQueue::Save(loaded);
    const std::string written = DataFolder::Read(FeedbackQueue::FileName);
    ORVANTA_FUZZ_CHECK(Orvanta::Fuzz::WrittenIsSmallMultipleOf(written.size(), size));
    const std::vector<FeedbackData> again = FeedbackQueue::Load();
    ORVANTA_FUZZ_CHECK(again.size() == loaded.size());
    for (std::size_t i = 0; i < again.size(); ++i) ORVANTA_FUZZ_CHECK(again[i].ToJson() == loaded[i].ToJson());
    return 0;
}
