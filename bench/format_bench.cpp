/*
 * Builds cartridge images and archives in a scratch folder, then prints how long identifying,
 * hashing and combining them takes, archived against plain. RunFormatBenchmarks drives it in a
 * fixed order: plain files and their archives are written first, the measurements then read them,
 * and files are removed once no later step needs them. Timed work goes as lambdas to
 * AlternatingMedians, whose MedianPair is printed as milliseconds and a ratio. A wrong result
 * inside timed work throws, so no figure is printed for work that failed. The scaling part also
 * starts a separate probe program for peak memory.
 */
#include "format_bench.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include <mbedtls/sha1.h>

#include "core/combined_image_writer.h"
#include "core/message_text.h"
#include "core_bench.h"
#include "formats/image_digest.h"
#include "formats/image_identity.h"
#include "formats/image_inspection.h"
#include "formats/image_opener.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/median_timing.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace formatbench {

namespace {

namespace fs = std::filesystem;

// A whole number of 4 KiB blocks, 512 of them, so Compressible ends on a full block. The printed
// labels spell out "2 MiB" themselves and have to change along with this.
constexpr std::size_t kTwoMiB = 2 * 1024 * 1024;
// Highest accepted ratio of a combination from deflated zips to one from plain files: with plain
// at 10 ms, the zips may take 20 ms. The other lines of figures carry no target.
constexpr double kCombineTarget = 2.0;

// Cartridge images pack to about half their size; the builder's filler does
// not pack at all, which would flatter deflate. Each 4 KiB block repeats its
// first half, the header left as it is.
std::string Compressible(std::string Image) {
    // Starting at 4096 skips the first block, which holds the header. In the block at 4096, bytes
    // 6144 to 8191 become copies of 4096 to 6143. The min stops the copy at the end of an image
    // whose last block is short; an image of 4 KiB or less comes back unchanged.
    for (std::size_t block = 4096; block < Image.size(); block += 4096) {
        for (std::size_t i = block + 2048; i < std::min(block + 4096, Image.size()); ++i) Image[i] = Image[i - 2048];
    }
    return Image;
}

// What the window does with a chosen file: look inside, open the one image,
// identify and hash its plain bytes.
void Identify(const std::string& Path, CartType Expected, const std::string& Member = {}) {
    const ImageInspection inspection = InspectImage(Path);
    ImageLocation location = inspection.Candidates.front().Location;
    // Only the member is swapped; the rest of the location stays that of the first candidate.
    // Without Member the first candidate itself is opened, which suits files holding a single
    // image.
    if (!Member.empty()) location.Member = Member;
    const OpenedImage image = OpenImage(location);
    if (IdentifyImage(*image.Source).Cart.Type != Expected) throw std::runtime_error(Path + " not identified");
}

// Choosing an image the way inspection now allows: one pass over the file
// identifies and hashes every image in it, so nothing is unpacked twice.
void IdentifyInOnePass(const std::string& Path, const std::string& Member, CartType Expected) {
    // The temporary inspection lives through the loop because Candidates is a data member of it. A
    // function returning a reference in its place would not extend that life under rules before
    // C++23.
    for (const ImageCandidate& candidate : InspectImage(Path, true).Candidates) {
        // A plain image file is looked up with an empty Member, so the same function serves as the
        // baseline.
        if (candidate.Location.Member != Member) continue;
        // The first candidate of the right name decides: a wrong type or a missing digest ends the
        // search in the throw below. Asking for the digest proves that the pass really hashed the
        // image, so the time covers that work.
        if (candidate.Identity.Cart.Type != Expected || !candidate.Identity.Digest) break;
        return;
    }
    throw std::runtime_error(Path + "#" + Member + " not identified");
}

// Runs one whole combination with progress going to a null sink. The timed runs write to the same
// output path again and again, so it must replace an existing file, or the second run would meet
// the output of the first. Any status but Completed throws.
void Combine(const ImageLocation& Rom1, const ImageLocation& Rom2, const std::string& Output) {
    corebench::NullSink sink("");
    const CombineResult result = CombineImages(OpenerFor(Rom1), OpenerFor(Rom2), Output, sink, CartType::Sonic3,
                                               {ReplacePolicy::ReplaceExisting, true, {}});
    if (result.Status != CombineStatus::Completed)
        throw std::runtime_error("combination failed: " + MessageText(result.Message));
}

// Prints one pair of medians, held in seconds, as milliseconds with their ratio. A Target of 0
// means there is none. A missed target is only reported and stops nothing.
void Line(std::ostream& Out, const std::string& What, const MedianPair& Times, double Target) {
    Out << std::fixed << std::setprecision(2) << "  " << What << ": " << Times.Measured * 1000 << " ms, plain "
        << Times.Baseline * 1000 << " ms, ratio " << Times.Ratio();
    if (Target > 0) {
        // The unrounded ratio is compared, so 2.004 against a target of 2.0 prints as 2.00 and
        // still counts as missed.
        Out << " (target <= " << std::setprecision(1) << Target << ": " << (Times.Ratio() <= Target ? "met" : "MISSED")
            << ")";
    } else {
        Out << " (for information)";
    }
    Out << "\n";
}

// The digester's whole cost (CRC32 and SHA-1, as identification hashes) and
// the hashing library's SHA-1 alone, over the same bytes in memory.
void MeasureHashing(std::ostream& Out, const std::string& Bytes, int Runs) {
    const auto digest = [&] {
        return SecondsOf([&] {
            ImageDigester digester;
            digester.Update(Bytes.data(), Bytes.size());
            // 40 is the length of a SHA-1 written in hexadecimal, two digits for each of its 20
            // bytes.
            if (digester.Finish().Sha1.size() != 40) throw std::runtime_error("no SHA-1");
        });
    };
    const auto sha1 = [&] {
        return SecondsOf([&] {
            unsigned char sum[20];
            const auto* bytes = reinterpret_cast<const unsigned char*>(Bytes.data());
            // The library returns 0 on success and fills all 20 bytes of sum.
            if (mbedtls_sha1_ret(bytes, Bytes.size(), sum) != 0) throw std::runtime_error("no SHA-1");
        });
    };
    const MedianPair times = AlternatingMedians(Runs, digest, sha1);
    // The size in this text is fixed, so Bytes has to be a 2 MiB image for the line to be true.
    Out << std::fixed << std::setprecision(2) << "  hashing 2 MiB in memory: CRC32 and SHA-1 " << times.Measured * 1000
        << " ms, SHA-1 alone (mbed TLS) " << times.Baseline * 1000 << " ms (for information)\n";
}

// A member deep in a solid 7z, behind seven other 2 MiB images, and the last
// of 2000 small members of a zip written as a stream, each against the plain
// image file alone.
void RunDeepMemberBenchmarks(std::ostream& Out, const fs::path& Folder, int Runs, const std::string& S3Bytes,
                             const std::string& S3) {
    std::vector<MemberSpec> solidMembers;
    // The last argument runs from 30 to 36, so no two of these members are built from the same
    // arguments; equal members in a solid archive could pack against one another. They put 14 MiB
    // of unpacked data ahead of the wanted image.
    for (int i = 0; i < 7; ++i) {
        solidMembers.push_back({"other" + std::to_string(i) + ".bin",
                                Compressible(BuildCartImageOfType(CartType::Sonic2, kTwoMiB, 30 + i))});
    }
    solidMembers.push_back({"sonic3.bin", S3Bytes});
    const std::string solid = (Folder / "fmt_solid.7z").string();
    WriteArchive(solid, ArchiveKind::SevenZip, solidMembers);

    std::vector<MemberSpec> streamedMembers;
    for (int i = 0; i < 2000; ++i)
        streamedMembers.push_back({"note" + std::to_string(i) + ".txt", std::string(100, 'a' + i % 26)});
    streamedMembers.push_back({"sonic3.bin", S3Bytes});
    const std::string streamed = (Folder / "fmt_streamed.zip").string();
    WriteArchive(streamed, ArchiveKind::Zip, streamedMembers);
    // Changes the finished archive in place, so it belongs after WriteArchive and before the size
    // is printed and the timings start.
    HideZipDirectory(streamed);
    Out << "A solid 7z of eight 2 MiB images (" << fs::file_size(solid) / 1024 << " KiB), the one wanted last; a zip"
        << " written as a stream of 2000 notes of 100 bytes and then the image (" << fs::file_size(streamed) / 1024
        << " KiB):\n";

    // Baseline of all three lines below. It reads the plain file S3, which the caller must keep
    // until this function returns.
    const auto plain = [&] { return SecondsOf([&] { IdentifyInOnePass(S3, "", CartType::Sonic3); }); };
    Line(Out, "identification with hashing of the last image of the solid 7z, in one pass",
         AlternatingMedians(
             Runs, [&] { return SecondsOf([&] { IdentifyInOnePass(solid, "sonic3.bin", CartType::Sonic3); }); }, plain),
         0);
    // Still measured against the one-pass plain baseline, so this ratio and the one above can be
    // compared directly.
    Line(Out, "the same, inspecting and then opening it as a second step",
         AlternatingMedians(
             Runs, [&] { return SecondsOf([&] { Identify(solid, CartType::Sonic3, "sonic3.bin"); }); }, plain),
         0);
    Line(Out, "identification with hashing of the image after 2000 members of the streamed zip",
         AlternatingMedians(
             Runs, [&] { return SecondsOf([&] { IdentifyInOnePass(streamed, "sonic3.bin", CartType::Sonic3); }); },
             plain),
         0);
    for (const std::string& path : {solid, streamed}) fs::remove(path);
}

// An archive of Count images of 1 KiB, "game000000.bin" onwards.
std::string WriteManyImages(const fs::path& Folder, ArchiveKind Kind, std::size_t Count) {
    const std::string image = BuildCartImageOfType(CartType::Sonic3, 1024, 40);
    std::vector<MemberSpec> members;
    for (std::size_t i = 0; i < Count; ++i) {
        char name[32];
        // Even the largest 64-bit index, 20 digits long, needs 29 characters with the terminator
        // and fits the buffer. All members share the same bytes and differ in name alone.
        std::snprintf(name, sizeof name, "game%06zu.bin", i);
        members.push_back({name, image});
    }
    // Count and extension are both in the file name, as in fmt_many4000.7z, so archives of
    // different sizes and kinds can exist side by side.
    const std::string path =
        (Folder / ("fmt_many" + std::to_string(Count) + (Kind == ArchiveKind::Zip ? ".zip" : ".7z"))).string();
    WriteArchive(path, Kind, members);
    return path;
}

// Names the last member WriteManyImages gives an archive of Count images, so both must use the
// same format: 16000 gives game015999.bin. Count must be at least 1, as the subtraction is
// unsigned.
std::string LastOf(std::size_t Count) {
    char name[32];
    std::snprintf(name, sizeof name, "game%06zu.bin", Count - 1);
    return name;
}

// Time and memory of one way of looking into archives of N and of 4N
// images: growing with the archive, their ratio stays near 4.
void ScalingLine(std::ostream& Out, const std::string& What, std::size_t N, int Runs, const std::string& Probe,
                 const fs::path& Folder, const std::function<std::vector<std::string>(std::size_t)>& Arguments) {
    const auto look = [](const std::vector<std::string>& Args) {
        return SecondsOf([&] {
            // Two arguments are an archive and a member to find in it, one is an archive to list.
            // The probe program tells the two cases apart in the same way.
            if (Args.size() == 2) {
                InspectMember({Args[0], Args[1]});
            } else {
                InspectImage(Args[0]);
            }
        });
    };
    const std::vector<std::string> small = Arguments(N), large = Arguments(4 * N);
    // The large archive is the measured side and the small one the baseline, so the ratio is
    // growth: 20 ms against 5 ms gives 4, and clearly more means time grows faster than the
    // archive.
    const MedianPair times = AlternatingMedians(
        Runs, [&] { return look(large); }, [&] { return look(small); });
    const std::string report = (Folder / "fmt_peak.txt").string();
    // Taken by value, so the inserted flag does not reach the lists used elsewhere. Memory comes
    // from one run per size, each in its own process, since a peak reached earlier in a process
    // would hide a smaller later one.
    const auto peak = [&](std::vector<std::string> Args) {
        Args.insert(Args.begin(), "--inspect");
        return corebench::PeakOfProbe(Probe, report, Args) / (1024.0 * 1024.0);
    };
    const double smallPeak = peak(small), largePeak = peak(large);
    Out << std::fixed << std::setprecision(1) << "  " << What << ", " << N << " / " << 4 * N
        << " images: " << times.Baseline * 1000 << " / " << times.Measured * 1000 << " ms (ratio "
        << std::setprecision(2) << times.Ratio() << "), peak " << std::setprecision(1) << smallPeak << " / "
        << largePeak << " MiB\n";
}

// Inspection lists every image of an archive in one pass, and refuses one
// of more than kMaxArchiveImages; a member named is found in one pass
// however many images are beside it.
void RunScalingBenchmarks(std::ostream& Out, const fs::path& Folder, int Runs, const std::string& Probe) {
    // Listing is refused above kMaxArchiveImages, so 4 * kListed, here 4000, must not exceed it.
    // Finding a named member has no such bound and goes up to 64000 images.
    constexpr std::size_t kListed = 1000, kNamed = 16000;
    std::map<std::pair<ArchiveKind, std::size_t>, std::string> archives;
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        for (const std::size_t count : {kListed, 4 * kListed, kNamed, 4 * kNamed}) {
            archives[{kind, count}] = WriteManyImages(Folder, kind, count);
        }
    }
    Out << "Archives of many 1 KiB images, N against 4N; median of " << Runs
        << " runs each, and the peak resident memory of a fresh process:\n";
    for (const ArchiveKind kind : {ArchiveKind::Zip, ArchiveKind::SevenZip}) {
        const std::string label = kind == ArchiveKind::Zip ? "zip" : "7z";
        ScalingLine(Out, "listing every image of a " + label, kListed, Runs, Probe, Folder, [&](std::size_t Count) {
            // Count is N or 4N, and both were built above; operator[] would add an empty path for
            // any other count.
            return std::vector<std::string>{archives[{kind, Count}]};
        });
        ScalingLine(Out, "naming the last image of a " + label, kNamed, Runs, Probe, Folder, [&](std::size_t Count) {
            return std::vector<std::string>{archives[{kind, Count}], LastOf(Count)};
        });
    }
    for (const auto& [key, path] : archives) fs::remove(path);
}

}  // namespace

