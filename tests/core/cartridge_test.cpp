/*
 * Checks that IdentifyCartridgeFile returns the serial, title, type and length of an image on
 * disk, and that it throws a FileError naming the path when there is no regular file. The first
 * test writes built images to a temporary folder and compares the result field by field. The
 * second hands over a missing path, a folder, a pipe and a device.
 */
#include "core/cartridge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "core/file_error.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/cart_kind_printing.h"
#include "tests/support/plain_image_files.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string Pad(std::string Text, std::size_t Width) {
    Text.resize(Width, ' ');
    return Text;
}

std::string Image(const std::string& Serial, const std::string& Name, std::size_t Length) {
    return BuildCartImage({Serial, Name}, Length);
}

TEST(Cartridge, IdentifiesFilesOnDisk) {
    TempFolder folder;
    struct Case {
        const char* Label;
        std::string Bytes;
        Cartridge Expected;
    };
    const CartHeaderFields& s3 = HeaderOfType(CartType::Sonic3);
    const std::string& nameSK = HeaderOfType(CartType::SonicAndKnuckles).Name;
    // The second name is not padded, because the title is returned without its trailing spaces.
    const std::string titleS3 = Pad(s3.Name, 48) + s3.Name;
    const std::string titleSK = Pad(nameSK, 48) + nameSK;
    // A cut-off header is no error. Its missing bytes read as zero, so the empty file gives 14 and
    // 96 zero bytes, Unknown and length 0.
    const Case cases[] = {
        {"Sonic 3", BuildCartImage(s3, 5000), {s3.SerialNumber, titleS3, CartType::Sonic3, 5000}},
        {"S&K in lower case",
         Image("gm mk-1563 -02", "sonic & knuckles", 0x200),
         {"GM MK-1563 -02", titleSK, CartType::SonicAndKnuckles, 0x200}},
        {"unknown", Image("GM 99999999-00", nameSK, 0x400), {"GM 99999999-00", titleSK, CartType::Unknown, 0x400}},
        {"ends after the 12th serial character",
         BuildCartImageOfType(CartType::SonicAndKnuckles, 0x18C),
         {"GM MK-1563 -\0\0"s, titleSK, CartType::SonicAndKnuckles, 0x18C}},
        {"ends inside the title",
         BuildCartImageOfType(CartType::SonicAndKnuckles, 0x150),
         {std::string(14, '\0'), Pad(nameSK, 48) + std::string(48, '\0'), CartType::Unknown, 0x150}},
        {"empty", "", {std::string(14, '\0'), std::string(96, '\0'), CartType::Unknown, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path path = folder / "image.bin";
        // All cases share one path, so the earlier content must be replaced whole: 5000 bytes are
        // followed by 512, and any remainder would show in Length.
        WriteFile(path, c.Bytes);
        const Cartridge cart = IdentifyCartridgeFile(path.string());
        EXPECT_EQ(cart.SerialNumber, c.Expected.SerialNumber);
        EXPECT_EQ(cart.Title, c.Expected.Title);
        EXPECT_EQ(cart.Type, c.Expected.Type);
        EXPECT_EQ(cart.Length, c.Expected.Length);
    }
}

TEST(Cartridge, RefusesWhatIsNotARegularFile) {
    TempFolder folder;
    const fs::path missing = folder / "missing.bin";
    const fs::path directory = folder / "folder.bin";
    const fs::path fifo = folder / "pipe.bin";
    fs::create_directory(directory);
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer
    // and hang the test, so the refusal must come without one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    for (const std::string& path : {missing.string(), directory.string(), fifo.string(), "/dev/null"s}) {
        SCOPED_TRACE(path);
        try {
            IdentifyCartridgeFile(path);
            // This records a failure without leaving the loop, so the remaining paths are still
            // tried.
            ADD_FAILURE() << "no FileError";
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find('"' + path + '"'), std::string::npos) << error.what();
        }
    }
    // Reading never creates the file it was asked for.
    EXPECT_FALSE(fs::exists(fs::symlink_status(missing)));
}

}  // namespace

}  // namespace orvendel
