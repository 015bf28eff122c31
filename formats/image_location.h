#pragma once

#include <string>

namespace orvendel {

// Where a cartridge image lies: a file, or a member of an archive.
struct ImageLocation {
    std::string Path;
    std::string Member;  // empty for an image that is a file of its own

    bool operator==(const ImageLocation&) const = default;
};

// Reads "PATH" or "ARCHIVE#MEMBER" as typed on a command line. Text that
// names an existing file is that file, even when it holds a '#'; otherwise it
// is split at the first '#' after which the part before names a file.
ImageLocation ParseImageLocation(const std::string& Text);

// The location as ParseImageLocation reads it back.
std::string ImageLocationText(const ImageLocation& Location);

}  // namespace orvendel
