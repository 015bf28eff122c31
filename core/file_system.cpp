/*
 * Hands out the linked platform's file system unless a replacement is set; the pointer is not
 * owned, so whoever sets it keeps the object alive.
 */
#include "core/file_system.h"

namespace orvendel {

namespace {
FileSystem* replacement = nullptr;
}

FileSystem& CurrentFileSystem() { return replacement != nullptr ? *replacement : PlatformFileSystem(); }

FileSystem* ReplaceFileSystem(FileSystem* Replacement) {
    FileSystem* previous = replacement;
    replacement = Replacement;
    return previous;
}

}  // namespace orvendel
