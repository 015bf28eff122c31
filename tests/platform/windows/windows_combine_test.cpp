// The writer on Windows: the output may replace one of its own inputs, and a
// failure at the end still leaves the old output whole.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/combined_image_writer.h"
#include "core/message_text.h"
#include "core/wide_text.h"
#include "formats/image_opener.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/plain_image_files.h"
#include "tests/support/scripted_win32_calls.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

// Takes whatever the writer reports; the progress itself is tested elsewhere.
class QuietSink : public ProgressSink {
public:
    void SetStage(const Message&) override {}
    void SetTotal(std::uint64_t) override {}
    void SetProgress(std::uint64_t) override {}
    void Pump() override {}
    // Offers no further file, so a combination that asked for one here would get none.
    std::optional<InputFile> AcquireSecondary() override { return std::nullopt; }
};

// Goes through the wide form, in which Windows keeps its paths, so the result does not hang on a
// narrow code page.
std::string Utf8(const fs::path& Path) { return Utf8FromWide(Path.wstring()); }

// Each test gets a fresh folder with both inputs written into it. The images also stay in memory,
// so the expected output can be worked out after the input files have been replaced.
class WindowsCombineTest : public ::testing::Test {
protected:
    // Declared before the two paths, which are built from it: members are initialised in the order
    // they are declared.
    TempFolder Folder{"orvendel-windows-combine"};
    const std::string Rom1 = BuildCartImageOfType(CartType::SonicAndKnuckles, 8192, 1);
    const std::string Rom2 = BuildCartImageOfType(CartType::Sonic3, 4196, 2);
    fs::path Rom1Path = Folder.Path() / std::u8string(u8"S\u00f6nic & Knuckles.bin");
    fs::path Rom2Path = Folder / "s3.bin";
    QuietSink Sink;

    void SetUp() override {
        WriteFile(Rom1Path, Rom1);
        WriteFile(Rom2Path, Rom2);
    }

    // Replacing is allowed: what stands there is what is tested.
    CombineResult Combine(const fs::path& Output) {
        CombineSettings settings;
        settings.Replace = ReplacePolicy::ReplaceExisting;
        return CombineImages(Utf8(Rom1Path), Utf8(Rom2Path), Utf8(Output), Sink, CartType::Sonic3, settings);
    }

    // The first image with its two patch bytes set, followed directly by the second: 8192 + 4196 =
    // 12388 bytes. It is made from the copies in memory, as OutputReplacesItsOwnInput overwrites
    // the file of the first.
    std::string Expected() const {
        std::string rom1 = Rom1;
        rom1[PatchByteA.Offset] = PatchByteA.Value;
        rom1[PatchByteB.Offset] = PatchByteB.Value;
        return rom1 + Rom2;
    }
};

// Windows moves nothing over a file that is open, so the inputs are closed first.
TEST_F(WindowsCombineTest, OutputReplacesItsOwnInput) {
    // Declared before the combination starts and alive until the test ends, so the moves made in
    // between can be refused.
    ScriptedWin32Calls calls;
    calls.RefuseMoveOntoOpenFile = true;
    const CombineResult result = Combine(Rom1Path);
    EXPECT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
    // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
    EXPECT_TRUE(ReadFile(Rom1Path) == Expected());
}

// Archives and their members named in other scripts, as users keep them.
TEST_F(WindowsCombineTest, ZipAnd7zWithNonAsciiNames) {
    const fs::path zip = Folder.Path() / std::u8string(u8"S\u00f6nic & Kn\u00fcckles \u30bd\u30cb\u30c3\u30af.zip");
    const fs::path sevenZip = Folder.Path() / std::u8string(u8"\u00c9dition \u00df.7z");
    const std::u8string rom1Member = u8"rom 1 - S\u00f6nic & Kn\u00fcckles.bin";
    const std::u8string rom2Member = u8"\u30bd\u30cb\u30c3\u30af 3 \U0001F994.bin";
    // The archive helper and the location text take std::string, so the UTF-8 bytes are copied
    // over one by one, unchanged.
    const std::string rom1Name(rom1Member.begin(), rom1Member.end());
    const std::string rom2Name(rom2Member.begin(), rom2Member.end());
    WriteArchive(zip, ArchiveKind::Zip, {{rom1Name, Rom1}});
    // The image is the second member, so taking the first one in the archive instead of the one
    // named would fail.
    WriteArchive(sevenZip, ArchiveKind::SevenZip, {{"readme.txt", "notes"}, {rom2Name, Rom2}});
    const fs::path output = Folder.Path() / std::u8string(u8"Sonic 3 & Kn\u00fcckles.bin");

    // The part after # names the member inside the archive. The default settings will do, since no
    // file stands at the output path yet.
    const CombineResult result = CombineImages(OpenerFor(ParseImageLocation(Utf8(zip) + "#" + rom1Name)),
                                               OpenerFor(ParseImageLocation(Utf8(sevenZip) + "#" + rom2Name)),
                                               Utf8(output), Sink, CartType::Sonic3, {});
    EXPECT_EQ(result.Status, CombineStatus::Completed) << MessageText(result.Message);
    EXPECT_TRUE(ReadFile(output) == Expected());
}

