#include "cli/identify_command.h"

#include <optional>

#include "app/exit_status.h"
#include "app/text_escapes.h"
#include "cli/image_argument.h"
#include "cli/terminal_message.h"
#include "core/file_error.h"
#include "core/input_file.h"
#include "core/lock_on_rules.h"
#include "core/message_text.h"
#include "formats/archive_reader.h"
#include "formats/image_identity.h"
#include "formats/image_opener.h"

namespace orvendel {

namespace {

std::string JsonOrNull(const std::optional<std::string>& Value) { return Value ? JsonString(*Value) : "null"; }

// Where the image lies, for one that is not simply the file named.
Message ImageLine(const ImageLocation& Location, ImageFormat Format) {
    const std::optional<Message> where = DescribePackedImage(Location, Format);
    return where ? Message(MessageId::CliImageWhere).Part(*where) : Message::Plain({});
}

void PrintBlock(std::ostream& Out, const std::string& Path, const Message& Where, const ImageIdentity& Identity) {
    const Cartridge& cart = Identity.Cart;
    Out << TerminalMessage(Message(MessageId::CliImageBlock)
                               .File(Path)
                               .Part(Where)
                               .Text(std::string(FactsOfKind(cart.Type).Code))
                               .Part(CartNameWords(cart.Type))
                               .Text(HeaderTerminalText(cart.SerialNumber))
                               .Text(HeaderTerminalText(cart.Title))
                               .Part(DigestSummary(Identity)))
        << "\n";
}

// "zip" or "7z" for an archive member, else "plain" or "smd".
std::string_view JsonFormat(const ImageLocation& Location, ImageFormat Format) {
    if (Location.Member.empty()) return FormatKey(Format);
    char head[8] = {};
    const std::size_t got = InputFile(Location.Path).ReadAt(0, head, sizeof head);
    return ArchiveReader::ArchiveFormat(std::string_view(head, got));
}

std::string JsonObject(const std::string& Path, const ImageLocation& Location, ImageFormat Format,
                       const ImageIdentity& Identity) {
    const Cartridge& cart = Identity.Cart;
    std::optional<std::string> crc32, sha1, known, member;
    if (Identity.Digest) {
        crc32 = Identity.Digest->Crc32Hex();
        sha1 = Identity.Digest->Sha1;
    }
    if (Identity.Known != nullptr) known = std::string(Identity.Known->Name);
    if (!Location.Member.empty()) member = Location.Member;
    return "{\"path\": " + JsonString(Path) + ", \"type\": " + JsonString(FactsOfKind(cart.Type).Code) +
           ", \"name\": " + JsonString(CartDisplayName(cart.Type)) +
           ", \"serial\": " + JsonLatin1String(cart.SerialNumber) + ", \"title\": " + JsonLatin1String(cart.Title) +
           ", \"size\": " + std::to_string(cart.Length) + ", \"crc32\": " + JsonOrNull(crc32) +
           ", \"sha1\": " + JsonOrNull(sha1) + ", \"known\": " + JsonOrNull(known) +
           ", \"format\": " + JsonString(JsonFormat(Location, Format)) + ", \"member\": " + JsonOrNull(member) + "}";
}

}  // namespace

int RunIdentify(const std::vector<std::string>& Images, ReportStyle Style, std::ostream& Out, std::ostream& Err) {
    const bool json = Style == ReportStyle::Json;
    int status = kExitSuccess;
    std::vector<std::string> objects;
    bool first = true;
    // Each image in turn in one slot that takes any cartridge image, hashed.
    constexpr RomSlot kSlot = RomSlot::Rom2;
    CombineForm form(FormSettings{std::nullopt, false, false});
    for (const std::string& path : Images) {
        const SlotAnswer answer = ChooseArgument(form, kSlot, path);
        if (answer.Status == SlotAnswer::Kind::Accepted) {
            const ImageCandidate& image = *form.Image(kSlot);
            if (json) {
                objects.push_back(JsonObject(path, image.Location, image.Format, image.Identity));
            } else if (Style == ReportStyle::Text) {
                if (!first) Out << "\n";
                PrintBlock(Out, path, ImageLine(image.Location, image.Format), image.Identity);
                first = false;
            }
            continue;
        }
        status = kExitRefused;
        const std::string problem = ChoiceProblemText(form, kSlot, answer);
        Err << problem << "\n";
        const std::string text = answer.Refusal ? MessageText(answer.Refusal->Text) : std::string();
        const std::string& error = text.empty() ? problem : text;
        if (json) objects.push_back("{\"path\": " + JsonString(path) + ", \"error\": " + JsonString(error) + "}");
    }
    if (json) {
        Out << "[";
        for (std::size_t i = 0; i < objects.size(); ++i) Out << (i == 0 ? "\n  " : ",\n  ") << objects[i];
        Out << "\n]\n";
    }
    return status;
}

}  // namespace orvendel
