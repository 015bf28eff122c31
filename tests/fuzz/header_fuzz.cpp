// Feeds arbitrary bytes to the header readers and to IdentifyCartridgeFile.
// Stops on a serial number that is not 14 characters, on a title longer than
// its field, and on an identification from disk that differs from the one
// made in memory.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/cart_identification.h"
#include "core/cartridge.h"
#include "core/file_error.h"
#include "tests/fuzz/fuzz_invariant.h"
#include "tests/support/plain_image_files.h"

using namespace orvendel;

namespace {

// One in-memory file reused for every input; its /proc path opens it afresh.
int ImageFile() {
    static const int fd = ::memfd_create("image", MFD_CLOEXEC);
    Require(fd >= 0, "memfd_create failed");
    return fd;
}

Cartridge IdentifyFromDisk(const std::string& Bytes) {
    const int fd = ImageFile();
    Require(::ftruncate(fd, 0) == 0, "ftruncate failed");
    std::size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t put = ::pwrite(fd, Bytes.data() + done, Bytes.size() - done, static_cast<off_t>(done));
        Require(put > 0, "pwrite failed");
        done += static_cast<std::size_t>(put);
    }
    try {
        return IdentifyCartridgeFile("/proc/self/fd/" + std::to_string(fd));
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        Require(false, "a readable image was refused");
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    const CartHeader header{GetSerialNumber(bytes), GetTitle(bytes)};
    Require(header.SerialNumber.size() == 14, "the serial number is not 14 characters");
    Require(header.Title.size() <= 96, "the title is longer than its field");
    const CartType type = TypeOfCart(header.SerialNumber, header.Title);

    const Cartridge file = IdentifyFromDisk(bytes);
    Require(file.SerialNumber == header.SerialNumber, "the file's serial number differs");
    Require(file.Title == header.Title, "the file's title differs");
    Require(file.Type == type, "the file's type differs");
    Require(file.Length == Size, "the file's length differs");
    return 0;
}
