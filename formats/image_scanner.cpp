/*
 * Gathers the first kImageHeadLength raw bytes, chooses from them which forms to hash, and settles
 * format, length and identity once the real length is known. Add holds bytes back until the head
 * is full, then StartDigests feeds the head to the chosen hashers and later bytes go straight to
 * them. An image shorter than the head gets its hashers from Finish instead. Pieces must come in
 * stream order, with Finish after the last.
 */
#include "image_scanner.h"

#include <algorithm>
#include <vector>

#include "cartridge_file.h"
#include "known_dumps.h"

namespace orvendel {

namespace {

// Whether the bytes alone say SMD: kImageHeadLength has the SMD shape, so
// the length leaves the decision to the bytes.
bool SmdByContent(std::string_view Head) { return DetectImageFormat(kImageHeadLength, Head) == ImageFormat::Smd; }

std::uint64_t PlainLength(ImageFormat Format, std::uint64_t RawLength) {
    return Format == ImageFormat::Smd ? RawLength - kSmdHeaderLength : RawLength;
}

// The bytes the cartridge header is read from, in plain form.
std::string PlainHead(ImageFormat Format, std::string_view Head) {
    if (Format == ImageFormat::Plain) return std::string(Head.substr(0, kCartHeaderEnd));
    // Interleaving spreads neighbouring bytes over both halves of a block, so a whole block is
    // undone even for the short header. Head must therefore hold the SMD header and one full
    // block.
    std::string plain(kSmdBlockLength, '\0');
    DeinterleaveSmdBlock(Head.data() + kSmdHeaderLength, plain.data());
    plain.resize(kCartHeaderEnd);
    return plain;
}

}  // namespace

// Hashes the plain bytes of an SMD image as its raw bytes come.
class ImageScanner::SmdDigester {
public:
    SmdDigester() : Block_(kSmdBlockLength), Plain_(kSmdBlockLength) {}

    void Add(const char* Data, std::size_t Count) {
        while (Count > 0) {
            if (HeaderLeft_ > 0) {
                const std::size_t n = std::min(Count, HeaderLeft_);
                HeaderLeft_ -= n;
                Data += n;
                Count -= n;
                continue;
            }
            const std::size_t n = std::min(Count, Block_.size() - Filled_);
            std::copy(Data, Data + n, Block_.data() + Filled_);
            Filled_ += n;
            Data += n;
            Count -= n;
            // Only a full block can be de-interleaved, so a piece that ends inside one leaves its
            // bytes here for the next call.
            if (Filled_ == Block_.size()) {
                DeinterleaveSmdBlock(Block_.data(), Plain_.data());
                Digester_.Update(Plain_.data(), Plain_.size());
                Filled_ = 0;
            }
        }
    }

    ImageDigest Finish() { return Digester_.Finish(); }

private:
    ImageDigester Digester_;
    std::size_t HeaderLeft_ = kSmdHeaderLength;
    std::vector<char> Block_;
    std::vector<char> Plain_;
    std::size_t Filled_ = 0;
};

// A known length beyond the limit plus an SMD header is too long in either form, so no hashing
// starts. An unknown length is hashed anyway and held to the limit in Finish.
ImageScanner::ImageScanner(std::optional<std::uint64_t> Length, bool WithDigest)
    : Length_(Length), WithDigest_(WithDigest && (!Length || *Length <= kDigestSizeLimit + kSmdHeaderLength)) {
    Head_.reserve(kImageHeadLength);
}

ImageScanner::~ImageScanner() = default;

// The second case is an image shorter than the head, which can be told only when Length_ is known.
bool ImageScanner::HasHead() const { return Head_.size() == kImageHeadLength || (Length_ && Added_ >= *Length_); }

bool ImageScanner::ShowsCartridge() const { return Length_ && HasHead() && IsCartridgeImage(*Length_, Head_); }

void ImageScanner::Add(const char* Data, std::size_t Count) {
    Added_ += Count;
    if (Head_.size() < kImageHeadLength) {
        // With the head 10 bytes short and 50 arriving, 10 complete it and are hashed as part of
        // it, and the other 40 go on to the hashers below.
        const std::size_t n = std::min(Count, kImageHeadLength - Head_.size());
        Head_.append(Data, n);
        if (Head_.size() < kImageHeadLength) return;
        // The head is complete: what it says decides which forms to hash.
        StartDigests();
        Data += n;
        Count -= n;
    }
    if (Plain_) Plain_->Update(Data, Count);
    if (Smd_) Smd_->Add(Data, Count);
}

void ImageScanner::StartDigests() {
    DigestsStarted_ = true;
    if (!WithDigest_) return;
    // A known length settles the format, so one hasher is enough. Without it, a head that looks
    // like SMD starts both, as the final length may still rule SMD out.
    const bool smd = Length_ ? DetectImageFormat(*Length_, Head_) == ImageFormat::Smd : SmdByContent(Head_);
    if (smd) Smd_ = std::make_unique<SmdDigester>();
    if (!smd || !Length_) Plain_ = std::make_unique<ImageDigester>();
    if (Plain_) Plain_->Update(Head_.data(), Head_.size());
    if (Smd_) Smd_->Add(Head_.data(), Head_.size());
}

ScannedImage ImageScanner::Finish(std::uint64_t RawLength) {
    if (!DigestsStarted_) StartDigests();
    ScannedImage image;
    image.Format = DetectImageFormat(RawLength, Head_);
    image.Length = PlainLength(image.Format, RawLength);
    image.Cartridge = IsCartridgeImage(RawLength, Head_);
    std::optional<ImageDigest> digest;
    // When only the head was added, Added_ falls short of RawLength and the identity is built from
    // the header and length without a digest.
    const bool complete = Added_ == RawLength && image.Length <= kDigestSizeLimit;
    if (complete && image.Format == ImageFormat::Smd && Smd_) digest = Smd_->Finish();
    if (complete && image.Format == ImageFormat::Plain && Plain_) digest = Plain_->Finish();
    image.Identity = IdentityOf(PlainHead(image.Format, Head_), image.Length, std::move(digest));
    return image;
}

}  // namespace orvendel
