/*
 * Copies bytes unchanged between std::string and std::u8string, whose char8_t elements are what
 * tell std::filesystem that the text is UTF-8.
 */
#include "core/utf8_path.h"

namespace orvendel {

std::filesystem::path PathFromUtf8(const std::string& Text) {
    return std::filesystem::path(std::u8string(Text.begin(), Text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& Path) {
    const std::u8string text = Path.u8string();
    return {text.begin(), text.end()};
}

std::string Utf8FileName(const std::string& Path) { return Utf8FromPath(PathFromUtf8(Path).filename()); }

}  // namespace orvendel
