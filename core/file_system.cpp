#include "file_system.h"

#include "posix_file_system.h"

namespace {
FileSystem* replacement = nullptr;
}

FileSystem& CurrentFileSystem() {
    static PosixFileSystem real;
    return replacement != nullptr ? *replacement : real;
}

FileSystem* ReplaceFileSystem(FileSystem* Replacement) {
    FileSystem* previous = replacement;
    replacement = Replacement;
    return previous;
}
