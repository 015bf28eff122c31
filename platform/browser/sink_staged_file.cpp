#include "platform/browser/sink_staged_file.h"

#include <utility>

#include "core/file_error.h"

namespace orvendel {

using emscripten::val;

SinkStagedFile::SinkStagedFile(std::string Path, val Sink, Keeper Keep)
    : Path_(std::move(Path)), Sink_(std::move(Sink)), Keep_(std::move(Keep)) {}

SinkStagedFile::~SinkStagedFile() {
    if (!Committed_) Sink_.call<void>("discard");
}

void SinkStagedFile::WriteAt(std::uint64_t Offset, const char* Buffer, std::size_t Count) {
    // The sink copies out of the view, which lies over the module's memory.
    const val view(emscripten::typed_memory_view(Count, reinterpret_cast<const unsigned char*>(Buffer)));
    Check(Sink_.call<val>("write", view, static_cast<double>(Offset)));
}

void SinkStagedFile::Commit(ReplacePolicy Policy) {
    Check(Sink_.call<val>("commit"));
    // A refusal here leaves the bytes to the destructor to discard.
    Keep_(Policy);
    Committed_ = true;
}

void SinkStagedFile::Check(const val& Answer) const {
    if (Answer.isString()) throw FileError(MessageId::CouldNotWrite, Path_, Message::Plain(Answer.as<std::string>()));
}

}  // namespace orvendel
