#include "app/output_file_name.h"

#include "core/lock_on_rules.h"

namespace orvendel {

namespace {

constexpr std::string_view kRefused = "/\\:*?\"<>|";
constexpr std::string_view kExtension = ".bin";
// What a title with nothing usable left is offered as.
constexpr std::string_view kFallbackName = "Combined";

bool IsRefused(char Character) {
    const auto byte = static_cast<unsigned char>(Character);
    return byte < 0x20 || byte == 0x7f || kRefused.find(Character) != std::string_view::npos;
}

}  // namespace

std::string OutputFileName(std::string_view ResultTitle) {
    std::string name;
    for (const char character : ResultTitle) name += IsRefused(character) ? '_' : character;
    // Windows drops them from a name, so they would not survive a copy there.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = kFallbackName;
    return name + std::string(kExtension);
}

std::string ResultFileName(CartKindId Rom2Type) {
    return OutputFileName(LockOnOutcomeTitle(PredictLockOnOutcome(Rom2Type)));
}

}  // namespace orvendel