void RunFormatBenchmarks(std::ostream& Out, const std::string& Folder, int Runs, const std::string& Probe) {
    const fs::path folder(Folder);
    const std::string skBytes = Compressible(BuildCartImageOfType(CartType::SonicAndKnuckles, kTwoMiB, 21));
    const std::string s3Bytes = Compressible(BuildCartImageOfType(CartType::Sonic3, kTwoMiB, 22));
    const std::string sk = (folder / "fmt_sk.bin").string(), s3 = (folder / "fmt_s3.bin").string();
    const std::string skZip = (folder / "fmt_sk.zip").string(), s3Zip = (folder / "fmt_s3.zip").string();
    const std::string sk7z = (folder / "fmt_sk.7z").string(), s37z = (folder / "fmt_s3.7z").string();
    WriteFile(sk, skBytes);
    WriteFile(s3, s3Bytes);
    WriteArchive(skZip, ArchiveKind::Zip, {{"s&k.bin", skBytes, true}});
    WriteArchive(s3Zip, ArchiveKind::Zip, {{"sonic3.bin", s3Bytes, true}});
    WriteArchive(sk7z, ArchiveKind::SevenZip, {{"s&k.bin", skBytes, true}});
    WriteArchive(s37z, ArchiveKind::SevenZip, {{"sonic3.bin", s3Bytes, true}});
    Out << "Archives of two 2 MiB images that pack to about half: zip " << fs::file_size(s3Zip) / 1024 << " KiB, 7z "
        << fs::file_size(s37z) / 1024 << " KiB\n";

    Out << "Median of " << Runs << " runs each, the two measurements alternating (files in the cache):\n";
    MeasureHashing(Out, s3Bytes, Runs);
    const auto identify = [](const std::string& Path) { return SecondsOf([&] { Identify(Path, CartType::Sonic3); }); };
    Line(Out, "identification with hashing of a 2 MiB image from a deflated zip",
         AlternatingMedians(
             Runs, [&] { return identify(s3Zip); }, [&] { return identify(s3); }),
         0);
    Line(Out, "identification with hashing of a 2 MiB image from a 7z (LZMA)",
         AlternatingMedians(
             Runs, [&] { return identify(s37z); }, [&] { return identify(s3); }),
         0);

    // Each kind of input has its own output file, so both results are still there to compare once
    // the timing is over.
    const std::string output = (folder / "fmt_out.bin").string(), plainOutput = (folder / "fmt_plain_out.bin").string();
    const MedianPair combine = AlternatingMedians(
        Runs, [&] { return SecondsOf([&] {
                        Combine({skZip, "s&k.bin"}, {s3Zip, "sonic3.bin"}, output);
                    }); },
        [&] { return SecondsOf([&] {
                  Combine({sk, {}}, {s3, {}}, plainOutput);
              }); });
    // Compared outside the timed work. Equal bytes show that the archived and plain runs did the
    // same job, without which the ratio would mean nothing.
    if (ReadFile(output) != ReadFile(plainOutput)) throw std::runtime_error("zipped and plain combinations differ");
    Line(Out, "combination S&K + Sonic 3 (2 + 2 MiB) from deflated zips", combine, kCombineTarget);
    const MedianPair combine7z = AlternatingMedians(
        Runs, [&] { return SecondsOf([&] {
                        Combine({sk7z, "s&k.bin"}, {s37z, "sonic3.bin"}, output);
                    }); },
        [&] { return SecondsOf([&] {
                  Combine({sk, {}}, {s3, {}}, plainOutput);
              }); });
    if (ReadFile(output) != ReadFile(plainOutput)) throw std::runtime_error("7z and plain combinations differ");
    Line(Out, "combination S&K + Sonic 3 (2 + 2 MiB) from 7z (LZMA)", combine7z, 0);
    // The plain images stay for now, because the deep member measurements still read s3.
    for (const std::string& path : {output, plainOutput, skZip, s3Zip, sk7z, s37z}) fs::remove(path);

    RunDeepMemberBenchmarks(Out, folder, Runs, s3Bytes, s3);
    for (const std::string& path : {sk, s3}) fs::remove(path);
    Out << "\n";
    // At most 5 runs here, as each one goes through archives of up to 64000 images: 15 becomes 5,
    // and 3 stays 3. The heading prints the reduced number.
    RunScalingBenchmarks(Out, folder, std::min(Runs, 5), Probe);
}

}  // namespace formatbench

}  // namespace orvendel
