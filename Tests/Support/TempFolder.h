#pragma once
// TempFolder: a fresh, empty folder under the system's temporary directory for one test (or one
// benchmark), removed with everything in it when the object goes. No test touches the user's home.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Tests {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "orvanta-test") : _path(Create(prefix)) {}
    ~TempFolder() { Remove(_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    // A new folder "<prefix>-XXXXXX" in the temporary directory; empty when it cannot be made.
    static std::filesystem::path Create(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    static void Remove(const std::filesystem::path& folder) {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

private:
    std::filesystem::path _path;
};

}  // namespace Tests
