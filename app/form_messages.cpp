/*
 * Puts together the notices, questions and file filters that front ends show. Each function picks
 * a message by its id and fills it with file names, text or other messages, keeping no state
 * between calls. Those returning an optional give nothing when there is nothing to tell the user.
 */
#include "app/form_messages.h"

#include <string_view>

#include "core/message_list.h"
#include "formats/image_inspection.h"

namespace orvendel {

Notice InstallQuestion(const SecondaryDataOffer& Offer, const std::string& Target) {
    // Data that is not known is shown with its SHA-1. The target is added last in either case, so
    // it is the second argument for known data and the third for unknown.
    Message text = Offer.Known ? Message(MessageId::InstallKnownData).File(Offer.Path)
                               : Message(MessageId::InstallUnknownData).File(Offer.Path).Text(Offer.Digest.Sha1);
    return {Notice::Tone::Question, Message(MessageId::InstallDataTitle), text.File(Target), Message()};
}

Notice InstalledNotice(const std::string& Written) {
    return {Notice::Tone::Information, Message(MessageId::DataInstalledTitle),
            Message(MessageId::CopiedTo).File(Written), Message()};
}

Notice ProblemNotice(const FileError& Problem) { return ErrorNotice(Message(MessageId::ErrorTitle), Problem.Text()); }

std::optional<RetryNote> SecondaryDataDropNote(const SecondaryDataLookup& Lookup) {
    if (Lookup.PutFolder().empty()) return std::nullopt;
    // An attempt with only PutFolder filled in stands for a file that was not found, and
    // SecondaryDataMessage words the reason from it.
    SecondaryDataAttempt notFound;
    notFound.PutFolder = Lookup.PutFolder();
    return RetryNote{SecondaryDataMessage(notFound), Message(MessageId::DataDropHint)};
}

Notice AboutNotice(std::string_view Version) {
    return {Notice::Tone::Information, Message(MessageId::About),
            Message(MessageId::AboutWithVersion).Part(Message(MessageId::AboutText)).Text(std::string(Version)),
            Message()};
}

std::optional<Notice> NotUsedNotice(const std::vector<std::string>& Paths,
                                    const std::vector<std::optional<DropTarget>>& Targets) {
    std::vector<Message> names;
    // Paths and Targets are matched by index up to the shorter list: with three paths and two
    // targets, the third path is not reported.
    for (std::size_t i = 0; i < Paths.size() && i < Targets.size(); ++i) {
        if (!Targets[i]) names.push_back(Message(MessageId::NotUsedFile).File(Paths[i]));
    }
    if (names.empty()) return std::nullopt;
    return Notice{Notice::Tone::Information, Message(MessageId::NotUsedTitle),
                  Message(MessageId::NotUsedFiles).Part(MessageList(names)), Message()};
}

// "*.bin *.md ... *.7z", from the extensions images and archives bear.
std::vector<Message> OpenFilters() {
    std::string patterns;
    const auto add = [&patterns](std::string_view Extension) {
        // A space goes before every pattern but the first, and the extension brings its own dot:
        // ".bin" then ".md" gives "*.bin *.md".
        if (!patterns.empty()) patterns += ' ';
        patterns += '*';
        patterns += Extension;
    };
    for (const std::string_view extension : kImageExtensions) add(extension);
    for (const std::string_view extension : kArchiveExtensions) add(extension);
    return {Message(MessageId::ImagesFilter).Text(patterns), SaveFilter(), Message(MessageId::AllFilesFilter)};
}

Message SaveFilter() { return Message(MessageId::RomFilesFilter); }

}  // namespace orvendel
