// Fuzzes secrets.json: any bytes as the file, loaded through AppSecrets with no variable of the
// environment set.
//
// Checked beyond "no crash": a file that is a JSON object is taken (the secrets are not missing),
// and each of its string members lands in its field unchanged; anything else leaves the secrets
// missing.

#include <stdlib.h>

#include <string>

#include "Engine/IO/FileIO.h"
#include "Engine/IO/Json.h"
#include "FuzzSupport.h"
#include "Scripts/Core/AppSecrets.h"

using Orvanta::Core::AppSecrets;
using Orvanta::Fuzz::DataFolder;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    DataFolder::Init();
    // Only the file is under test; a key from the developer's shell would hide it.
    for (const auto& var : AppSecrets::EnvVars()) unsetenv(var.Name);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    DataFolder::WriteInput(AppSecrets::FileName, data, size);
    AppSecrets::ResetInstance();
    const AppSecrets* secrets = AppSecrets::Instance();

    // What the file holds, read as the loader reads it (UTF-8, a byte-order mark allowed).
    const bool utf8 = Engine::FileIO::DecodeText(text);
    auto parsed = utf8 ? Engine::Json::Parse(text) : Engine::Result<Engine::OrderedJson>::Failure("not UTF-8");
    const bool isObject = parsed && parsed.Value().is_object();
    ORVANTA_FUZZ_CHECK((secrets != nullptr) == isObject);
    if (isObject) {
        for (const auto& var : AppSecrets::EnvVars()) {
            const auto* member = Engine::Json::Member(parsed.Value(), var.FieldName);
            const std::string expected = member && member->is_string() ? member->get<std::string>() : var.Default;
            ORVANTA_FUZZ_CHECK(secrets->*(var.Field) == expected);
        }
    }
    AppSecrets::ResetInstance();
    return 0;
}
