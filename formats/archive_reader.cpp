#include "archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <type_traits>

#include "file_error.h"

namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;

// A read callback's type on every system, 64-bit Windows included.
static_assert(std::is_same_v<std::ptrdiff_t, la_ssize_t>);

using namespace std::string_view_literals;

// Only formats whose signature is known here are opened as archives, so a
// cartridge image is never mistaken for one by a looser guess.
constexpr std::array kSignatures{
    "PK\x03\x04"sv,                     // zip
    "PK\x05\x06"sv,                     // empty zip
    "7z\xBC\xAF\x27\x1C"sv,             // 7z
};

std::string Sentence(const char* Reason) {
    std::string text = (Reason != nullptr && *Reason != '\0') ? Reason : "the archive is damaged";
    if (text.back() != '.') text += '.';
    return text;
}

// UTF-8 from UTF-16 (Windows' wchar_t) or UTF-32 (everyone else's).
std::string Utf8FromWide(const wchar_t* Name) {
    std::string text;
    for (const wchar_t* c = Name; *c != 0; ++c) {
        auto point = static_cast<char32_t>(*c);
        if (sizeof(wchar_t) == 2 && point >= 0xD800 && point < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000) {
            point = 0x10000 + ((point - 0xD800) << 10) + (static_cast<char32_t>(*++c) - 0xDC00);
        }
        const int tail = point < 0x80 ? 0 : point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
        constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
        text += static_cast<char>(kLead[tail] | (point >> (6 * tail)));
        for (int i = tail - 1; i >= 0; --i) text += static_cast<char>(0x80 | ((point >> (6 * i)) & 0x3F));
    }
    return text;
}

// libarchive has no UTF-8 name to give where the C library's locale cannot
// hold one (on Windows, always); its wide name is right everywhere.
std::string EntryName(archive_entry* Entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(Entry)) return utf8;
    if (const wchar_t* wide = archive_entry_pathname_w(Entry)) return Utf8FromWide(wide);
    if (const char* name = archive_entry_pathname(Entry)) return name;
    return {};
}

}  // namespace

std::string MemberDisplayName(const std::string& ArchivePath, const std::string& Member) {
    return ArchivePath + "#" + Member;
}

ArchiveReader::ArchiveReader(const std::string& Path)
    : Path_(Path), File_(Path), Block_(kReadBlockSize), Archive_(archive_read_new()) {
    if (Archive_ == nullptr) throw FileError("Could not read \"" + Path + "\": there is not enough memory.");
    archive_read_support_format_zip(Archive_);
    archive_read_support_format_7zip(Archive_);
    archive_read_set_read_callback(Archive_, &ArchiveReader::ReadBlock);
    archive_read_set_seek_callback(Archive_, &ArchiveReader::Seek);
    archive_read_set_skip_callback(Archive_, &ArchiveReader::Skip);
    archive_read_set_callback_data(Archive_, this);
    if (archive_read_open1(Archive_) != ARCHIVE_OK) {
        try {
            Fail(Path_);
        } catch (...) {
            archive_read_free(Archive_);
            throw;
        }
    }
}

ArchiveReader::~ArchiveReader() {
    archive_read_free(Archive_);
}

std::optional<ArchiveMember> ArchiveReader::NextMember() {
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(Archive_, &entry);
    if (result == ARCHIVE_EOF) return std::nullopt;
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) Fail(Path_);

    ArchiveMember member;
    member.Name = EntryName(entry);
    member.Regular = archive_entry_filetype(entry) == AE_IFREG;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
        member.Size = static_cast<std::uint64_t>(archive_entry_size(entry));
    }
    Member_ = member.Name;
    return member;
}

ArchiveMember ArchiveReader::FindMember(const std::string& Name) {
    while (auto member = NextMember()) {
        if (member->Name == Name && member->Regular) return *member;
    }
    throw FileError("Could not read \"" + MemberDisplayName(Path_, Name) + "\": the archive holds no file of that name.");
}

std::size_t ArchiveReader::ReadData(char* Buffer, std::size_t Count) {
    const la_ssize_t got = archive_read_data(Archive_, Buffer, Count);
    if (got < 0) Fail(MemberDisplayName(Path_, Member_));
    return static_cast<std::size_t>(got);
}

std::size_t ArchiveReader::ReadDataFully(char* Buffer, std::size_t Count) {
    std::size_t filled = 0;
    while (filled < Count) {
        const std::size_t got = ReadData(Buffer + filled, Count - filled);
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

bool ArchiveReader::HasArchiveSignature(std::string_view Head) {
    for (std::string_view signature : kSignatures) {
        if (Head.substr(0, signature.size()) == signature) return true;
    }
    return false;
}

std::ptrdiff_t ArchiveReader::ReadBlock(::archive* Archive, void* Client, const void** Block) {
    auto& self = *static_cast<ArchiveReader*>(Client);
    try {
        const std::size_t got = self.File_.ReadAt(self.FilePosition_, self.Block_.data(), self.Block_.size());
        self.FilePosition_ += got;
        *Block = self.Block_.data();
        return static_cast<std::ptrdiff_t>(got);
    } catch (const FileError& error) {
        // No exception may pass through libarchive's C frames.
        self.ReadFailure_ = error.what();
        archive_set_error(Archive, EIO, "%s", error.what());
        return ARCHIVE_FATAL;
    }
}

std::int64_t ArchiveReader::Seek(::archive*, void* Client, std::int64_t Offset, int Whence) {
    auto& self = *static_cast<ArchiveReader*>(Client);
    const std::int64_t base = Whence == SEEK_SET   ? 0
                              : Whence == SEEK_CUR ? static_cast<std::int64_t>(self.FilePosition_)
                                                   : static_cast<std::int64_t>(self.File_.Length());
    if (base + Offset < 0) return ARCHIVE_FATAL;
    self.FilePosition_ = static_cast<std::uint64_t>(base + Offset);
    return base + Offset;
}

std::int64_t ArchiveReader::Skip(::archive*, void* Client, std::int64_t Request) {
    auto& self = *static_cast<ArchiveReader*>(Client);
    if (Request < 0) return 0;
    self.FilePosition_ += static_cast<std::uint64_t>(Request);
    return Request;
}

void ArchiveReader::Fail(const std::string& Name) const {
    if (!ReadFailure_.empty()) throw FileError(ReadFailure_);
    throw FileError("Could not read \"" + Name + "\": " + Sentence(archive_error_string(Archive_)));
}
