/*
 * Cuts two fixed fields out of a header and finds the catalogue type whose signature they match.
 * GetSerialNumber and GetTitle both go through ReadField, and TypeOfCart compares their results as
 * plain text. It therefore needs them in the form the readers give: upper case, the serial number
 * untrimmed and the title trimmed.
 */
#include "core/cart_identification.h"

#include "core/cart_catalogue.h"

namespace orvendel {

namespace {

constexpr std::size_t kTitleOffset = 0x120;
constexpr std::size_t kTitleLength = 96;
constexpr std::size_t kSerialOffset = 0x180;
constexpr std::size_t kSerialLength = 14;

// The header holds the name twice: domestic (48 bytes) then overseas.
constexpr std::size_t kDomesticNameLength = 48;

char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ToUpperAscii(std::string text) {
    for (char& c : text) c = ToUpperAscii(c);
    return text;
}

// Only spaces are trimmed: code-0 characters stay and keep such a title from matching.
std::string TrimSpaces(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The title a signature expects: the name padded to the domestic field, then the
// name again, as a header holding it in both fields reads after trimming.
bool IsExpectedTitle(std::string_view Title, std::string_view Name) {
    // A 16-character name needs a title of 48 + 16 = 64: trimming removed the spaces after the
    // second copy, not the 32 between the copies.
    if (Title.size() != kDomesticNameLength + Name.size()) return false;
    const auto padding = Title.substr(Name.size(), kDomesticNameLength - Name.size());
    return Title.substr(0, Name.size()) == Name && padding.find_first_not_of(' ') == std::string_view::npos &&
           Title.substr(kDomesticNameLength) == Name;
}

std::string ReadField(std::string_view Head, std::size_t Offset, std::size_t Length) {
    std::string field(Length, '\0');
    // substr throws when it starts past the end, hence the test; a field cut short keeps its zeros
    // after the bytes copied.
    if (Offset < Head.size()) Head.substr(Offset, Length).copy(field.data(), Length);
    return field;
}

}  // namespace

std::string GetSerialNumber(std::string_view Head) {
    return ToUpperAscii(ReadField(Head, kSerialOffset, kSerialLength));
}

std::string GetTitle(std::string_view Head) {
    return ToUpperAscii(TrimSpaces(ReadField(Head, kTitleOffset, kTitleLength)));
}

CartType TypeOfCart(std::string_view SN, std::string_view Title) {
    if (SN.size() < 2) return CartType::Unknown;
    const std::string_view prefix = SN.substr(0, SN.size() - 2);
    for (const CartFacts& cart : CartCatalogue()) {
        for (const HeaderSignature& signature : cart.Signatures) {
            // Without the empty test, a two-character serial number, whose prefix is empty, would
            // equal the prefix of an unused signature.
            if (!signature.SerialPrefix.empty() && signature.SerialPrefix == prefix &&
                IsExpectedTitle(Title, signature.Name)) {
                return cart.Id;
            }
        }
    }
    return CartType::Unknown;
}

}  // namespace orvendel
