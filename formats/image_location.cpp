/*
 * Converts between the typed form of an image's location and its path and member, probing the file
 * system to tell a '#' in a file name from the separator.
 */
#include "formats/image_location.h"

#include "core/file_system.h"
#include "formats/archive_reader.h"

namespace orvendel {

namespace {

bool IsFile(const std::string& Path) {
    return orvendel::CurrentFileSystem().Probe(Path) == orvendel::PathKind::RegularFile;
}

}  // namespace

ImageLocation ParseImageLocation(const std::string& Text) {
    if (IsFile(Text)) return {Text, {}};
    // With "a#b.zip#c.bin" and only "a#b.zip" a file, the first split fails and the second gives
    // member "c.bin".
    for (std::size_t hash = Text.find('#'); hash != std::string::npos; hash = Text.find('#', hash + 1)) {
        if (hash > 0 && hash + 1 < Text.size() && IsFile(Text.substr(0, hash))) {
            return {Text.substr(0, hash), Text.substr(hash + 1)};
        }
    }
    return {Text, {}};
}

std::string ImageLocationText(const ImageLocation& Location) {
    return Location.Member.empty() ? Location.Path : MemberDisplayName(Location.Path, Location.Member);
}

}  // namespace orvendel
