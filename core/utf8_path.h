#pragma once

#include <filesystem>
#include <string>

namespace orvendel {

// Paths travel through the program as UTF-8. std::filesystem reads a plain
// std::string in the system's narrow encoding, which on Windows is not UTF-8,
// so paths cross over through these.
std::filesystem::path PathFromUtf8(const std::string& Text);
std::string Utf8FromPath(const std::filesystem::path& Path);

// The last part of a UTF-8 path, the file's own name: "sk.bin" of "roms/sk.bin".
std::string Utf8FileName(const std::string& Path);

}  // namespace orvendel
