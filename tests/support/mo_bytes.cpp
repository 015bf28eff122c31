#include "tests/support/mo_bytes.h"

#include <cstddef>

namespace orvendel {

// The header's words, the table of keys, that of translations, then the
// strings, each ending in a NUL its length leaves out.
std::vector<unsigned char> MoBytes(const std::vector<std::pair<std::string, std::string>>& Entries) {
    std::vector<unsigned char> bytes;
    const auto word = [&](std::size_t Value) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(Value >> (8 * i)));
    };
    const std::size_t count = Entries.size(), keys = 28, translations = keys + 8 * count;
    for (const std::size_t value :
         {std::size_t{0x950412de}, std::size_t{0}, count, keys, translations, std::size_t{0}, std::size_t{0}}) {
        word(value);
    }
    std::size_t offset = translations + 8 * count;
    for (const bool translated : {false, true}) {
        for (const auto& [key, text] : Entries) {
            const std::string& string = translated ? text : key;
            word(string.size());
            word(offset);
            offset += string.size() + 1;
        }
    }
    for (const bool translated : {false, true}) {
        for (const auto& [key, text] : Entries) {
            const std::string& string = translated ? text : key;
            bytes.insert(bytes.end(), string.begin(), string.end());
            bytes.push_back(0);
        }
    }
    return bytes;
}

}  // namespace orvendel
