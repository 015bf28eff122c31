/*
 * Packs built cartridge images into zip and 7z archives in a temporary folder, then checks that
 * they are found, identified and read back byte for byte, or refused with a message that names the
 * archive or member. The fixture supplies one image in plain and interleaved form, and the tests
 * write it with whatever neighbours, names or false sizes they need. Three entry points meet the
 * same archives: InspectImage looks through the whole file, InspectMember looks at one named
 * member, and OpenImage yields a source to read. Damage may surface either on opening or only
 * while reading, so many tests drain the source inside ErrorOf.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "core/file_error.h"
#include "formats/archive_member_source.h"
#include "formats/archive_reader.h"
#include "formats/image_identity.h"
#include "formats/image_inspection.h"
#include "formats/image_opener.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_kind_printing.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

// Drains the source until Read returns 0, so an error raised part way leaves the caller with no
// partial text. A 65536-byte image does not come out even: with full reads it takes 21 of 3000
// bytes and a last one of 2536, which exercises a read that stops short of the buffer.
std::string ReadAll(ImageSource& Source) {
    std::string all;
    std::vector<char> buffer(3000);  // not a divisor of any block size
    while (const std::size_t got = Source.Read(buffer.data(), buffer.size())) all.append(buffer.data(), got);
    return all;
}

// The message of the FileError that Action throws, or a note that it threw none.
template <typename F>
std::string ErrorOf(F Action) {
    // Only a FileError is turned into text. An exception of another type leaves this function and
    // fails the test, so a wrong error type cannot pass for a wrong message. The note returned
    // when nothing is thrown matches none of the expected messages.
    try {
        Action();
    } catch (const FileError& error) {
        return error.what();
    }
    return "<no error>";
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Keeps the order of the candidates, so the tests that compare this list check the order of the
// offer as well as its content.
std::vector<std::string> MembersOf(const ImageInspection& Inspection) {
    std::vector<std::string> names;
    for (const ImageCandidate& candidate : Inspection.Candidates) names.push_back(candidate.Location.Member);
    return names;
}

// Google Test builds a new fixture for each test, so every test starts with its own folder. Within
// one test the loops reuse a file name, and each round depends on Write having replaced the
// archive of the round before.
class Archives : public ::testing::Test {
protected:
    TempFolder folder_;
    // 4 * 16384 is 65536 bytes, the number that the test of duplicate names spells out in its
    // expected text. Changing the size here means changing it there.
    const std::string plain_ = PlainImageOfType(CartType::SonicAndKnuckles, 4 * 16384);
    // Must stay declared after plain_: members are initialised in the order of their declaration,
    // and this one is computed from the other.
    const std::string smd_ = Interleave(plain_);

    std::string Write(const std::string& Name, ArchiveKind Kind, const std::vector<MemberSpec>& Members) {
        const std::string path = (folder_ / Name).string();
        WriteArchive(path, Kind, Members);
        return path;
    }
};

// Stored and packed members must give the same bytes, and an SMD member must come out as the plain
// image it was made from. The readme comes first in each archive, so the member has to be found
// beyond another one, and the .arc extension tells nothing about the kind of archive.
TEST_F(Archives, MembersReadAsTheirPlainBytesInEveryPacking) {
    struct Case {
        const char* Label;
        ArchiveKind Kind;
        bool Compressed;
        bool Smd;
    };
    const Case cases[] = {
        {"zip stored", ArchiveKind::Zip, false, false},     {"zip deflated", ArchiveKind::Zip, true, false},
        {"zip deflated SMD", ArchiveKind::Zip, true, true}, {"7z stored", ArchiveKind::SevenZip, false, false},
        {"7z LZMA", ArchiveKind::SevenZip, true, false},    {"7z LZMA SMD", ArchiveKind::SevenZip, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string member = c.Smd ? "dumps/s&k.smd" : "s&k.bin";
        const std::string path =
            Write(std::string(c.Label) + ".arc", c.Kind,
                  {{"readme.txt", "not an image", c.Compressed}, {member, c.Smd ? smd_ : plain_, c.Compressed}});
        const OpenedImage image = OpenImage({path, member});
        EXPECT_EQ(image.Format, c.Smd ? ImageFormat::Smd : ImageFormat::Plain);
        // The length is that of the image after decoding, so it equals the plain size for the SMD
        // cases too.
        EXPECT_EQ(image.Source->Length(), plain_.size());
        EXPECT_EQ(image.Source->DisplayName(), path + "#" + member);
        EXPECT_EQ(ReadAll(*image.Source), plain_);

        // Each call unpacks afresh.
        const ImageOpener opener = OpenerFor({path, member});
        EXPECT_EQ(ReadAll(*opener()), plain_);
        EXPECT_EQ(ReadAll(*opener()), plain_);
    }
}

// Three kinds of member must be passed over here: text under an image's extension, a folder entry
// and an empty file. What is left is an SMD image whose extension is not one that marks an image.
TEST_F(Archives, ChoosesTheOneCartridgeImageByContent) {
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        // The image's name says nothing; the other members' names mislead.
        const std::string path =
            Write("one.arc", kind, {{"notes.bin", "just text"}, {"folder/", ""}, {"game.rom", smd_}, {"empty.md", ""}});
        const ImageInspection inspection = InspectImage(path);
        EXPECT_TRUE(inspection.Archive);
        ASSERT_EQ(inspection.Candidates.size(), 1u);
        const ImageCandidate& chosen = inspection.Candidates[0];
        EXPECT_EQ(chosen.Location, (ImageLocation{path, "game.rom"}));
        EXPECT_EQ(chosen.Format, ImageFormat::Smd);
        // Inspection reports the decoded length, not the size of the interleaved member.
        EXPECT_EQ(chosen.Length, plain_.size());
    }
}

// Content decides first and names only afterwards. If some of the images found carry an image
// extension, just those are offered; if none does, all are. In the first case both members are
// images, yet S&K.BIN alone is kept, which also shows that capitals in the extension count. In the
// last, .rom marks neither, so both stay.
TEST_F(Archives, ExtensionsBreakTiesAndSeveralImagesAreOffered) {
    const std::string s3 = PlainImageOfType(CartType::Sonic3, 16384);
    struct Case {
        const char* Label;
        std::vector<MemberSpec> Members;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {"one named as an image", {{"s3.dat", s3}, {"S&K.BIN", plain_}}, {"S&K.BIN"}},
        {"two named as images", {{"s3.gen", s3}, {"readme.txt", "text"}, {"s&k.smd", smd_}}, {"s3.gen", "s&k.smd"}},
        {"none named as images", {{"a.rom", s3}, {"b.rom", plain_}}, {"a.rom", "b.rom"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string path = Write("several.zip", ArchiveKind::Zip, c.Members);
        EXPECT_EQ(MembersOf(InspectImage(path)), c.Expected);
    }
}

// An image extension does not save a member whose content is text, as cover.md shows. An archive
// with no members at all ends in the same refusal rather than in an empty list of candidates.
TEST_F(Archives, AnArchiveWithoutImagesIsRefusedByName) {
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        const std::string path = Write("Nothing Here.arc", kind, {{"readme.txt", "text"}, {"cover.md", "# notes"}});
        EXPECT_EQ(ErrorOf([&] { InspectImage(path); }), "Could not use \"" + path + "\": it holds no cartridge image.");
        const std::string empty = Write("empty.arc", kind, {});
        EXPECT_TRUE(Contains(ErrorOf([&] { InspectImage(empty); }), "holds no cartridge image"));
    }
}

TEST_F(Archives, DamagedArchivesGiveLibarchivesReason) {
    const std::string zip = Write("good.zip", ArchiveKind::Zip, {{"s&k.bin", plain_}});
    const std::string sevenZip = Write("good.7z", ArchiveKind::SevenZip, {{"s&k.bin", plain_}});
    const std::string zipBytes = ReadFile(zip);
    const std::string sevenZipBytes = ReadFile(sevenZip);

    std::string flipped = zipBytes;  // deflated data garbled, the directory intact
    // The loop starts beyond a zip entry's fixed 30-byte header and the 7-byte name, so the member
    // can still be found under its name. It stops at half the file, well before the directory at
    // the end. XOR with a value other than zero changes every byte it touches.
    for (std::size_t i = 50; i < zipBytes.size() / 2; ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);

    struct Case {
        const char* Name;
        std::string Bytes;
    };
    const Case cases[] = {
        {"truncated.zip", zipBytes.substr(0, zipBytes.size() / 2)},
        {"truncated.7z", sevenZipBytes.substr(0, sevenZipBytes.size() / 2)},
        {"garbled.zip", flipped},
        {"signature only.7z", sevenZipBytes.substr(0, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = (folder_ / c.Name).string();
        WriteFile(path, c.Bytes);
        // Inspection may get through a damaged archive without an error, so each candidate is also
        // opened and read to its end. Whichever step throws first supplies the message.
        const std::string inspected = ErrorOf([&] {
            for (const ImageCandidate& candidate : InspectImage(path).Candidates)
                ReadAll(*OpenImage(candidate.Location).Source);
        });
        const std::string opened = ErrorOf([&] { ReadAll(*OpenImage({path, "s&k.bin"}).Source); });
        // Both ways in must name the archive and give a reason. The quote, colon and space after
        // the name take 3 characters, and the length check asks for more than one beyond them, so
        // a reason that is nothing but a full stop fails.
        for (const std::string& message : {inspected, opened}) {
            EXPECT_TRUE(Contains(message, "Could not read \"" + path)) << message;
            // The reason follows the name; never an empty one.
            EXPECT_GT(message.size(), message.find("\": ") + 4) << message;
        }
    }
}

// Opening, inspecting the whole archive and inspecting the named member must all blame the member,
// not just the archive. Inspection may not skip what it cannot decrypt, or the archive would seem
// to hold no image.
TEST_F(Archives, APasswordProtectedMemberIsRefusedWithTheReason) {
    const std::string path = (folder_ / "locked.zip").string();
    WriteArchive(path, ArchiveKind::Zip, {{"s&k.bin", plain_}}, "secret");
    const std::string opened = ErrorOf([&] { ReadAll(*OpenImage({path, "s&k.bin"}).Source); });
    const std::string inspected = ErrorOf([&] { InspectImage(path); });
    const std::string named = ErrorOf([&] { InspectMember({path, "s&k.bin"}); });
    // The search text leaves out the first letter of the word, so it matches with a capital or
    // without.
    for (const std::string& message : {opened, inspected, named}) {
        EXPECT_TRUE(Contains(message, "Could not read \"" + path + "#s&k.bin\": ")) << message;
        // It needs its password; nothing in it is damaged.
        EXPECT_TRUE(Contains(message, "assphrase")) << message;
        EXPECT_FALSE(Contains(message, "damaged")) << message;
    }
}

// AddressSanitizer (GCC's and Clang's way of saying so) reserves more
// address space than any limit here would leave it.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVENDEL_UNDER_ASAN
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVENDEL_UNDER_ASAN
#endif

#if !defined(_WIN32) && !defined(ORVENDEL_UNDER_ASAN)
// A limit on this process's address space, while it lives: one gigabyte
// more than it uses now.
class AddressSpaceLimit {
public:
    // The old limit is read first, since the destructor needs it and the new one is a copy of it.
    // Just the soft limit is changed: the hard limit stays as it was, which lets an ordinary
    // process raise the soft one again afterwards.
    AddressSpaceLimit() {
        getrlimit(RLIMIT_AS, &Old_);
        std::ifstream statm("/proc/self/statm");
        std::uint64_t pages = 0;
        statm >> pages;
        rlimit limit = Old_;
        // The first number in statm is the size of the process in pages, hence the multiplication
        // by the page size. A process of 50000 pages of 4096 bytes uses 204800000 bytes and may
        // grow by another 1073741824.
        limit.rlim_cur = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (1ull << 30);
        setrlimit(RLIMIT_AS, &limit);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &Old_); }

private:
    rlimit Old_{};
};

// The member itself is small; what cannot be had is the dictionary that the archive asks for. The
// message must therefore speak of size, because calling the file damaged would send the user
// looking for another copy.
TEST_F(Archives, AMemberNeedingMoreMemoryThanThereIsIsTooLargeNotDamaged) {
    const std::string path = Write("big dictionary.7z", ArchiveKind::SevenZip, {{"s&k.bin", plain_}});
    SetSevenZipDictionarySize(path, 0xFFFFFFFF);  // 4 GiB
    // Declared after the archive is written and altered, so that only the reading runs under the
    // limit. It lasts to the end of the test.
    const AddressSpaceLimit limit;
    const std::string expected = "Could not read \"" + path + "#s&k.bin\": it is too large to unpack: ";
    for (const std::string& message : {ErrorOf([&] { InspectImage(path); }), ErrorOf([&] {
                                           ReadAll(*OpenImage({path, "s&k.bin"}).Source);
                                       })}) {
        EXPECT_TRUE(message.starts_with(expected)) << message;
    }
}
#endif

TEST_F(Archives, MembersLargerThanAnyCartridgeAreNotUnpacked) {
    // The member holds a small image but records 100 MiB: refusing it
    // without unpacking it is the only way its true bytes stay unread.
    const std::string path = Write("claims.zip", ArchiveKind::Zip, {{"huge.bin", plain_, false}});
    SetRecordedZipSize(path, 100u * 1024 * 1024);
    // OpenImage alone must throw, with nothing read from a source. Inspection treats the same
    // member differently: it passes over it, and the archive then counts as holding no image.
    EXPECT_EQ(ErrorOf([&] {
                  OpenImage({path, "huge.bin"});
              }),
              "Could not read \"" + path + "#huge.bin\": it unpacks to more than 64 MiB, larger than any cartridge.");
    EXPECT_TRUE(Contains(ErrorOf([&] { InspectImage(path); }), "holds no cartridge image."));
}

TEST_F(Archives, AMemberThatUnpacksBeyondItsRecordedSizeIsStopped) {
    // 65 MiB of image that records 64 KiB: reading ends with an error right
    // after the recorded length instead of unpacking the rest.
    std::string big = plain_;
    // 65 MiB is more than the 64 MiB a member may have, but the recorded 64 KiB is within that
    // limit. Opening therefore succeeds, and the surplus can only be noticed while reading.
    big.resize(65u * 1024 * 1024, '\0');
    const std::string path = Write("lies.zip", ArchiveKind::Zip, {{"s&k.bin", big}});
    SetRecordedZipSize(path, static_cast<std::uint32_t>(plain_.size()));

    // Stands outside ErrorOf because opening has to succeed: the length is taken from the
    // archive's record, and the error belongs to the reading below.
    const OpenedImage image = OpenImage({path, "s&k.bin"});
    EXPECT_EQ(image.Source->Length(), plain_.size());
    std::string read;
    const std::string message = ErrorOf([&] { read = ReadAll(*image.Source); });
    EXPECT_TRUE(Contains(message, "#s&k.bin\": it unpacks to more bytes than the archive records.")) << message;
}

TEST_F(Archives, MembersWithoutARecordedSizeAreMeasuredUpToTheLimit) {
    // Without its directory, a zip's deflated members record no size.
    const std::string small = Write("no sizes.zip", ArchiveKind::Zip, {{"readme.txt", "text"}, {"s&k.smd", smd_}});
    HideZipDirectory(small);
    const ImageInspection inspection = InspectImage(small);
    ASSERT_EQ(inspection.Candidates.size(), 1u);
    EXPECT_EQ(inspection.Candidates[0].Format, ImageFormat::Smd);
    EXPECT_EQ(inspection.Candidates[0].Length, plain_.size());
    const OpenedImage image = OpenImage({small, "s&k.smd"});
    EXPECT_EQ(image.Source->Length(), plain_.size());
    EXPECT_EQ(ReadAll(*image.Source), plain_);

    std::string big = plain_;
    // One byte over the limit is the smallest size that must be refused. With no recorded size to
    // go by, the opener has to unpack the member to learn its length, so the error comes from
    // OpenImage before any read by the caller.
    big.resize(kMaxMemberLength + 1, '\0');
    const std::string huge = Write("huge.zip", ArchiveKind::Zip, {{"s&k.bin", big}});
    HideZipDirectory(huge);
    EXPECT_EQ(ErrorOf([&] {
                  OpenImage({huge, "s&k.bin"});
              }),
              "Could not read \"" + huge + "#s&k.bin\": it unpacks to more than 64 MiB, larger than any cartridge.");
}

TEST_F(Archives, EveryMemberOfASolidArchiveOpens) {
    // Sizes that are multiples of 64 KiB, as every cartridge's is, packed
    // one after the other in a single block.
    const std::string s3 = PlainImageOfType(CartType::Sonic3, 2 * 65536);
    struct Case {
        const char* Label;
        ArchiveKind Kind;
        bool Compressed;
    };
    const Case cases[] = {
        {"7z LZMA", ArchiveKind::SevenZip, true},
        {"7z stored", ArchiveKind::SevenZip, false},
        {"zip", ArchiveKind::Zip, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string path =
            Write("solid.arc", c.Kind,
                  {{"a.bin", s3, c.Compressed}, {"b.bin", plain_, c.Compressed}, {"c.smd", smd_, c.Compressed}});
        EXPECT_EQ(MembersOf(InspectImage(path)), (std::vector<std::string>{"a.bin", "b.bin", "c.smd"}));
        // The members are opened out of their order, the first one last. Each opening must reach
        // its member without relying on where the one before it stopped.
        EXPECT_EQ(ReadAll(*OpenImage({path, "b.bin"}).Source), plain_);
        EXPECT_EQ(ReadAll(*OpenImage({path, "c.smd"}).Source), plain_);
        EXPECT_EQ(ReadAll(*OpenImage({path, "a.bin"}).Source), s3);
    }
}

// Inspection and opening reach an image's format, length and identity separately, and this holds
// them to the same answers for zip, 7z, a zip without its directory and files outside any archive.
// Digests are computed only when the second argument asks for them; the cartridge type is there
// either way.
TEST_F(Archives, InspectionIdentifiesEachImageAsOpeningItWould) {
    const std::string s3 = PlainImageOfType(CartType::Sonic3, 2 * 65536);
    const std::vector<MemberSpec> members{{"readme.txt", "text"}, {"s3.bin", s3}, {"s&k.smd", smd_}};
    const std::string zip = Write("images.zip", ArchiveKind::Zip, members);
    const std::string sevenZip = Write("images.7z", ArchiveKind::SevenZip, members);
    // Without sizes ahead of the data, an SMD image's format shows only at its end.
    const std::string streamed = Write("streamed.zip", ArchiveKind::Zip, members);
    HideZipDirectory(streamed);
    const std::string plainFile = (folder_ / "s3.bin").string(), smdFile = (folder_ / "s&k.smd").string();
    WriteFile(plainFile, s3);
    WriteFile(smdFile, smd_);

    for (const std::string& path : {zip, sevenZip, streamed, plainFile, smdFile}) {
        SCOPED_TRACE(path);
        const ImageInspection hashed = InspectImage(path, true);
        const ImageInspection unhashed = InspectImage(path);
        // The loop uses one index for both lists, so a difference in length has to end the test
        // here.
        ASSERT_EQ(hashed.Candidates.size(), unhashed.Candidates.size());
        for (std::size_t i = 0; i < hashed.Candidates.size(); ++i) {
            const ImageCandidate& candidate = hashed.Candidates[i];
            SCOPED_TRACE(candidate.Location.Member);
            const OpenedImage image = OpenImage(candidate.Location);
            const ImageIdentity opened = IdentifyImage(*image.Source);
            EXPECT_EQ(candidate.Format, image.Format);
            EXPECT_EQ(candidate.Length, opened.Cart.Length);
            EXPECT_EQ(candidate.Identity.Cart.Type, opened.Cart.Type);
            EXPECT_EQ(candidate.Identity.Cart.SerialNumber, opened.Cart.SerialNumber);
            ASSERT_TRUE(candidate.Identity.Digest.has_value());
            EXPECT_EQ(candidate.Identity.Digest->Sha1, opened.Digest->Sha1);
            EXPECT_EQ(candidate.Identity.Digest->Crc32, opened.Digest->Crc32);
            EXPECT_EQ(candidate.Identity.Digest->Size, opened.Digest->Size);

            EXPECT_FALSE(unhashed.Candidates[i].Identity.Digest.has_value());
            EXPECT_EQ(unhashed.Candidates[i].Identity.Cart.Type, opened.Cart.Type);
        }
    }
}

// Neither the content nor the order may settle which member is meant: the name is refused even
// though only one of the two is an image. Positions count from 1 and include every member, so with
// notes.txt between them the two are files 1 and 3.
TEST_F(Archives, ANameTwoMembersShareIsRefusedListingBoth) {
    const MemberSpec text{"s&k.bin", "not an image"}, image{"s&k.bin", plain_}, notes{"notes.txt", "text"};
    struct Case {
        const char* Label;
        std::vector<MemberSpec> Members;
        std::string Listed;
    };
    const Case cases[] = {
        {"the image second", {text, notes, image}, "file 1 of the archive, 12 bytes\n  file 3 of the archive, 65536"},
        {"the image first", {image, notes, text}, "file 1 of the archive, 65536 bytes\n  file 3 of the archive, 12"},
    };
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.Label);
            const std::string path = Write("twice.arc", kind, c.Members);
            // Listed breaks off before the last unit, which is added here. In the first case the
            // text ends in "file 1 of the archive, 12 bytes" and "file 3 of the archive, 65536
            // bytes", each on a line of its own.
            const std::string expected = "Could not read \"" + path +
                                         "#s&k.bin\": the archive holds 2 files of that name, so it is unclear which "
                                         "is meant:\n  " +
                                         c.Listed + " bytes";
            EXPECT_EQ(ErrorOf([&] { InspectImage(path); }), expected);
            EXPECT_EQ(ErrorOf([&] { InspectMember({path, "s&k.bin"}); }), expected);
            EXPECT_EQ(ErrorOf([&] { OpenImage({path, "s&k.bin"}); }), expected);
        }
    }
}

TEST_F(Archives, AMemberNamedIsLookedIntoAloneAndMustBeAnImage) {
    const std::string s3 = PlainImageOfType(CartType::Sonic3, 16384);
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        SCOPED_TRACE(kind == ArchiveKind::Zip ? "zip" : "7z");
        const std::string both = Write("both.arc", kind, {{"readme.txt", "text"}, {"s3.dat", s3}, {"S&K.BIN", smd_}});
        const std::string none = Write("none.arc", kind, {{"readme.txt", "text"}});

        // Inspection offers the image named as one alone; naming the other takes it all the same.
        const ImageCandidate s3Member = InspectMember({both, "s3.dat"}, true);
        EXPECT_EQ(s3Member.Location, (ImageLocation{both, "s3.dat"}));
        EXPECT_EQ(s3Member.Identity.Cart.SerialNumber, HeaderOfType(CartType::Sonic3).SerialNumber);
        EXPECT_TRUE(s3Member.Identity.Digest.has_value());
        const ImageCandidate skMember = InspectMember({both, "S&K.BIN"});
        EXPECT_EQ(skMember.Format, ImageFormat::Smd);
        EXPECT_EQ(skMember.Length, plain_.size());

        for (const std::string& path : {both, none}) {
            SCOPED_TRACE(path);
            std::string message;
            // Catches the particular type instead of using ErrorOf, since a member that is no
            // image must be distinguishable from one that cannot be read. If nothing is thrown,
            // message stays empty and the comparison fails.
            try {
                InspectMember({path, "readme.txt"});
            } catch (const NoCartridgeImageError& error) {
                message = error.what();
            }
            EXPECT_EQ(message, "Could not use \"" + path + "#readme.txt\": it is not a cartridge image.");
            EXPECT_EQ(ErrorOf([&] {
                          InspectMember({path, "other.bin"});
                      }),
                      "Could not read \"" + path + "#other.bin\": the archive holds no file of that name.");
        }
    }
}

TEST_F(Archives, AnArchiveOfMoreImagesThanAreListedIsRefusedButItsMembersOpenByName) {
    const std::string tiny = PlainImageOfType(CartType::Sonic3, 1024);
    std::vector<MemberSpec> members;
    // The loop includes the limit itself, so it makes one image more than may be listed.
    for (std::size_t i = 0; i <= kMaxArchiveImages; ++i) members.push_back({std::to_string(i) + ".bin", tiny});
    const std::string path = Write("many.zip", ArchiveKind::Zip, members);
    EXPECT_EQ(ErrorOf([&] { InspectImage(path); }),
              "Could not use \"" + path + "\": it holds more than " + std::to_string(kMaxArchiveImages) +
                  " cartridge images, more than are listed from any one archive.");
    // The limit applies to listing alone: the last member, the one too many, is still reached by
    // its name.
    EXPECT_EQ(InspectMember({path, members.back().Name}).Identity.Cart.SerialNumber,
              HeaderOfType(CartType::Sonic3).SerialNumber);

    // Removing one member leaves exactly the limit, which must still be accepted in full.
    members.pop_back();
    const std::string most = Write("most.zip", ArchiveKind::Zip, members);
    EXPECT_EQ(InspectImage(most).Candidates.size(), kMaxArchiveImages);
}

// Libarchive converts names through the C library's locale, and this test,
// as the command line, runs in the "C" locale, which holds no name beyond ASCII.
TEST_F(Archives, MemberNamesBeyondAsciiComeThroughInTheCLocale) {
    // A precondition of the test: passing null only asks for the locale and changes nothing. In a
    // locale that can hold these names the checks below could succeed without showing anything
    // about the "C" locale.
    ASSERT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
    for (const ArchiveNameCase& c : ArchiveNameCases()) {
        SCOPED_TRACE(c.Label);
        const std::string path = (folder_ / "names.arc").string();
        WriteNameCaseArchive(path, c, plain_);
        EXPECT_EQ(MembersOf(InspectImage(path)), std::vector<std::string>{c.Name});
        EXPECT_EQ(InspectMember({path, c.Name}).Length, plain_.size());
        EXPECT_EQ(ReadAll(*OpenImage({path, c.Name}).Source), plain_);
    }
}

TEST_F(Archives, AMemberShorterThanItsRecordedSizeIsDamaged) {
    // S&K at a length only the combined cartridge has: taken at its word, it
    // would pass for an image that is already locked on.
    const std::string path = Write("short.zip", ArchiveKind::Zip, {{"s&k.bin", plain_, false}});
    // The record now claims 65536 + 16384 = 81920 bytes while the data ends after 65536. Both
    // inspecting the archive and identifying the opened image have to notice the gap instead of
    // trusting the record.
    SetRecordedZipSize(path, static_cast<std::uint32_t>(plain_.size() + 16384));
    const std::string inspected = ErrorOf([&] { InspectImage(path); });
    const std::string opened = ErrorOf([&] { IdentifyImage(*OpenImage({path, "s&k.bin"}).Source); });
    for (const std::string& message : {inspected, opened}) {
        EXPECT_TRUE(message.starts_with("Could not read \"" + path + "#s&k.bin\": it is damaged")) << message;
        // libarchive's reason, where it gives one, ends with a line feed.
        EXPECT_TRUE(message.ends_with(".") && message.find('\n') == std::string::npos) << message;
    }
}

TEST_F(Archives, AStreamedZipIsUnpackedOnlyUpToTheBudget) {
    // Each copy packs 64 MiB of zeros into 64 KiB; enough of them to pass
    // the budget, and each must be unpacked to find the next.
    const std::string path =
        Write("copies.zip", ArchiveKind::Zip, {{"copy0000.bin", std::string(kMaxMemberLength, '\0')}});
    HideZipDirectory(path);
    // The count comes to 512 / 64 + 1 = 9, and nine members of 64 MiB make 576 MiB, past the
    // budget of 512. Each is within the limit for a single member, so only the sum can stop the
    // inspection, and the message names the archive without a member.
    RepeatStreamedZipMember(path, kMaxArchiveUnpackedLength / kMaxMemberLength + 1);
    const std::string expected =
        "Could not read \"" + path + "\": it unpacks to more than 512 MiB, more than is read from any one archive.";
    EXPECT_EQ(ErrorOf([&] { InspectImage(path); }), expected);
}

}  // namespace

}  // namespace orvendel
