#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/image_source.h"
#include "tests/support/cart_image_builder.h"

namespace orvendel {

// The SMD file holding Plain, whose length must be a multiple of 16384: the
// inverse of the reader's de-interleaving.
std::string Interleave(const std::string& Plain);

enum class ArchiveKind { Zip, SevenZip };

struct MemberSpec {
    std::string Name;
    std::string Bytes;
    // Deflated in a zip, stored otherwise. A 7z packs all its members alike:
    // with LZMA when any of them asks for it.
    bool Compressed = true;
};

// Writes an archive with libarchive's writer. A non-empty Passphrase
// encrypts every member of a zip. Names are UTF-8 whatever the locale: a zip
// flags those beyond ASCII as UTF-8, a 7z records them in UTF-16.
void WriteArchive(const std::filesystem::path& Path, ArchiveKind Kind, const std::vector<MemberSpec>& Members,
                  const std::string& Passphrase = {});

// A member name beyond ASCII as one kind of archive records it: a 7z in
// UTF-16, a zip in UTF-8 with the flag that says so, or, as Info-ZIP writes
// them, a zip's raw bytes without the flag.
struct ArchiveNameCase {
    const char* Label;
    ArchiveKind Kind;
    std::string Name;  // UTF-8, or the raw bytes of a zip's unflagged name
    bool RawZipName = false;
    std::string Shown;  // as the command line writes it: bytes that are not UTF-8 as "\xNN"
};

// Accents, Japanese and an emoji (a UTF-16 surrogate pair in a 7z) in both
// kinds, and raw zip names. Not the raw ones on Windows, which reads a zip's
// unflagged names in its own code page.
std::vector<ArchiveNameCase> ArchiveNameCases();

// Writes the case's archive at Path, holding Bytes under the case's name.
void WriteNameCaseArchive(const std::filesystem::path& Path, const ArchiveNameCase& Case, const std::string& Bytes);

// Rewrites, in a zip written by WriteArchive, the unpacked size that the
// local and central headers of its first member record.
void SetRecordedZipSize(const std::filesystem::path& Path, std::uint32_t Size);

// Rewrites the dictionary size that the LZMA coder of a 7z written by
// WriteArchive (compressed, so LZMA) asks for, and the header's checksums.
void SetSevenZipDictionarySize(const std::filesystem::path& Path, std::uint32_t Size);

// Spoils the record that leads readers to a zip's central directory, so that
// they go by the members' own headers, and takes the unpacked sizes out of
// those headers of deflated members, whose sizes then follow their data.
void HideZipDirectory(const std::filesystem::path& Path);

// Turns a zip written by WriteArchive with one deflated member and then
// HideZipDirectory into one holding Count copies of that member, named
// "copy0000.bin" onwards (the member's name must be as long).
void RepeatStreamedZipMember(const std::filesystem::path& Path, std::size_t Count);

// Serves Bytes in pieces of at most Piece bytes, as files and archives may,
// while announcing Announced bytes.
class PiecewiseSource : public ImageSource {
public:
    PiecewiseSource(std::string Name, std::string Bytes, std::size_t Piece, std::uint64_t Announced);
    const std::string& DisplayName() const override { return Name_; }
    std::uint64_t Length() const override { return Announced_; }
    std::size_t Read(char* Buffer, std::size_t Count) override;

private:
    std::string Name_;
    std::string Bytes_;
    std::size_t Piece_;
    std::uint64_t Announced_;
    std::size_t Position_ = 0;
};

}  // namespace orvendel
