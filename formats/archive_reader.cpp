#include "formats/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <type_traits>

#include "core/file_error.h"
#include "core/message_list.h"
#include "core/wide_text.h"
#include "formats/utf8_name_locale.h"

namespace orvendel {

namespace {

constexpr std::size_t kReadBlockSize = 64 * 1024;

// A read callback's type on every system, 64-bit Windows included.
static_assert(std::is_same_v<std::ptrdiff_t, la_ssize_t>);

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

// libarchive ends some reasons with a line feed, some with a full stop. A
// reason of one line leaves the full stop to the file message; one of
// several lines, which gets none from it, keeps its own.
Message LibraryReason(const char* Reason) {
    std::string text = Reason != nullptr ? Reason : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    if (text.empty()) return Message(MessageId::ArchiveDamaged);
    if (text.find('\n') != std::string::npos) text += '.';
    return Message::Plain(std::move(text));
}

// libarchive has no UTF-8 name to give where the C library's locale cannot
// hold one (on Windows, always); its wide name is right everywhere. A name
// that is no text in any character set (a zip's raw bytes) comes as it is.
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

ArchiveReader::ArchiveReader(const std::string& Path, Use Purpose)
    : Path_(Path), Purpose_(Purpose), File_(Path), Block_(kReadBlockSize), Archive_(archive_read_new()) {
    if (Archive_ == nullptr) throw FileError(MessageId::CouldNotRead, Path, Message(MessageId::NotEnoughMemory));
    const Utf8NameLocale names;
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

ArchiveReader::~ArchiveReader() { archive_read_free(Archive_); }

std::optional<ArchiveMember> ArchiveReader::NextMember() {
    // libarchive 3.6 loses its place in a 7z block when it skips a member
    // whose size is a multiple of 64 KiB and then reads a later one
    // ("Truncated 7-Zip file body"). Unpacking the member instead costs
    // nothing more: a skip within a block unpacks it as well.
    const bool sevenZip = (archive_format(Archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_7ZIP;
    if (Purpose_ == Use::Reading && sevenZip && !MemberEnded_) DiscardData();

    const Utf8NameLocale names;
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(Archive_, &entry);
    if (result == ARCHIVE_EOF) {
        Member_.reset();
        Entry_ = nullptr;
        return std::nullopt;
    }
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN) Fail(Path_);

    ArchiveMember member;
    member.Name = EntryName(entry);
    member.Regular = archive_entry_filetype(entry) == AE_IFREG;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0) {
        member.Size = static_cast<std::uint64_t>(archive_entry_size(entry));
    }
    member.Position = NextPosition_++;
    Entry_ = entry;
    Member_ = member;
    MemberUnpacked_ = 0;
    MemberEnded_ = false;
    return member;
}

std::size_t ArchiveReader::ReadData(char* Buffer, std::size_t Count) {
    if (Count == 0 || !Member_ || MemberEnded_) return 0;
    const la_ssize_t got = archive_read_data(Archive_, Buffer, Count);
    if (got < 0) FailInMember();
    if (got == 0) {
        MemberEnded_ = true;
        if (Member_->Size && MemberUnpacked_ < *Member_->Size) {
            RefuseMember(Message(MessageId::MemberDamaged).Part(Message(MessageId::UnpacksToFewerBytes)));
        }
        return 0;
    }
    MemberUnpacked_ += static_cast<std::uint64_t>(got);
    CountUnpacked(static_cast<std::size_t>(got));
    // The recorded size is what the rest of the program relies on, so a
    // member that goes on is refused rather than cut short.
    if (Member_->Size && MemberUnpacked_ > *Member_->Size) {
        RefuseMember(Message(MessageId::UnpacksToMoreBytes));
    }
    return static_cast<std::size_t>(got);
}

std::uint64_t ArchiveReader::DiscardData() {
    std::vector<char> scratch(kReadBlockSize);
    while (ReadData(scratch.data(), scratch.size()) != 0) {
    }
    return MemberUnpacked_;
}

std::vector<ArchiveMember> ArchiveReader::ListMembers(const std::string& Path,
                                                      const std::unordered_set<std::string>& Names) {
    ArchiveReader reader(Path, Use::Listing);
    std::vector<ArchiveMember> members;
    while (auto member = reader.NextMember()) {
        if (!member->Regular || !Names.contains(member->Name)) continue;
        if (!member->Size) member->Size = reader.DiscardData();
        members.push_back(*member);
    }
    return members;
}

const ArchiveMember& ArchiveReader::ChooseMember(const std::vector<ArchiveMember>& Members, const std::string& Path,
                                                 const std::string& Name) {
    std::vector<const ArchiveMember*> named;
    for (const ArchiveMember& member : Members) {
        if (member.Regular && member.Name == Name) named.push_back(&member);
    }
    const std::string member = MemberDisplayName(Path, Name);
    if (named.empty()) throw FileError(MessageId::CouldNotRead, member, Message(MessageId::ArchiveHoldsNoSuchMember));
    if (named.size() == 1) return *named.front();
    std::vector<Message> lines;
    for (const ArchiveMember* candidate : named) {
        Message line(candidate->Size ? MessageId::SameNamedMemberSized : MessageId::SameNamedMember);
        line.Number(candidate->Position + 1);
        if (candidate->Size) line.Count(*candidate->Size);
        lines.push_back(std::move(line));
    }
    throw FileError(MessageId::CouldNotRead, member,
                    Message(MessageId::ArchiveHoldsSeveralOfThatName).Count(named.size()).Part(MessageList(lines)));
}

bool ArchiveReader::HasArchiveSignature(std::string_view Head) { return !ArchiveFormat(Head).empty(); }

std::string_view ArchiveReader::ArchiveFormat(std::string_view Head) {
    for (const ArchiveSignature& signature : kSignatures) {
        if (Head.substr(0, signature.Bytes.size()) == signature.Bytes) return signature.Format;
    }
    return {};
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
        self.ReadFailure_ = error;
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

void ArchiveReader::CountUnpacked(std::size_t Count) {
    Unpacked_ += Count;
    if (Unpacked_ > kMaxArchiveUnpackedLength) {
        throw FileError(MessageId::CouldNotRead, Path_, Message(MessageId::ArchiveUnpacksTooLarge));
    }
}

void ArchiveReader::Fail(const std::string& Name) const {
    if (ReadFailure_) throw *ReadFailure_;
    throw FileError(MessageId::CouldNotRead, Name, LibraryReason(archive_error_string(Archive_)));
}

void ArchiveReader::FailInMember() const {
    // A member that cannot be unpacked without its password is not damaged.
    if (ReadFailure_ || archive_entry_is_encrypted(Entry_)) Fail(MemberDisplayName(Path_, Member_->Name));
    // Nor is one whose packing asks for more memory than there is (a 7z's
    // dictionary may ask for 4 GiB).
    if (archive_errno(Archive_) == ENOMEM) {
        RefuseMember(Message(MessageId::MemberTooLargeToUnpack).Part(LibraryReason(archive_error_string(Archive_))));
    }
    RefuseMember(Message(MessageId::MemberDamaged).Part(LibraryReason(archive_error_string(Archive_))));
}

void ArchiveReader::RefuseMember(Message Reason) const {
    throw FileError(MessageId::CouldNotRead, MemberDisplayName(Path_, Member_->Name), std::move(Reason));
}

}  // namespace orvendel
