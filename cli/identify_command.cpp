#include "identify_command.h"

#include <cstdio>
#include <optional>

#include "exit_status.h"
#include "file_error.h"
#include "image_argument.h"
#include "image_identity.h"
#include "image_opener.h"
#include "lock_on_rules.h"

namespace {

// Header bytes are single-byte characters; shown as UTF-8, with control
// characters (zeros where an image ends) escaped so that they stay visible.
std::string HeaderText(const std::string& Bytes) {
    std::string text;
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

// A JSON string. Header bytes are Latin-1 characters (Latin1 true); paths and
// messages are passed through as the system's UTF-8.
std::string JsonString(const std::string& Bytes, bool Latin1) {
    std::string text = "\"";
    for (const char c : Bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte == 0x7F || (Latin1 && byte >= 0x80)) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            text += escaped;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string JsonOrNull(const std::optional<std::string>& Value) {
    return Value ? JsonString(*Value, false) : "null";
}

// Where the image lies, for one that is not simply the file named.
std::string ImageLine(const ImageLocation& Location, ImageFormat Format) {
    const std::string where = DescribePackedImage(Location, Format);
    return where.empty() ? where : "Image: " + where + "\n";
}

void PrintBlock(std::ostream& Out, const std::string& Path, const std::string& Where, const ImageIdentity& Identity) {
    const CartridgeFile& cart = Identity.Cart;
    Out << "File: " << Path << "\n"
        << Where
        << "Type: " << cart.Type << "\n"
        << "Name: " << CartDisplayName(cart.Type) << "\n"
        << "Serial: " << HeaderText(cart.SerialNumber) << "\n"
        << "Title: " << HeaderText(cart.Title) << "\n"
        << DigestSummary(Identity) << "\n";
}

std::string JsonObject(const std::string& Path, const ImageIdentity& Identity) {
    const CartridgeFile& cart = Identity.Cart;
    std::optional<std::string> crc32, sha1, known;
    if (Identity.Digest) {
        crc32 = Identity.Digest->Crc32Hex();
        sha1 = Identity.Digest->Sha1;
    }
    if (Identity.Known != nullptr) known = std::string(Identity.Known->Name);
    return "{\"path\": " + JsonString(Path, false) + ", \"type\": " + JsonString(cart.Type, false) +
           ", \"name\": " + JsonString(std::string(CartDisplayName(cart.Type)), false) +
           ", \"serial\": " + JsonString(cart.SerialNumber, true) + ", \"title\": " + JsonString(cart.Title, true) +
           ", \"size\": " + std::to_string(cart.Length) + ", \"crc32\": " + JsonOrNull(crc32) +
           ", \"sha1\": " + JsonOrNull(sha1) + ", \"known\": " + JsonOrNull(known) + "}";
}

}  // namespace

int RunIdentify(const std::vector<std::string>& Images, bool Json, std::ostream& Out, std::ostream& Err) {
    int status = kExitSuccess;
    std::vector<std::string> objects;
    bool first = true;
    for (const std::string& path : Images) {
        try {
            const ImageLocation location = LocateImage(path);
            const OpenedImage image = OpenImage(location);
            const ImageIdentity identity = IdentifyImage(*image.Source);
            if (Json) {
                objects.push_back(JsonObject(path, identity));
            } else {
                if (!first) Out << "\n";
                PrintBlock(Out, path, ImageLine(location, image.Format), identity);
                first = false;
            }
        } catch (const FileError& error) {
            status = kExitRefused;
            Err << error.what() << "\n";
            if (Json) objects.push_back("{\"path\": " + JsonString(path, false) + ", \"error\": " +
                                        JsonString(error.what(), false) + "}");
        }
    }
    if (Json) {
        Out << "[";
        for (std::size_t i = 0; i < objects.size(); ++i) Out << (i == 0 ? "\n  " : ",\n  ") << objects[i];
        Out << "\n]\n";
    }
    return status;
}
