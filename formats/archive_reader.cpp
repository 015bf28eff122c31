#include "archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "file_error.h"

namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;

using namespace std::string_view_literals;

struct ArchiveSignature {
    std::string_view Bytes;
    std::string_view Format;
};

// Only formats whose signature is known here are opened as archives, so a
// cartridge image is never mistaken for one by a looser guess.
constexpr std::array kSignatures{
    ArchiveSignature{"PK\x03\x04"sv, "zip"},
    ArchiveSignature{"PK\x05\x06"sv, "zip"},  // empty
    ArchiveSignature{"7z\xBC\xAF\x27\x1C"sv, "7z"},
};

std::string Sentence(const char* Reason) {
    std::string text = (Reason != nullptr && *Reason != '\0') ? Reason : "the archive is damaged";
    if (text.back() != '.') text += '.';
    return text;
}

std::string EntryName(archive_entry* Entry) {
    if (const char* utf8 = archive_entry_pathname_utf8(Entry)) return utf8;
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

bool ArchiveReader::HasArchiveSignature(std::string_view Head) { return !ArchiveFormat(Head).empty(); }

std::string_view ArchiveReader::ArchiveFormat(std::string_view Head) {
    for (const ArchiveSignature& signature : kSignatures) {
        if (Head.substr(0, signature.Bytes.size()) == signature.Bytes) return signature.Format;
    }
    return {};
}

long ArchiveReader::ReadBlock(::archive* Archive, void* Client, const void** Block) {
    auto& self = *static_cast<ArchiveReader*>(Client);
    try {
        const std::size_t got = self.File_.ReadAt(self.FilePosition_, self.Block_.data(), self.Block_.size());
        self.FilePosition_ += got;
        *Block = self.Block_.data();
        return static_cast<long>(got);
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
