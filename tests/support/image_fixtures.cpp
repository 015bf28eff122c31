/*
 * Makes the archives and images that reader tests feed on, down to ones with altered records.
 * WriteArchive produces a regular zip or 7z through libarchive; the functions that alter one load
 * the finished file whole, patch it at offsets of the format and write it back. They throw when
 * the signature they start from is missing. PiecewiseSource stands apart and serves bytes from
 * memory.
 */
#include "tests/support/image_fixtures.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "tests/support/temp_folder.h"

#ifdef _WIN32
#include "core/wide_text.h"
#else
#include <locale.h>
#endif

namespace orvendel {

namespace {

void Check(archive* Archive, int Result) {
    // libarchive's codes fall as severity rises, so ARCHIVE_OK and ARCHIVE_WARN pass while
    // ARCHIVE_FAILED and ARCHIVE_FATAL throw.
    if (Result < ARCHIVE_WARN) {
        const char* reason = archive_error_string(Archive);
        throw std::runtime_error(std::string("archive writer: ") + (reason ? reason : "failed"));
    }
}

// Overwrites four bytes that must already exist, since the index is not checked: 0x00010000 is
// stored as 00 00 01 00.
void PutLe32(std::string& Bytes, std::size_t Offset, std::uint32_t Value) {
    for (int i = 0; i < 4; ++i) Bytes[Offset + i] = static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// Starts at the highest byte: 2E 01 with Count 2 gives 0x012E, or 302. Count may be 4 at most, and
// reading past the end throws.
std::uint32_t Le(const std::string& Bytes, std::size_t Offset, int Count) {
    std::uint32_t value = 0;
    for (int i = Count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(Bytes.at(Offset + i));
    return value;
}

std::uint32_t Crc32(std::string_view Bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : Bytes) {
        crc ^= static_cast<unsigned char>(c);
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// libarchive's writer takes names in the C library's character type; a test
// runs in the "C" locale, which holds no name beyond ASCII. Windows' writer
// takes UTF-16 instead.
class Utf8Names {
public:
#ifdef _WIN32
    Utf8Names() = default;
#else
    Utf8Names() : Utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        if (Utf8_ == static_cast<locale_t>(0)) throw std::runtime_error("no UTF-8 locale to write names in");
        // Changes the locale of the calling thread only.
        Previous_ = uselocale(Utf8_);
    }
    ~Utf8Names() {
        // The earlier locale must be back in place before this one is freed, as a locale in use
        // may not be.
        uselocale(Previous_);
        freelocale(Utf8_);
    }

private:
    locale_t Utf8_;
    locale_t Previous_;
#endif
};

// Takes the flag that says "UTF-8" off every name of the zip, as Info-ZIP
// writes them: bytes of no stated character set.
void ClearZipUtf8Flags(const std::filesystem::path& Path) {
    constexpr unsigned char kUtf8FlagInHighByte = 0x08;  // bit 11 of the flags
    std::string bytes = ReadFile(Path);
    // The end record stands last in the file, so the search runs from the back; member data could
    // hold the same four bytes.
    const std::size_t end = bytes.rfind("PK\x05\x06");
    if (end == std::string::npos) throw std::runtime_error("no end of central directory");
    // The end record gives the directory's start at offset 16 and the number of entries at 10.
    std::size_t central = Le(bytes, end + 16, 4);
    for (std::uint32_t entry = 0; entry < Le(bytes, end + 10, 2); ++entry) {
        if (bytes.compare(central, 4, "PK\x01\x02") != 0) throw std::runtime_error("damaged central directory");
        // The flags start at offset 8 here and at 6 in the local header; bit 11 lies in their
        // second byte, hence 9 and 7.
        bytes[central + 9] = static_cast<char>(bytes[central + 9] & ~kUtf8FlagInHighByte);
        const std::size_t local = Le(bytes, central + 42, 4);
        bytes[local + 7] = static_cast<char>(bytes[local + 7] & ~kUtf8FlagInHighByte);
        // An entry is 46 fixed bytes, then name, extra field and comment. With a 12-byte name and
        // nothing else, the next one starts 58 bytes on.
        central += 46 + Le(bytes, central + 28, 2) + Le(bytes, central + 30, 2) + Le(bytes, central + 32, 2);
    }
    WriteFile(Path, bytes);
}

}  // namespace

std::string Interleave(const std::string& Plain) {
    constexpr std::size_t block = 16384;
    constexpr std::size_t half = block / 2;
    if (Plain.size() % block != 0) throw std::invalid_argument("SMD images hold whole blocks");
    std::string smd(512, '\0');
    // Holds the low byte of the block count: 255 blocks still fit, 256 give 0.
    smd[0] = static_cast<char>(Plain.size() / block);
    smd[1] = 3;
    smd[8] = static_cast<char>(0xAA);
    smd[9] = static_cast<char>(0xBB);
    smd[10] = 6;
    for (std::size_t start = 0; start < Plain.size(); start += block) {
        std::string raw(block, '\0');
        for (std::size_t i = 0; i < half; ++i) {
            // Odd offsets fill the first half and even ones the second: bytes 0 and 1 of a block
            // land at 8192 and 0.
            raw[i] = Plain[start + 2 * i + 1];
            raw[half + i] = Plain[start + 2 * i];
        }
        smd += raw;
    }
    return smd;
}

void WriteArchive(const std::filesystem::path& Path, ArchiveKind Kind, const std::vector<MemberSpec>& Members,
                  const std::string& Passphrase) {
    // Kept until the function returns, because names are converted under this locale as headers
    // are written.
    const Utf8Names names;
    archive* writer = archive_write_new();
    const bool zip = Kind == ArchiveKind::Zip;
    Check(writer, zip ? archive_write_set_format_zip(writer) : archive_write_set_format_7zip(writer));
    if (!Passphrase.empty()) {
        // These options address the zip writer, so a passphrase belongs with ArchiveKind::Zip
        // only.
        Check(writer, archive_write_set_options(writer, "zip:encryption=zipcrypt"));
        Check(writer, archive_write_set_passphrase(writer, Passphrase.c_str()));
    }
    if (!zip) {
        const bool compressed =
            std::any_of(Members.begin(), Members.end(), [](const MemberSpec& m) { return m.Compressed; });
        Check(writer,
              archive_write_set_options(writer, compressed ? "7zip:compression=lzma1" : "7zip:compression=store"));
    }
#ifdef _WIN32
    // Windows' C library knows no UTF-8 locale: names go in as UTF-16, and a
    // zip records them as UTF-8.
    if (zip) Check(writer, archive_write_set_options(writer, "zip:hdrcharset=UTF-8"));
    Check(writer, archive_write_open_filename_w(writer, Path.c_str()));
#else
    Check(writer, archive_write_open_filename(writer, Path.c_str()));
#endif
    for (const MemberSpec& member : Members) {
        if (zip) {
            // Chosen before the member's header is written, since it holds for the entries begun
            // after it.
            Check(writer, member.Compressed ? archive_write_zip_set_compression_deflate(writer)
                                            : archive_write_zip_set_compression_store(writer));
        }
        archive_entry* entry = archive_entry_new();
#ifdef _WIN32
        archive_entry_copy_pathname_w(entry, orvendel::WideFromUtf8(member.Name).c_str());
#else
        archive_entry_set_pathname(entry, member.Name.c_str());
#endif
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(member.Bytes.size()));
        Check(writer, archive_write_header(writer, entry));
        if (!member.Bytes.empty()) {
            const la_ssize_t written = archive_write_data(writer, member.Bytes.data(), member.Bytes.size());
            // The call returns a count, not a status, so a short or negative one is turned into a
            // code that makes Check throw.
            if (written != static_cast<la_ssize_t>(member.Bytes.size())) Check(writer, ARCHIVE_FATAL);
        }
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory or the 7z's header, so its result is checked
    // before the writer is freed.
    Check(writer, archive_write_close(writer));
    archive_write_free(writer);
}

std::vector<ArchiveNameCase> ArchiveNameCases() {
    std::vector<ArchiveNameCase> cases{
        {"accent, zip flagged UTF-8", ArchiveKind::Zip, "Sonic 3 \u00E9.bin", false, {}},
        {"accent, 7z", ArchiveKind::SevenZip, "Sonic 3 \u00E9.bin", false, {}},
        {"Japanese, zip flagged UTF-8", ArchiveKind::Zip, "\u30BD\u30CB\u30C3\u30AF3.bin", false, {}},
        {"Japanese, 7z", ArchiveKind::SevenZip, "\u30BD\u30CB\u30C3\u30AF3.bin", false, {}},
        {"emoji, zip flagged UTF-8", ArchiveKind::Zip, "Sonic 3 \U0001F994.bin", false, {}},
        {"emoji, 7z", ArchiveKind::SevenZip, "Sonic 3 \U0001F994.bin", false, {}},
    };
#ifndef _WIN32
    cases.push_back({"raw UTF-8 bytes, zip unflagged", ArchiveKind::Zip, "Sonic 3 \u00E9.bin", true, {}});
    // E9 followed by a full stop is not valid UTF-8, so this case spells out its shown text; the
    // others get their name below.
    cases.push_back(
        {"raw Latin-1 byte, zip unflagged", ArchiveKind::Zip, "Sonic 3 \xE9.bin", true, "Sonic 3 \\xE9.bin"});
#endif
    for (ArchiveNameCase& c : cases) {
        if (c.Shown.empty()) c.Shown = c.Name;
    }
    return cases;
}

void WriteNameCaseArchive(const std::filesystem::path& Path, const ArchiveNameCase& Case, const std::string& Bytes) {
    WriteArchive(Path, Case.Kind, {{Case.Name, Bytes}});
    if (Case.RawZipName) ClearZipUtf8Flags(Path);
}

void SetRecordedZipSize(const std::filesystem::path& Path, std::uint32_t Size) {
    std::string bytes = ReadFile(Path);
    if (bytes.compare(0, 4, "PK\x03\x04") != 0) throw std::runtime_error("not a zip");
    // A member whose sizes follow its data records zeros here.
    if (bytes.compare(22, 4, std::string(4, '\0')) != 0) PutLe32(bytes, 22, Size);
    // The unpacked size stands at offset 24 in a central header, against 22 in a local one.
    const std::size_t central = bytes.find("PK\x01\x02");
    if (central == std::string::npos) throw std::runtime_error("no central directory");
    PutLe32(bytes, central + 24, Size);
    WriteFile(Path, bytes);
}

void SetSevenZipDictionarySize(const std::filesystem::path& Path, std::uint32_t Size) {
    std::string bytes = ReadFile(Path);
    constexpr std::size_t kStartHeaderEnd = 32;
    // Offsets and lengths here are 64 bits wide; their upper halves must be zero because Le reads
    // only the lower ones.
    if (bytes.compare(0, 6, "7z\xBC\xAF\x27\x1C") != 0 || Le(bytes, 16, 4) != 0 || Le(bytes, 24, 4) != 0) {
        throw std::runtime_error("not a small 7z");
    }
    // The header's offset is counted from the end of the 32-byte start header.
    const std::size_t header = kStartHeaderEnd + Le(bytes, 12, 4), headerLength = Le(bytes, 20, 4);
    // The coder's ID (LZMA, 03 01 01), its properties' length (5), then
    // the properties: one byte of settings and the dictionary's size.
    const std::size_t coder = bytes.find(std::string("\x03\x01\x01\x05", 4), header);
    if (coder == std::string::npos) throw std::runtime_error("no LZMA coder in the header");
    // Skips the four bytes matched and the settings byte.
    PutLe32(bytes, coder + 5, Size);
    // The inner checksum comes first: it is stored at 28, inside the 20 bytes from 12 that the
    // checksum at 8 covers.
    PutLe32(bytes, 28, Crc32(std::string_view(bytes).substr(header, headerLength)));
    PutLe32(bytes, 8, Crc32(std::string_view(bytes).substr(12, 20)));
    WriteFile(Path, bytes);
}

void HideZipDirectory(const std::filesystem::path& Path) {
    std::string bytes = ReadFile(Path);
    const std::size_t end = bytes.rfind("PK\x05\x06");
    if (end == std::string::npos) throw std::runtime_error("no end of central directory");
    // Replaces two bytes with two, so no offset in the file moves.
    bytes.replace(end, 2, "XX");
    // The members' sizes follow their data; the copy in front is left out.
    for (std::size_t local = bytes.find("PK\x03\x04"); local != std::string::npos;
         local = bytes.find("PK\x03\x04", local + 4)) {
        PutLe32(bytes, local + 22, 0);
    }
    WriteFile(Path, bytes);
}

void RepeatStreamedZipMember(const std::filesystem::path& Path, std::size_t Count) {
    const std::string bytes = ReadFile(Path);
    // What precedes the first central header is the whole member: local header, data and the sizes
    // after it.
    const std::size_t end = bytes.find("PK\x01\x02");
    if (bytes.compare(0, 4, "PK\x03\x04") != 0 || end == std::string::npos) throw std::runtime_error("not a zip");
    const std::string member = bytes.substr(0, end);
    const std::size_t nameLength = static_cast<unsigned char>(member[26]) | static_cast<unsigned char>(member[27]) << 8;
    std::string repeated;
    for (std::size_t i = 0; i < Count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "copy%04zu.bin", i);
        // "copy0000.bin" has 12 bytes; index 10000 would give 13 and throw, as the copied header
        // records the old length.
        if (std::strlen(name) != nameLength) throw std::runtime_error("member name of another length");
        repeated += member;
        // The copy just appended starts at size() - member.size(), and its name 30 bytes further
        // on.
        repeated.replace(repeated.size() - member.size() + 30, nameLength, name);
    }
    // The directory at the end still lists a single member, so only the local headers lead to the
    // copies.
    WriteFile(Path, repeated + bytes.substr(end));
}

PiecewiseSource::PiecewiseSource(std::string Name, std::string Bytes, std::size_t Piece, std::uint64_t Announced)
    : Name_(std::move(Name)), Bytes_(std::move(Bytes)), Piece_(Piece), Announced_(Announced) {}

std::size_t PiecewiseSource::Read(char* Buffer, std::size_t Count) {
    // With 10 bytes and Piece 4, reads of 8 return 4, 4, 2 and then 0, whatever length was
    // announced.
    const std::size_t n = std::min({Count, Piece_, Bytes_.size() - Position_});
    Bytes_.copy(Buffer, n, Position_);
    Position_ += n;
    return n;
}

}  // namespace orvendel
