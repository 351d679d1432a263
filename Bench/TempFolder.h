#pragma once
// TempFolder: a fresh, empty folder under the system's temporary directory, removed with
// everything in it when the object goes. Benchmarks use one as the persistent-data folder so
// that each measured run starts from a new profile and leaves nothing behind.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace OrvantaBench {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace OrvantaBench
