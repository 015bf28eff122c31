/*
 * Checks how one text argument is split into a file's path and an archive member, and how opening
 * fails for a location that leads to no image. The parsing cases need files on disk, because an
 * existing path decides which # separates the two. The opening cases compare the whole message, so
 * the name shown to the user and the reason are both fixed here.
 */
#include "formats/image_location.h"

#include <gtest/gtest.h>

#include "core/file_error.h"
#include "formats/image_opener.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

TEST(ImageLocation, ReadsArchiveAndMemberFromOneArgument) {
    TempFolder folder;
    const std::string zip = (folder / "Sonic 3.zip").string();
    const std::string hashed = (folder / "odd#name.bin").string();
    // One byte will do: parsing is expected to split at the # although neither file is an archive.
    WriteFile(zip, "x");
    WriteFile(hashed, "x");

    struct Case {
        std::string Text;
        ImageLocation Expected;
    };
    // The split falls where the text before a # names an existing file. odd#name.bin#member splits
    // at its second #, since there is no file "odd", while a#b.md stays whole behind the zip. An
    // empty member, or no such file, leaves the whole text as the path.
    const Case cases[] = {
        {zip, {zip, ""}},
        {zip + "#sonic3.md", {zip, "sonic3.md"}},
        {zip + "#dumps/a#b.md", {zip, "dumps/a#b.md"}},
        {hashed, {hashed, ""}},
        {hashed + "#member", {hashed, "member"}},
        {zip + "#", {zip + "#", ""}},
        {(folder / "missing.zip#m").string(), {(folder / "missing.zip#m").string(), ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const ImageLocation location = ParseImageLocation(c.Text);
        EXPECT_EQ(location, c.Expected);
        // Text is made again just for the locations that were split, where it must give back the
        // argument, including any # inside the member.
        if (!c.Expected.Member.empty()) {
            EXPECT_EQ(ImageLocationText(location), c.Text);
        }
    }
}

TEST(ImageLocation, AnArchiveIsNoImageOfItsOwn) {
    TempFolder folder;
    const std::string zip = (folder / "S&K.zip").string();
    // The archive holds a single image, and still it is not picked for a caller who named no
    // member.
    WriteArchive(zip, ArchiveKind::Zip, {{"s&k.bin", PlainImageOfType(CartType::SonicAndKnuckles, 0x400)}});
    try {
        OpenImage({zip, ""});
        FAIL() << "an archive was opened as an image";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not use \"" + zip + "\": it is an archive; choose one of its members.");
    }
    try {
        OpenImage({zip, "other.bin"});
        FAIL() << "a missing member was opened";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not read \"" + zip + "#other.bin\": the archive holds no file of that name.");
    }
    // What is no regular file is refused before libarchive reads from it.
    const std::string folderPath = folder.Path().string();
    try {
        OpenImage({folderPath, "s&k.bin"});
        FAIL() << "a folder was opened as an archive";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not open \"" + folderPath + "\": it is not a regular file.");
    }
    // A member of a file that is no archive: libarchive's reason.
    const std::string plain = (folder / "s&k.bin").string();
    // The file is a valid image by itself; naming a member is what sends it to the archive reader.
    WriteFile(plain, PlainImageOfType(CartType::SonicAndKnuckles, 0x400));
    try {
        OpenImage({plain, "s&k.bin"});
        FAIL() << "a plain image was opened as an archive";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read \"" + plain + "\": Unrecognized archive format.");
    }
}

}  // namespace

}  // namespace orvendel
