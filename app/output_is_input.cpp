/*
 * Refuses an output path that leads to one of the inputs. Both checks rest on IsSameFile, which
 * compares the identities the current file system reports and not the spelling of the paths.
 */
#include "app/output_is_input.h"

#include "core/file_system.h"

namespace orvendel {

namespace {

FileError Refusal(const std::string& OutputPath, MessageId Reason, const std::string& InputPath) {
    return FileError(MessageId::WillNotReplace, OutputPath, Message(Reason).File(InputPath));
}

}  // namespace

bool IsSameFile(const std::string& A, const std::string& B) {
    FileSystem& files = CurrentFileSystem();
    const std::optional<FileIdentity> a = files.Identify(A);
    // Without the test of a, two names that lead nowhere would compare equal, as two empty
    // optionals do.
    return a && a == files.Identify(B);
}

std::optional<FileError> OutputIsInputProblem(const std::string& OutputPath, const ImageLocation& Rom1,
                                              const ImageLocation& Rom2) {
    // ROM 1 is asked first, so where both images come from one archive the refusal names ROM 1.
    if (IsSameFile(OutputPath, Rom1.Path)) return Refusal(OutputPath, MessageId::OutputIsRom1File, Rom1.Path);
    if (IsSameFile(OutputPath, Rom2.Path)) return Refusal(OutputPath, MessageId::OutputIsRom2File, Rom2.Path);
    return std::nullopt;
}

std::optional<FileError> OutputIsSecondaryDataProblem(const std::string& OutputPath, const std::string& DataPath) {
    if (!IsSameFile(OutputPath, DataPath)) return std::nullopt;
    return Refusal(OutputPath, MessageId::OutputIsSecondaryDataFile, DataPath);
}

}  // namespace orvendel
