/*
 * Identifies images one after another and reports each as a text block or a JSON object.
 * RunIdentify puts every path through the same slot of one form, and the answer decides whether
 * the identity is printed or the problem goes to Err. A refused image changes the exit status but
 * does not stop the loop. Text blocks go out as they are made, while JSON objects gather in one
 * writer and are printed after the last image.
 */
#include "cli/identify_command.h"

#include <optional>

#include "app/exit_status.h"
#include "app/json_writer.h"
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

// Where the image lies, for one that is not simply the file named.
Message ImageLine(const ImageLocation& Location, ImageFormat Format) {
    // DescribePackedImage gives nothing for some images. The block's message still gets a part for
    // this place, so an empty one stands in.
    const std::optional<Message> where = DescribePackedImage(Location, Format);
    return where ? Message(MessageId::CliImageWhere).Part(*where) : Message::Plain({});
}

void PrintBlock(std::ostream& Out, const std::string& Path, const Message& Where, const ImageIdentity& Identity) {
    const Cartridge& cart = Identity.Cart;
    // Header text can hold control bytes, as the catalogue's Sonic Spinball serial does with its
    // \001, so serial and title are made fit for a terminal first.
    Out << TerminalMessage(Message(MessageId::CliImageBlock)
                               .File(Path)
                               .Part(Where)
                               .Text(std::string(FactsOfType(cart.Type).Code))
                               .Part(CartNameMessage(cart.Type))
                               .Text(HeaderTerminalText(cart.SerialNumber))
                               .Text(HeaderTerminalText(cart.Title))
                               .Part(DigestSummary(Identity)))
        << "\n";
}

// "zip" or "7z" for an archive member, else "plain" or "smd".
std::string_view JsonFormat(const ImageLocation& Location, ImageFormat Format) {
    if (Location.Member.empty()) return FormatKey(Format);
    // The location does not say which kind of archive it is, so the file's first bytes are read
    // again. A shorter file fills less of head, which has no terminator, so the view ends at got.
    char head[8] = {};
    const std::size_t got = InputFile(Location.Path).ReadAt(0, head, sizeof head);
    return ArchiveReader::ArchiveFormat(std::string_view(head, got));
}

void WriteJsonObject(JsonWriter& Json, const std::string& Path, const ImageLocation& Location, ImageFormat Format,
                     const ImageIdentity& Identity) {
    const Cartridge& cart = Identity.Cart;
    std::optional<std::string> crc32, sha1, known, member;
    if (Identity.Digest) {
        crc32 = Identity.Digest->Crc32Hex();
        sha1 = Identity.Digest->Sha1;
    }
    if (Identity.Known != nullptr) known = std::string(Identity.Known->Name);
    if (!Location.Member.empty()) member = Location.Member;
    Json.BeginObject().Key("path").String(Path).Key("type").String(FactsOfType(cart.Type).Code);
    Json.Key("name").String(CartDisplayName(cart.Type));
    // JSON text has to be valid Unicode, which raw header bytes need not be, so each is taken as a
    // Latin-1 character.
    Json.Key("serial").Latin1String(cart.SerialNumber).Key("title").Latin1String(cart.Title);
    Json.Key("size").Number(cart.Length).Key("crc32").StringOrNull(crc32).Key("sha1").StringOrNull(sha1);
    Json.Key("known").StringOrNull(known).Key("format").String(JsonFormat(Location, Format));
    Json.Key("member").StringOrNull(member).EndObject();
}

}  // namespace

int RunIdentify(const std::vector<std::string>& Images, ReportStyle Style, std::ostream& Out, std::ostream& Err) {
    const bool json = Style == ReportStyle::Json;
    int status = kExitSuccess;
    JsonWriter objects;
    objects.BeginArray(kJsonIndentedLines);
    bool first = true;
    // Each image in turn in one slot that takes any cartridge image, hashed.
    constexpr RomSlot kSlot = RomSlot::Rom2;
    CombineForm form({.CartRules = false});
    for (const std::string& path : Images) {
        const SlotAnswer answer = ChooseArgument(form, kSlot, path);
        if (answer.Status == SlotAnswer::Kind::Accepted) {
            // Image is dereferenced unchecked, so this may run only after Accepted. The next path
            // reuses the slot, so the image is reported before the loop goes on.
            const ImageCandidate& image = *form.Image(kSlot);
            if (json) {
                WriteJsonObject(objects, path, image.Location, image.Format, image.Identity);
            } else if (Style == ReportStyle::Text) {
                if (!first) Out << "\n";
                PrintBlock(Out, path, ImageLine(image.Location, image.Format), image.Identity);
                // Cleared only once a block is out, so refused images ahead of the first block
                // leave no blank line at the top.
                first = false;
            }
            continue;
        }
        status = kExitRefused;
        const std::string problem = ChoiceProblemText(form, kSlot, answer);
        Err << problem << "\n";
        // JSON gets the refusal's plain text, without the terminal's escapes. An archive of
        // several images may carry no refusal, and then the listing made for Err is used.
        const std::string text = answer.Refusal ? MessageText(answer.Refusal->Text) : std::string();
        const std::string& error = text.empty() ? problem : text;
        if (json) objects.BeginObject().Key("path").String(path).Key("error").String(error).EndObject();
    }
    if (json) Out << objects.EndArray().Text() << "\n";
    return status;
}

}  // namespace orvendel
