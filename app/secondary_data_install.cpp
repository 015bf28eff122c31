#include "app/secondary_data_install.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/input_file.h"
#include "core/secondary_data_lookup.h"
#include "core/utf8_path.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kChunk = 64 * 1024;

// A file of another size is some other file; installed, it would only put the
// surprise off until a combination. One that announced no bytes yet holds
// some, as /proc files do, has no size to tell: said as every reader says it.
void RequireSecondaryDataLength(const InputFile& Source) {
    std::optional<Message> problem = SecondaryDataLengthProblem(Source.Length());
    if (!problem) return;
    char first = 0;
    if (Source.Length() == 0 && Source.ReadAt(0, &first, 1) != 0) throw ChangedWhileReadError(Source.Path(), 0);
    throw FileError(MessageId::CouldNotInstall, Source.Path(), std::move(*problem));
}

// Copies the bytes Source announced when it opened, no more and no fewer.
void CopyWhole(const InputFile& Source, StagedFile& Output) {
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    std::uint64_t offset = 0;
    while (const std::size_t got = Source.ReadAt(offset, chunk.get(), kChunk)) {
        if (got > Source.Length() - offset) throw ChangedWhileReadError(Source.Path(), Source.Length());
        Output.WriteAt(offset, chunk.get(), got);
        offset += got;
    }
    if (offset != Source.Length()) throw ChangedWhileReadError(Source.Path(), Source.Length());
}

bool BearsTheName(const std::string& Path) {
    const std::string name = Utf8FileName(Path);
    return std::equal(
        name.begin(), name.end(), kSecondaryDataFileName.begin(), kSecondaryDataFileName.end(), [](char A, char B) {
            return std::tolower(static_cast<unsigned char>(A)) == std::tolower(static_cast<unsigned char>(B));
        });
}

std::string TargetIn(const std::string& Folder) { return Utf8FromPath(PathFromUtf8(Folder) / kSecondaryDataFileName); }

// Only a regular file can be read, or replaced; anything else at the name is
// left for the copy to name with its reason.
std::optional<ImageDigest> DigestOfExisting(const std::string& Target) {
    if (CurrentFileSystem().Probe(Target) != PathKind::RegularFile) return std::nullopt;
    return DigestOfFile(InputFile(Target));
}

}  // namespace

SecondaryDataOffer InspectSecondaryData(const std::string& Path) {
    const InputFile file(Path);
    RequireSecondaryDataLength(file);
    SecondaryDataOffer offer{Path, DigestOfFile(file), false};
    offer.Known = IsKnownSecondaryData(offer.Digest);
    return offer;
}

bool IsSecondaryDataCandidate(const std::string& Path) {
    if (BearsTheName(Path)) return true;
    // Through the platform's files, which a page holds in memory.
    if (CurrentFileSystem().Probe(Path) != PathKind::RegularFile) return false;
    try {
        const InputFile file(Path);
        return file.Length() == KnownSecondaryData().Size && IsKnownSecondaryData(DigestOfFile(file));
    } catch (const FileError&) {
        return false;
    }
}

FileError NoDataFolderError(const std::string& Source) {
    return FileError(MessageId::CouldNotInstall, Source, Message(MessageId::NoDataFolderKnown));
}

SecondaryDataInstallPlan PlanSecondaryDataInstall(const SecondaryDataOffer& Offer, const std::string& Folder,
                                                  ReplacePolicy Replace) {
    if (Folder.empty()) throw NoDataFolderError(Offer.Path);
    SecondaryDataInstallPlan plan{SecondaryDataInstallStep::Install, TargetIn(Folder), std::nullopt};
    plan.Existing = DigestOfExisting(plan.Target);
    if (!plan.Existing) return plan;
    if (plan.Existing->Key() == Offer.Digest.Key()) {
        plan.Step = SecondaryDataInstallStep::AlreadyThere;
    } else if (Replace == ReplacePolicy::KeepExisting) {
        plan.Step = SecondaryDataInstallStep::OtherDataThere;
    }
    return plan;
}

std::string InstallSecondaryData(const std::string& Source, const std::string& Folder, ReplacePolicy Replace) {
    if (Folder.empty()) throw NoDataFolderError(Source);
    const InputFile source(Source);
    RequireSecondaryDataLength(source);
    std::error_code ec;
    fs::create_directories(PathFromUtf8(Folder), ec);
    if (ec) throw FileError::FromErrno(MessageId::CouldNotCreateFolder, Folder, ec.value());
    const std::string target = TargetIn(Folder);

    const std::unique_ptr<StagedFile> output = CurrentFileSystem().CreateStaged(target);
    CopyWhole(source, *output);
    output->Commit(Replace);
    return target;
}

}  // namespace orvendel
