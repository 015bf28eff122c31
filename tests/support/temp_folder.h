#pragma once

#include <filesystem>
#include <string>

namespace orvendel {

// A fresh folder under the system's temporary folder, removed with all it
// holds, also where a test took away its permissions.
class TempFolder {
public:
    // Parent empty: the system's temporary folder.
    explicit TempFolder(const std::string& Prefix = "orvendel-test", const std::filesystem::path& Parent = {});
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return Path_; }
    std::filesystem::path operator/(const std::string& Name) const { return Path_ / Name; }

private:
    std::filesystem::path Path_;
};

void WriteFile(const std::filesystem::path& Path, const std::string& Bytes);
// The file's bytes, or "<unreadable>".
std::string ReadFile(const std::filesystem::path& Path);

}  // namespace orvendel
