#include "cart_image_builder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

const CartHeaderFields& HeaderOfType(const std::string& Type) {
    static const std::map<std::string, CartHeaderFields> headers{
        {"S1", {"GM 00001009-00", "SONIC THE               HEDGEHOG"}},
        {"S2B", {"GM 00004049-01", "SONIC THE             HEDGEHOG 2"}},
        {"S2", {"GM 00001051-02", "SONIC THE             HEDGEHOG 2"}},
        {"S3", {"GM MK-1079 -00", "SONIC THE             HEDGEHOG 3"}},
        {"SB", {std::string("GN NK-1\x01" "3\x01 -00"), "SONIC SPINBALL"}},
        {"SSB", {"GM T-????? -00", "SONIC SPINBALL"}},
        {"SCR", {"GM XXXXXXXX-00", "SONIC STUDIUM"}},
        {"SK", {"GM MK-1563 -00", "SONIC & KNUCKLES"}},
        {"?", {"GM 12345678-00", "SOME OTHER GAME"}},
    };
    const auto found = headers.find(Type);
    if (found == headers.end()) throw std::invalid_argument("no test header for \"" + Type + "\"");
    return found->second;
}

std::string FillerBytes(std::size_t Length, std::uint32_t Seed) {
    std::string bytes(Length, '\0');
    std::uint32_t x = Seed * 2654435761u + 12345u;
    for (char& c : bytes) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    if (Length > 949 && bytes[949] == 0x02) bytes[949] = 0x03;
    if (Length > 1075 && bytes[1075] == 0x2C) bytes[1075] = 0x2D;
    return bytes;
}

namespace {

void Put(std::string& Bytes, std::size_t Offset, const std::string& Text) {
    if (Offset >= Bytes.size()) return;
    const std::size_t count = std::min(Text.size(), Bytes.size() - Offset);
    Bytes.replace(Offset, count, Text, 0, count);
}

}  // namespace

std::string BuildCartImage(const CartHeaderFields& Header, std::size_t Length, std::uint32_t Seed) {
    std::string bytes = FillerBytes(Length, Seed);
    if (Header.Name.empty() && Header.SerialNumber.empty()) return bytes;
    std::string half = Header.Name;
    half.resize(48, ' ');
    Put(bytes, 0x120, half + half);
    Put(bytes, 0x180, Header.SerialNumber);
    return bytes;
}

std::string BuildCartImageOfType(const std::string& Type, std::size_t Length, std::uint32_t Seed) {
    return BuildCartImage(HeaderOfType(Type), Length, Seed);
}
