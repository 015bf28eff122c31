#include "app/result_file_name.h"

#include <algorithm>

#include "app/output_is_input.h"
#include "core/lock_on_rules.h"
#include "core/message_text.h"
#include "core/utf8_path.h"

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

// The result's name in the user's language, as the window and the page show it.
std::string ResultTitle(CartType Rom2Type) { return MessageText(LockOnOutcomeTitle(PredictLockOnOutcome(Rom2Type))); }

}  // namespace

std::string ResultFileName(std::string_view ResultTitle) {
    std::string name;
    for (const char character : ResultTitle) name += IsRefused(character) ? '_' : character;
    // Windows drops them from a name, so they would not survive a copy there.
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = kFallbackName;
    return name + std::string(kExtension);
}

std::string ResultFileName(CartType Rom2Type) { return ResultFileName(ResultTitle(Rom2Type)); }

std::string ResultFileNameIn(const std::string& Folder, CartType Rom2Type, const std::vector<std::string>& InputPaths) {
    const std::string title = ResultTitle(Rom2Type);
    const auto isInput = [&Folder, &InputPaths](const std::string& Name) {
        const std::string path = Folder.empty() ? Name : Utf8FromPath(PathFromUtf8(Folder) / PathFromUtf8(Name));
        return std::any_of(InputPaths.begin(), InputPaths.end(),
                           [&path](const std::string& Input) { return IsSameFile(path, Input); });
    };
    std::string name = ResultFileName(title);
    // Ends: a folder holds only so many names of an input.
    for (int number = 2; isInput(name); ++number) name = ResultFileName(title + " (" + std::to_string(number) + ")");
    return name;
}

}  // namespace orvendel
