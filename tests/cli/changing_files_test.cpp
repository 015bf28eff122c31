/*
 * Runs the combine command in this process on small images in a temp folder, and changes files at
 * chosen steps of the run. A test plants a hook on System_.Script for "open" or "commit"; the hook
 * gets the path concerned and writes, renames or removes files. The test then calls Combine and
 * checks the status, both streams and the names left in the folder. A hook stays planted until it
 * is replaced, so tests that plant one in a loop clear it with nullptr before the next case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/combine_command.h"
#include "formats/image_digest.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/scripted_file_system.h"
#include "tests/support/temp_folder.h"

// orvendel-cli combine run in this process, so that the files it uses can be
// changed at the moments another program could change them.

namespace orvendel {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRom1Length = 8192;
// 100 bytes more than the 4096 that s3-cut.bin keeps, so the cut image is shorter than s3.bin and
// otherwise the same from its start.
constexpr std::size_t kRom2Length = 4196;

struct CliRun {
    // Differs from the statuses the tests expect, 0, 1 and 3, so an unset value cannot pass for
    // one of them.
    int Status = -1;
    std::string Out;
    std::string Err;
};

class ChangingFilesTest : public ::testing::Test {
protected:
    ChangingFilesTest() { PutImages(); }

    // Writes the full set, so a test that renamed one image over another can call it again to get
    // both back.
    void PutImages() const {
        WriteFile(Path("sk.bin"), BuildCartImageOfType(CartType::SonicAndKnuckles, kRom1Length, 1));
        WriteFile(Path("s3.bin"), BuildCartImageOfType(CartType::Sonic3, kRom2Length, 2));
        WriteFile(Path("s1.bin"), BuildCartImageOfType(CartType::Sonic1, kRom2Length, 3));
        WriteFile(Path("s3-cut.bin"), BuildCartImageOfType(CartType::Sonic3, kRom2Length, 2).substr(0, 4096));
        // One byte over 2 MiB: 2 * 1048576 + 1 = 2097153. The test of replaced images uses it as a
        // ROM 1 that is already locked on.
        WriteFile(Path("sk-combined.bin"), BuildCartImageOfType(CartType::SonicAndKnuckles, 2097153, 4));
    }

    std::string Path(const std::string& Name) const { return (Dir_.Path() / Name).string(); }

    // Output is passed on as given, so a relative name is taken from the working folder, while
    // both images are named by their full paths.
    CliRun Combine(const std::string& Output, bool Overwrite = false) {
        CombineOptions options;
        options.Rom1Path = Path("sk.bin");
        options.Rom2Path = Path("s3.bin");
        options.OutputPath = Output;
        options.Overwrite = Overwrite;
        options.ProgramFolder = Dir_.Path().string();
        std::ostringstream out, err;
        CliRun run;
        run.Status = RunCombine(options, out, err);
        run.Out = out.str();
        run.Err = err.str();
        return run;
    }

    // Built from sk.bin and s3.bin as they stand at the call, so it must be called while they are
    // still the images the run used.
    std::string Combined() const { return ExpectedCombinedImage(ReadFile(Path("sk.bin")), ReadFile(Path("s3.bin"))); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir_.Path())) names.push_back(entry.path().filename());
        // directory_iterator promises no order, and the lists are compared as a whole.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder Dir_{"orvendel-cli-test"};
    ScriptedFileSystem System_;
};

// Only a file at OUTPUT is something --overwrite could replace; anything else
// is reported with its own reason.
TEST_F(ChangingFilesTest, AnOutputPathThatCannotBeWrittenNamesTheRealReason) {
    fs::create_directory(Path("folder.bin"));
    struct Case {
        std::string Output;
        std::string Reason;
    };
    // A folder, a path that leads through a plain file, and a name of 304 characters, more than
    // the 255 bytes Linux file systems commonly allow.
    const Case cases[] = {
        {Path("folder.bin"), "it is not a regular file, so it was left as it is"},
        {Path("sk.bin") + "/out.bin", std::strerror(ENOTDIR)},
        {Path(std::string(300, 'n') + ".bin"), std::strerror(ENAMETOOLONG)},
    };
    const std::vector<std::string> before = Names();
    for (const Case& c : cases) {
        for (const bool overwrite : {false, true}) {
            SCOPED_TRACE(c.Output.substr(Dir_.Path().string().size()) + (overwrite ? " with --overwrite" : ""));
            const CliRun run = Combine(c.Output, overwrite);
            // The status is 3 with and without --overwrite. Status 1, in the next test, is for a
            // file that could have been replaced.
            EXPECT_EQ(run.Status, 3);
            EXPECT_EQ(run.Err, "Could not write \"" + c.Output + "\": " + c.Reason + ".\n");
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(Names(), before);
        }
    }
}

// The commit is the check: a file that takes the name while the output is
// written is replaced only with --overwrite.
TEST_F(ChangingFilesTest, AFileThatTakesTheOutputNameMeanwhileIsReplacedOnlyWithOverwrite) {
    const std::string output = Path("out.bin");
    // The name is free when the command starts and taken just before the commit. The hook stays
    // planted, so it acts on the second run too.
    System_.Script.Before("commit", [](const std::string& Destination) { WriteFile(Destination, "theirs"); });
    const std::vector<std::string> sources = Names();

    const CliRun kept = Combine(output);
    EXPECT_EQ(kept.Status, 1);
    EXPECT_EQ(kept.Err, "Will not replace \"" + output + "\": it already exists (give --overwrite to replace it).\n");
    EXPECT_EQ(kept.Out, "");
    EXPECT_EQ(ReadFile(output), "theirs");
    fs::remove(output);
    // With the other file removed, the list must be that of the sources again; a further name
    // would be a leftover of the refused run.
    EXPECT_EQ(Names(), sources) << "left behind";

    // out.bin was removed above, but the hook writes it anew before this commit, so there is again
    // a file to replace.
    const CliRun replaced = Combine(output, true);
    EXPECT_EQ(replaced.Status, 0) << replaced.Err;
    // Compared inside EXPECT_TRUE, so a failure does not print two whole images.
    EXPECT_TRUE(ReadFile(output) == Combined());
}

// Whatever stands at OUTPUT afterwards, the figures are those of this run's bytes.
TEST_F(ChangingFilesTest, TheFiguresReportedAreThoseOfTheBytesWritten) {
    // Figures read back from the path after the commit would be those of these 16 bytes, not of
    // the combined image.
    System_.Script.After("commit", [](const std::string& Destination) { WriteFile(Destination, "replaced at once"); });
    ImageDigester digester;
    const std::string combined = Combined();
    digester.Update(combined.data(), combined.size());
    const ImageDigest digest = digester.Finish();

    const CliRun run = Combine(Path("out.bin"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Sonic 3 & Knuckles\nOutput: " + Path("out.bin") + "\nSize: " + std::to_string(combined.size()) +
                           " bytes\nCRC32: " + digest.Crc32Hex() + "\nSHA-1: " + digest.Sha1 + "\n");
}

// An image renamed over the chosen one after it was identified, as the writer
// opens it, is caught from the bytes copied.
TEST_F(ChangingFilesTest, AnImageReplacedAfterItWasIdentifiedFailsNamingIt) {
    struct Case {
        const char* Label;
        std::string Changed;      // the image renamed over
        std::string Replacement;  // what is renamed over it
        std::string OpenedAfter;  // the change comes at the first open of Moment after this one
        // The image whose opening sets off the rename.
        std::string Moment;
    };
    const Case cases[] = {
        {"ROM 1 already locked on", "sk.bin", "sk-combined.bin", "", "s3.bin"},
        {"ROM 1 not Sonic & Knuckles", "sk.bin", "s1.bin", "", "s3.bin"},
        {"ROM 2 of another type", "s3.bin", "s1.bin", "s3.bin", "sk.bin"},
        {"ROM 2 cut short, still of its type", "s3.bin", "s3-cut.bin", "s3.bin", "sk.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        PutImages();
        // Without an OpenedAfter the first open of Moment counts. In the third row s3.bin has to
        // be opened first, and the next open of sk.bin then renames s1.bin over s3.bin.
        bool seen = c.OpenedAfter.empty(), changed = false;
        System_.Script.Before("open", [&](const std::string& Opened) {
            if (Opened == Path(c.OpenedAfter)) seen = true;
            // The rename may happen once: the replacement is gone afterwards, and a second
            // fs::rename would throw.
            if (seen && !changed && Opened == Path(c.Moment)) {
                changed = true;
                fs::rename(Path(c.Replacement), Path(c.Changed));
            }
        });
        std::vector<std::string> expectedNames = Names();
        // The rename takes away the replacement's name and adds none, as the name it moves to was
        // there already.
        std::erase(expectedNames, c.Replacement);

        const CliRun run = Combine(Path("out.bin"));
        EXPECT_TRUE(changed);
        EXPECT_EQ(run.Status, 3);
        EXPECT_EQ(run.Err, "Could not use \"" + Path(c.Changed) +
                               "\": it changed while the command ran; run the command again.\n");
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(Names(), expectedNames) << "output or leftovers";
        // The hook holds references to this round's locals, so it must not stay planted after the
        // round.
        System_.Script.Before("open", nullptr);
    }
}

// The working folder removed while the command runs: the output it names
// there cannot be written because the folder is gone, whenever it went.
TEST_F(ChangingFilesTest, AWorkingFolderRemovedMeanwhileIsReportedAsGone) {
    struct WorkingFolder {
        explicit WorkingFolder(const fs::path& Folder) { fs::current_path(Folder); }
        ~WorkingFolder() { fs::current_path(Before); }
        // Initialized before the constructor's body changes the folder, so it holds the one to go
        // back to.
        fs::path Before = fs::current_path();
    };
    struct Case {
        const char* Label;
        std::function<void(ScriptedFileSystem&, const std::function<void()>& Remove)> At;
    };
    const Case cases[] = {
        {"as ROM 2 is opened, before the output is begun",
         [this](ScriptedFileSystem& System, const std::function<void()>& Remove) {
             // Remove is captured by value: the parameter refers to a temporary that is gone once
             // At returns, and the hook runs later than that.
             System.Script.Before("open", [this, Remove](const std::string& Opened) {
                 if (Opened == Path("s3.bin")) Remove();
             });
         }},
        {"before the output is put in place",
         [](ScriptedFileSystem& System, const std::function<void()>& Remove) {
             System.Script.Before("commit", [Remove](const std::string&) { Remove(); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        const fs::path work = Dir_.Path() / "work";
        fs::create_directory(work);
        const WorkingFolder inWork(work);
        bool removed = false;
        // Guards against a second removal when the hook runs more than once. fs::remove deletes a
        // folder only if it is empty, so at the commit it succeeds only if no file is listed
        // there.
        c.At(System_, [&] { removed = removed || fs::remove(work); });

        const CliRun run = Combine("out.bin");
        EXPECT_TRUE(removed);
        EXPECT_EQ(run.Status, 3);
        // Both moments must give the same message, so the user sees the same reason whether the
        // output was begun or not.
        EXPECT_EQ(run.Err, "Could not write \"out.bin\": " + std::string(std::strerror(ENOENT)) + ".\n");
        EXPECT_EQ(run.Out, "");
        // A row plants one of the two hooks, and it refers to locals of this round, so both are
        // cleared.
        System_.Script.Before("open", nullptr);
        System_.Script.Before("commit", nullptr);
    }
}

}  // namespace
}  // namespace orvendel
