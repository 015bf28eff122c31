#pragma once

#include <optional>
#include <string>

#include "core/file_error.h"
#include "formats/image_location.h"

namespace orvendel {

// Whether A and B name one file, however each is reached (another spelling,
// a link, a hard link). Names that lead nowhere name no file.
bool IsSameFile(const std::string& A, const std::string& B);

// The refusal to write the result to OutputPath where that is the file ROM 1
// or ROM 2 is read from (an image's archive included); none otherwise.
// Replacing it would lose the input, whatever the user allowed.
std::optional<FileError> OutputIsInputProblem(const std::string& OutputPath, const ImageLocation& Rom1,
                                              const ImageLocation& Rom2);

// The same refusal where OutputPath is the lock-on data file at DataPath.
std::optional<FileError> OutputIsSecondaryDataProblem(const std::string& OutputPath, const std::string& DataPath);

}  // namespace orvendel
