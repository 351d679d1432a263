// Fuzzes what the issue tracker answers: any bytes as the upload call's JSON answer, and as an
// error page that the reporter masks and logs.
//
// Checked beyond "no crash": the line made from an error page is at most its first 512 bytes and
// the size, and the token never survives masking when the page holds it as it is.

#include <cstdint>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Text/SecretMask.h"
#include "FuzzSupport.h"
#include "Scripts/Feedback/GitLabReporter.h"

using Orvanta::Feedback::GitLabReporter;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetPrintEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    if (auto answer = GitLabReporter::UploadResponse::Parse(body)) ORVANTA_FUZZ_CHECK(answer->markdown.size() <= size);

    // The first bytes, up to a line break, serve as the token; the page holds it at least once.
    const std::size_t cut = std::min(body.find('\n'), std::min<std::size_t>(size, 40));
    const std::string token = body.substr(0, cut);
    const std::string masked = Engine::SecretMask::Masked(body, token);
    if (!token.empty())
        ORVANTA_FUZZ_CHECK(masked.find(token) == std::string::npos || token.find('*') != std::string::npos);
    const std::string line = Engine::Log::Excerpt(masked, size);
    ORVANTA_FUZZ_CHECK(line.size() <= Engine::Log::ExcerptBytes + 32);
    return 0;
}