// A set, because a directory is listed in no fixed order and two listings have to compare equal.
std::set<std::wstring> Names(const fs::path& Folder) {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.insert(entry.path().filename().wstring());
    return names;
}

// Tied to the prefix the file system gives its staged files. If that prefix changes, the test that
// kills the program no longer notices the file and fails with its "ended before it staged"
// message.
bool HasStagedFile(const fs::path& Folder) {
    for (const std::wstring& name : Names(Folder)) {
        if (name.starts_with(L".orvendel-")) return true;
    }
    return false;
}

// The system removes the file being written when the program is killed, so
// the folder is left as it was: the old output whole, nothing added.
TEST_F(WindowsCombineTest, KillingTheProgramLeavesNothingBehind) {
    const fs::path big = Folder / "big.bin";
    // 64 MiB keep the program copying long enough to be caught between staging its output and
    // committing it.
    WriteFile(big, BuildCartImageOfType(CartType::Sonic3, 64u << 20, 3));
    const fs::path output = Folder / "out.bin";
    WriteFile(output, "bytes the user had before");
    // Taken once all four files are there, so any difference afterwards comes from the program.
    const std::set<std::wstring> before = Names(Folder.Path());

    // Kept in a string that can be changed, as CreateProcessW may write into its command line. The
    // first word only fills the program's argument zero; the file to start is passed separately.
    std::wstring commandLine = L"orvendel-cli combine --quiet --overwrite";
    // Quoted because the first input's name contains spaces and would otherwise split into several
    // arguments.
    for (const fs::path& path : {Rom1Path, big, output}) commandLine += L" \"" + path.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(WideFromUtf8(ORVENDEL_CLI).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                                 CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process));
    // Killed as soon as its file is there, long before 64 MiB are copied.
    bool staged = false;
    // Looks for the file first and then waits up to a millisecond for the program to end. The loop
    // stops either way, so a program that fails early leaves staged false instead of hanging the
    // test.
    while (!(staged = HasStagedFile(Folder.Path())) && ::WaitForSingleObject(process.hProcess, 1) == WAIT_TIMEOUT) {
    }
    ::TerminateProcess(process.hProcess, 9);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // Asserted only after the program has ended and its handles are closed, so a failure here
    // leaves nothing running. TerminateProcess merely begins the ending; without the wait after it
    // the folder could be listed before the system has removed the file.
    ASSERT_TRUE(staged) << "the program ended before it staged its output";

    EXPECT_EQ(ReadFile(output), "bytes the user had before");
    EXPECT_EQ(Names(Folder.Path()), before);
}

TEST_F(WindowsCombineTest, FailingFlushKeepsTheOldOutput) {
    const fs::path output = Folder / "out.bin";
    WriteFile(output, "bytes the user had before");
    ScriptedWin32Calls calls;
    calls.Script.Fail("flush", ERROR_DISK_FULL);
    const CombineResult result = Combine(output);
    EXPECT_EQ(result.Status, CombineStatus::Failed);
    // The Windows error reaches the user as the program's own wording, with the output named as it
    // was passed in.
    EXPECT_EQ(MessageText(result.Message), "Could not write \"" + Utf8(output) + "\": No space left on device.");
    EXPECT_EQ(ReadFile(output), "bytes the user had before");
    // The two inputs and the old output; a staged file left behind would make it four.
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 3);
}

}  // namespace
}  // namespace orvendel
