#include "formats/image_identity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/file_error.h"
#include "core/known_dumps.h"
#include "formats/image_digest.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_kind_printing.h"

namespace orvendel {

namespace {

// Hands out the image in reads of at most MaxRead bytes, as an archive or a
// pipe may, and can announce another length than it holds.
class ScriptedSource : public ImageSource {
public:
    ScriptedSource(std::string Bytes, std::size_t MaxRead, std::uint64_t Announced)
        : Bytes_(std::move(Bytes)), MaxRead_(MaxRead), Announced_(Announced) {}
    ScriptedSource(std::string Bytes, std::size_t MaxRead) : ScriptedSource(Bytes, MaxRead, Bytes.size()) {}

    const std::string& DisplayName() const override { return Name_; }
    std::uint64_t Length() const override { return Announced_; }
    std::size_t Read(char* Buffer, std::size_t Count) override {
        const std::size_t n = std::min({Count, MaxRead_, Bytes_.size() - Position_});
        std::memcpy(Buffer, Bytes_.data() + Position_, n);
        Position_ += n;
        BytesRead += n;
        return n;
    }

    std::uint64_t BytesRead = 0;

private:
    std::string Name_ = "member.bin in set.zip";
    std::string Bytes_;
    std::size_t MaxRead_;
    std::uint64_t Announced_;
    std::size_t Position_ = 0;
};

ImageDigest DigestOf(const std::string& Bytes) {
    ImageDigester digester;
    digester.Update(Bytes.data(), Bytes.size());
    return digester.Finish();
}

// Identification and hashing agree with each done alone, whatever size the
// reads come in: the header is kept across reads that split it.
TEST(IdentifyImage, OnePassGivesTheCartridgeAndTheDigest) {
    const std::string image = BuildCartImageOfType(CartType::Sonic3, 600000, 9);
    for (const std::size_t maxRead : {1u, 3u, 0x120u, 4096u, 1u << 20}) {
        SCOPED_TRACE(maxRead);
        ScriptedSource source(image, maxRead);
        const ImageIdentity identity = IdentifyImage(source);
        EXPECT_EQ(identity.Cart.Type, CartType::Sonic3);
        EXPECT_EQ(identity.Cart.SerialNumber, "GM MK-1079 -00");
        EXPECT_EQ(identity.Cart.Length, image.size());
        ASSERT_TRUE(identity.Digest);
        EXPECT_EQ(identity.Digest->Sha1, DigestOf(image).Sha1);
        EXPECT_EQ(identity.Digest->Crc32, DigestOf(image).Crc32);
        EXPECT_EQ(identity.Known, nullptr);
        EXPECT_EQ(source.BytesRead, image.size());
    }
}

TEST(IdentifyImage, ShortImagesAndTheSizeLimit) {
    ScriptedSource cut(BuildCartImageOfType(CartType::SonicAndKnuckles, 0x18C),
                       5);  // ends after the 12th serial character
    EXPECT_EQ(IdentifyImage(cut).Cart.Type, CartType::SonicAndKnuckles);

    // Above the limit only the header is read.
    ScriptedSource large(BuildCartImageOfType(CartType::SonicAndKnuckles, 4096), 4096, kDigestSizeLimit + 1);
    const ImageIdentity identity = IdentifyImage(large);
    EXPECT_FALSE(identity.Digest);
    EXPECT_EQ(identity.Cart.Type, CartType::SonicAndKnuckles);
    EXPECT_EQ(identity.Cart.Length, kDigestSizeLimit + 1);
    EXPECT_LE(large.BytesRead, 4096u);

    ScriptedSource headerOnly(BuildCartImageOfType(CartType::SonicAndKnuckles, 100000), 4096);
    EXPECT_FALSE(IdentifyImage(headerOnly, false).Digest);
    EXPECT_LE(headerOnly.BytesRead, 4096u);
}

TEST(IdentifyImage, ImageThatIsNotWhatItAnnouncedIsAnError) {
    for (const std::uint64_t announced : {999u, 1001u}) {
        ScriptedSource source(std::string(1000, 'x'), 64, announced);
        try {
            IdentifyImage(source);
            ADD_FAILURE() << "no error for " << announced;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find("\"member.bin in set.zip\""), std::string::npos) << error.what();
        }
    }
}

// A read that fails half-way (a disk error, a broken archive) reaches the
// caller as the source reported it.
TEST(IdentifyImage, ReadErrorReachesTheCaller) {
    class FailingSource : public ScriptedSource {
    public:
        using ScriptedSource::ScriptedSource;
        std::size_t Read(char* Buffer, std::size_t Count) override {
            if (BytesRead >= 700000)
                throw FileError(MessageId::CouldNotRead, "member.bin in set.zip", Message::Plain("Input/output error"));
            return ScriptedSource::Read(Buffer, Count);
        }
    };
    FailingSource source(std::string(2000000, 'x'), 100000);
    try {
        IdentifyImage(source);
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "Could not read \"member.bin in set.zip\": Input/output error.");
    }
}

// The table is built from the data file: every row is found by its own SHA-1
// and size, and by nothing that differs in either.
TEST(KnownDumps, TableFromTheDataFile) {
    const auto dumps = KnownDumps();
    ASSERT_GE(dumps.size(), 60u);
    for (const KnownDump& dump : dumps) {
        SCOPED_TRACE(std::string(dump.Name));
        EXPECT_EQ(dump.Sha1.size(), 40u);
        EXPECT_EQ(FindKnownDump(dump.Sha1, dump.Size), &dump);
        EXPECT_EQ(FindKnownDump(dump.Sha1, dump.Size + 1), nullptr);
    }
    // Spot checks against the data file's first row and its lock-on data row.
    EXPECT_EQ(dumps[0].Name, "Sonic & Knuckles (World)");
    EXPECT_EQ(dumps[0].Crc32, 0x0658f691u);
    const KnownDump* lockOn = FindKnownDump("70429f1d80503a0632f603bf762fe0bbaa881d22", 262144);
    ASSERT_NE(lockOn, nullptr);
    EXPECT_EQ(lockOn->Name, kSecondaryDataDumpName);
}

}  // namespace

}  // namespace orvendel
