/*
 * Decides whether data matches one expected fingerprint, taken from the known-dump list unless a
 * replacement is set, and turns the answer into messages. CheckSecondaryData opens the file
 * through the lookup and hashes it; a mismatch only adds a warning, while a failure to read makes
 * the file unusable.
 */
#include "app/secondary_data_check.h"

#include <string>
#include <utility>

#include "core/file_error.h"
#include "core/known_dumps.h"
#include "formats/image_digest.h"

namespace orvendel {

namespace {

// Returns a reference to the one static object, so that ReplaceKnownSecondaryData can swap it in
// place and later lookups see the change.
std::optional<DataFingerprint>& KnownReplacement() {
    static std::optional<DataFingerprint> replacement;
    return replacement;
}

}  // namespace

DataFingerprint KnownSecondaryData() {
    if (KnownReplacement()) return *KnownReplacement();
    for (const KnownDump& dump : KnownDumps()) {
        if (dump.Name == kSecondaryDataDumpName) return {dump.Size, std::string(dump.Sha1)};
    }
    // With no entry of that name the fingerprint has size 0 and an empty SHA-1.
    return {};
}

bool IsKnownSecondaryData(const ImageDigest& Digest) { return Digest.Key() == KnownSecondaryData().Key(); }

std::optional<Message> SecondaryDataLengthProblem(std::uint64_t Length) {
    const std::uint64_t needed = KnownSecondaryData().Size;
    if (Length == needed) return std::nullopt;
    return Message(MessageId::SecondaryDataLengthWrong)
        .Part(Message(MessageId::ByteCount).Count(Length))
        .File(std::string(kSecondaryDataFileName))
        .Part(Message(MessageId::ExactByteCount).Count(needed));
}

std::optional<DataFingerprint> ReplaceKnownSecondaryData(std::optional<DataFingerprint> Replacement) {
    // After the swap the parameter holds the former replacement, which a caller can pass back
    // later to restore it.
    std::swap(KnownReplacement(), Replacement);
    return Replacement;
}

std::optional<Message> SecondaryDataWarning(const std::string& Path, const ImageDigest& Digest) {
    if (IsKnownSecondaryData(Digest)) return std::nullopt;
    return Message(MessageId::NotKnownLockOnData).File(Path).Text(Digest.Sha1);
}

std::optional<Message> SecondaryDataWarning(const InputFile& File) {
    return SecondaryDataWarning(File.Path(), DigestOfFile(File));
}

SecondaryDataCheck CheckSecondaryData(const SecondaryDataLookup& Lookup) {
    SecondaryDataCheck check;
    SecondaryDataAttempt attempt = Lookup.Open();
    if (!attempt.File) {
        check.Message = SecondaryDataMessage(attempt);
        // A Problem separates a file that cannot be used from one that is simply not there.
        check.Unusable = attempt.Problem.has_value();
        return check;
    }
    try {
        check.Warning = SecondaryDataWarning(*attempt.File);
        // Set only after hashing: if reading throws, Found stays false.
        check.Found = true;
    } catch (const FileError& error) {
        check.Message = error.Text();
        check.Unusable = true;
    }
    return check;
}

}  // namespace orvendel
