#include "Scripts/Core/AppSecrets.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/IO/Json.h"
#include "Engine/IO/Paths.h"
#include "Engine/Services/CrashReporting.h"

namespace Orvanta::Core {

const std::array<AppSecrets::EnvVar, 5>& AppSecrets::EnvVars() {
    static const std::array<EnvVar, 5> vars{{
        {"MAPBOX_ACCESS_TOKEN", "", &AppSecrets::mapboxAccessToken, "mapboxAccessToken"},
        {"ORS_API_KEY", "", &AppSecrets::orsApiKey, "orsApiKey"},
        {"GITLAB_FEEDBACK_TOKEN", "", &AppSecrets::gitLabToken, "gitLabToken"},
        {"GITLAB_PROJECT_ID", "", &AppSecrets::gitLabProjectId, "gitLabProjectId"},
        {"GITLAB_BASE_URL", DefaultGitLabBaseUrl, &AppSecrets::gitLabBaseUrl, "gitLabBaseUrl"},
    }};
    return vars;
}

namespace {

// "A, B, C and D" of one column of the bindings.
std::string ListOf(const std::array<AppSecrets::EnvVar, 5>& vars, const char* AppSecrets::EnvVar::*column) {
    std::string list;
    for (size_t i = 0; i < vars.size(); ++i) {
        if (i > 0) list += i + 1 == vars.size() ? " and " : ", ";
        list += vars[i].*column;
    }
    return list;
}

// Says where the secrets come from on this platform: the variables, or the file and its members.
const std::string& MissingSecretsMessage() {
    static const std::string message = "[AppSecrets] AppSecrets not found. Set the environment variables " +
                                       ListOf(AppSecrets::EnvVars(), &AppSecrets::EnvVar::Name) +
                                       " (each as needed), or create " + AppSecrets::FileName +
                                       " in the data folder: one JSON object with the string members " +
                                       ListOf(AppSecrets::EnvVars(), &AppSecrets::EnvVar::FieldName) + ".";
    return message;
}

}  // namespace

const AppSecrets* AppSecrets::Instance() {
    const AppSecrets* secrets = TryInstance();
    if (!secrets) Engine::Log::Error(MissingSecretsMessage());
    return secrets;
}

const AppSecrets* AppSecrets::TryInstance() {
    if (!_instance) _instance = Load();
    return _instance.get();
}

void AppSecrets::ResetInstance() { _instance.reset(); }

namespace {

// The secrets file of the current data folder, built again only when the folder changes.
const std::filesystem::path& SecretsFilePath() {
    static std::filesystem::path folder;
    static std::filesystem::path file;
    const std::filesystem::path& data = Engine::Paths::persistentDataPath();
    if (file.empty() || data != folder) {
        folder = data;
        file = data / AppSecrets::FileName;
    }
    return file;
}

}  // namespace

std::unique_ptr<AppSecrets> AppSecrets::Load() {
    // NOTE: services ask again and again while the secrets are missing; finding no source at all
    // must cost no allocation (it runs in the middle of a run).
    const auto& vars = EnvVars();
    std::array<const char*, 5> fromEnvironment{};
    bool anySource = false;
    for (size_t i = 0; i < vars.size(); ++i) {
        const char* value = std::getenv(vars[i].Name);
        if (value && *value) {
            fromEnvironment[i] = value;
            anySource = true;
        }
    }
    const std::filesystem::path& file = SecretsFilePath();
    std::error_code error;
    const bool hasFile = std::filesystem::is_regular_file(file, error);
    if (!anySource && !hasFile) return nullptr;

    auto secrets = std::make_unique<AppSecrets>();
    for (size_t i = 0; i < vars.size(); ++i)
        (*secrets).*(vars[i].Field) = fromEnvironment[i] ? fromEnvironment[i] : vars[i].Default;

    if (hasFile) {
        using std::filesystem::perms;
        const perms mode = std::filesystem::status(file, error).permissions();
        if (!error && (mode & (perms::group_read | perms::others_read)) != perms::none) {
            Engine::Log::Warning(
                "[AppSecrets] secrets.json is readable by other users; restrict it to its owner (chmod 600).");
        }
        // NOTE: the parser's error text may quote part of the file, so it is never logged.
        auto parsed = Engine::Json::ReadFile(file);
        if (!parsed || !parsed.Value().is_object()) {
            Engine::Log::Warning("[AppSecrets] secrets.json in the data folder is not a JSON object; it is ignored.");
        } else {
            const auto& object = parsed.Value();
            anySource = true;
            for (size_t i = 0; i < vars.size(); ++i) {
                const auto* member = Engine::Json::Member(object, vars[i].FieldName);
                if (!member) continue;
                if (!member->is_string()) {
                    Engine::Log::Warning(std::string("[AppSecrets] secrets.json: ") + vars[i].FieldName +
                                         " is not a string; it is ignored.");
                    continue;
                }
                if (!fromEnvironment[i]) (*secrets).*(vars[i].Field) = member->get<std::string>();
            }
        }
    }

    if (!anySource) return nullptr;
    // Whatever line carries a key to the crash reporter (an echoing server's error text), the
    // key itself never reaches it.
    for (const std::string* secret : {&secrets->mapboxAccessToken, &secrets->orsApiKey, &secrets->gitLabToken})
        Engine::CrashReporting::RegisterSecret(*secret);
    return secrets;
}

}  // namespace Orvanta::Core
