#pragma once
// AppSecrets: the web services' access keys and the issue tracker's token, project and base
// address, loaded once, at the first `Instance()` call, and never written at run time.
//
// Sources, per field: the environment variable bound to it (see EnvVars), else the member of the
// same name in the optional "secrets.json" of the persistent-data folder, else the binding's
// default. With no variable set and no readable file the secrets are missing: every access logs
// an error and yields nullptr, and the features that need a key send nothing.
//
// Nothing here ever logs, prints or stores a value; log lines name sources and fields only.
// Callers decide what an empty or whitespace-only value means (the web services treat it as
// missing; values are handed out unchanged).

#include <array>
#include <memory>
#include <string>

namespace Orvanta::Core {

class AppSecrets {
public:
    static constexpr const char* FileName = "secrets.json";
    static constexpr const char* DefaultGitLabBaseUrl = "https://gitlab.com";

    std::string mapboxAccessToken;  // map matching, route overview image
    std::string orsApiKey;          // loop-route requests
    std::string gitLabToken;        // issue-tracker reporter
    std::string gitLabProjectId;
    std::string gitLabBaseUrl = DefaultGitLabBaseUrl;

    // Ties a field to the environment variable that fills it and the value used when the
    // variable is not set.
    struct EnvVar {
        const char* Name;
        const char* Default;
        std::string AppSecrets::*Field;
        const char* FieldName;  // the member name in secrets.json
    };
    static const std::array<EnvVar, 5>& EnvVars();

    // The loaded secrets, or nullptr (logged as an error, and tried again at the next call).
    static const AppSecrets* Instance();
    // The same, without the error line: for a feature that has a full fallback without them.
    static const AppSecrets* TryInstance();
    // Forgets the loaded secrets, so that the next access loads them again.
    static void ResetInstance();

private:
    static std::unique_ptr<AppSecrets> Load();
    static inline std::unique_ptr<AppSecrets> _instance;
};

}  // namespace Orvanta::Core
