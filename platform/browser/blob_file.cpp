/*
 * Reads slices of a JavaScript Blob through the module's readBlobSlice function, which answers
 * with bytes, null for a changed file, or a failure as text.
 */
#include "platform/browser/blob_file.h"

#include <algorithm>

#include "core/file_error.h"

namespace orvendel {

using emscripten::val;

BlobFile::BlobFile(std::string Path, val Blob)
    : Path_(std::move(Path)), Blob_(std::move(Blob)), Length_(static_cast<std::uint64_t>(Blob_["size"].as<double>())) {}

std::size_t BlobFile::ReadAt(std::uint64_t Offset, char* Buffer, std::size_t Count) {
    if (Offset >= Length_) return 0;
    // Clamped to the end: at offset 90 of 100 bytes, a Count of 50 asks for 10.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Length_ - Offset));
    const val bytes =
        val::module_property("readBlobSlice")(Blob_, static_cast<double>(Offset), static_cast<double>(want));
    if (bytes.isNull()) throw ChangedSinceChosenError(Path_);
    if (bytes.isString()) throw FileError(MessageId::CouldNotRead, Path_, Message::Plain(bytes.as<std::string>()));
    const auto got = bytes["length"].as<std::size_t>();
    // Copied straight into Buffer, which JavaScript sees as part of the module's memory.
    val(emscripten::typed_memory_view(got, reinterpret_cast<unsigned char*>(Buffer))).call<void>("set", bytes);
    // The count comes from the array received, not from what was asked for.
    return got;
}

}  // namespace orvendel
