// The Windows file system behind the writer: staged output that replaces a
// file only with leave, waits out a file held open for a moment, and leaves
// the old file whole on every failure.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/wide_text.h"
#include "platform/windows/wide_path.h"
#include "platform/windows/windows_file_system.h"
#include "tests/support/scripted_win32_calls.h"
#include "tests/support/temp_folder.h"

namespace orvendel {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& Path) { return Utf8FromWide(Path.wstring()); }

// File names alone, without their folder, and in a set, so that a listing can be compared with a
// short literal in whatever order the system gives it.
std::set<std::string> Names(const fs::path& Folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder)) names.insert(Utf8(entry.path().filename()));
    return names;
}

// Holds a file open as another program might: without sharing it at all.
class Holder {
public:
    // A share mode of 0 makes every later attempt to open the file for reading, writing or
    // deleting fail until the handle is closed. The file must exist already, so tests write it
    // first and check Holding() before relying on it.
    explicit Holder(const fs::path& Path)
        : Handle_(::CreateFileW(Path.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~Holder() { Release(); }
    bool Holding() const { return Handle_ != INVALID_HANDLE_VALUE; }
    // The handle is swapped for the invalid value as it is closed, so a second call does nothing.
    // The destructor depends on this after a test has released the file itself; closing twice
    // could hit a handle Windows has since given to something else.
    void Release() {
        if (Handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(std::exchange(Handle_, INVALID_HANDLE_VALUE));
    }

private:
    // INVALID_HANDLE_VALUE, not null, stands for no handle, as that is what CreateFileW returns on
    // failure.
    HANDLE Handle_;
};

class WindowsFileSystemTest : public ::testing::Test {
protected:
    WindowsFileSystem System;
    TempFolder Folder{"orvendel-windows-test"};
    // Built from Folder, so it has to be declared after it.
    fs::path Target = Folder / "out.bin";

    // Stages "new bytes" for Target.
    std::unique_ptr<StagedFile> Stage() {
        // Nothing reaches Target here; that takes a Commit. The nine bytes go in as two pieces,
        // "new " at offset 0 and "bytes" at offset 4, so the offsets must be honoured for the
        // whole text to come out.
        std::unique_ptr<StagedFile> staged = System.CreateStaged(Utf8(Target));
        const std::string bytes = "new bytes";
        staged->WriteAt(0, bytes.data(), 4);
        staged->WriteAt(4, bytes.data() + 4, bytes.size() - 4);
        return staged;
    }

    // The folder holds Target alone, with Bytes, and nothing staged is left.
    void ExpectOnlyTarget(const std::string& Bytes) {
        // Reads Target, so a Holder on it must be released before this is called.
        EXPECT_EQ(ReadFile(Target), Bytes);
        // The whole listing is compared, so a staged file left behind fails the test just as a
        // missing Target does.
        EXPECT_EQ(Names(Folder.Path()), std::set<std::string>{"out.bin"});
    }

    std::string Quoted() { return "\"" + Utf8(Target) + "\""; }
};

// Runs both policies with and without a file at the target. Only KeepExisting with a file there is
// refused, and then the old bytes must remain.
TEST_F(WindowsFileSystemTest, CommitReplacesOnlyWithLeave) {
    struct Case {
        const char* Label;
        ReplacePolicy Policy;
        bool TargetExists;
        bool Refused;
    };
    for (const Case& c : {Case{"new file", ReplacePolicy::KeepExisting, false, false},
                          Case{"new file, leave to replace", ReplacePolicy::ReplaceExisting, false, false},
                          Case{"replacing", ReplacePolicy::ReplaceExisting, true, false},
                          Case{"no clobber", ReplacePolicy::KeepExisting, true, true}}) {
        SCOPED_TRACE(c.Label);
        // Clears what the previous case left. On the first pass there is nothing to remove, which
        // fs::remove reports by its result and not by throwing.
        fs::remove(Target);
        if (c.TargetExists) WriteFile(Target, "old bytes");
        // Staging succeeds even in the case that is refused, because the policy is passed only to
        // Commit.
        auto staged = Stage();
        if (c.Refused) {
            try {
                staged->Commit(c.Policy);
                ADD_FAILURE() << "the commit replaced the file";
            } catch (const OutputExistsError& error) {
                // Only the quoted path is looked for, which leaves the rest of the wording free to
                // change.
                EXPECT_NE(std::string(error.what()).find(Quoted()), std::string::npos) << error.what();
            }
            ExpectOnlyTarget("old bytes");
        } else {
            staged->Commit(c.Policy);
            ExpectOnlyTarget("new bytes");
        }
    }
}

// The commit is the check: a file that appears while the output is written is kept.
TEST_F(WindowsFileSystemTest, NameTakenWhileStagingIsKept) {
    // Target does not exist at this point, so a check made only while staging would find the name
    // free and the commit would then overwrite the newcomer.
    auto staged = Stage();
    WriteFile(Target, "appeared meanwhile");
    EXPECT_THROW(staged->Commit(ReplacePolicy::KeepExisting), OutputExistsError);
    ExpectOnlyTarget("appeared meanwhile");
}

TEST_F(WindowsFileSystemTest, UncommittedFileLeavesNothing) {
    WriteFile(Target, "old bytes");
    // Destroying the staged file without a commit is what discards it, and reset() does that at
    // once, before the folder is looked at.
    Stage().reset();
    ExpectOnlyTarget("old bytes");
}

TEST_F(WindowsFileSystemTest, WaitsOutAFileHeldForAMoment) {
    WriteFile(Target, "old bytes");
    Holder holder(Target);
    ASSERT_TRUE(holder.Holding());
    auto staged = Stage();
    // Declared after holder, so it is destroyed, and thereby joined, first; the reference it
    // captured stays valid for as long as the thread runs.
    std::jthread release([&holder] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.Release();
    });
    // Normally begins while the file is still held, so it has to keep trying for about 200 ms.
    // Giving up sooner would throw and fail the test.
    staged->Commit(ReplacePolicy::ReplaceExisting);
    ExpectOnlyTarget("new bytes");
}

TEST_F(WindowsFileSystemTest, GivesUpOnAFileHeldOpen) {
    WriteFile(Target, "old bytes");
    Holder holder(Target);
    ASSERT_TRUE(holder.Holding());
    // Outside the try block, since a target held by someone else must not hinder staging; only the
    // commit meets it.
    auto staged = Stage();
    try {
        staged->Commit(ReplacePolicy::ReplaceExisting);
        ADD_FAILURE() << "the commit replaced a file held open";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not write " + Quoted() + ": another program is using it.");
    }
    // The holder shares nothing, so the file cannot be read back until it lets go.
    holder.Release();
    ExpectOnlyTarget("old bytes");
}

// Windows tells of a file held open in three ways; other failures are final.
TEST_F(WindowsFileSystemTest, RetriesOnlyWhileTheFileIsHeld) {
    WriteFile(Target, "old bytes");
    {
        ScriptedWin32Calls calls;
        // Each error is given for one move, so the first three attempts fail and the fourth goes
        // through to the system. That makes three pauses, one before each new attempt.
        for (const DWORD error : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED}) {
            calls.Script.Fail("move", static_cast<int>(error), 1);
        }
        Stage()->Commit(ReplacePolicy::ReplaceExisting);
        EXPECT_EQ(calls.Script.Count("sleep"), 3u);
    }
    ExpectOnlyTarget("new bytes");
    {
        ScriptedWin32Calls calls;
        // Fails one move only, so a mistaken retry would succeed and be caught by the ADD_FAILURE
        // below.
        calls.Script.Fail("move", ERROR_DISK_FULL, 1);
        auto staged = Stage();
        try {
            staged->Commit(ReplacePolicy::ReplaceExisting);
            ADD_FAILURE() << "the commit succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not write " + Quoted() + ": No space left on device.");
        }
        // No pause at all shows that a full disk ended the commit at the first attempt.
        EXPECT_EQ(calls.Script.Count("sleep"), 0u);
    }
    // These bytes come from the commit in the first block. The failed one must leave no staged
    // file beside them.
    ExpectOnlyTarget("new bytes");
}

// A destination another program holds open is named as such, whichever way
// Windows tells of it; a plain refusal stays one.
TEST_F(WindowsFileSystemTest, AFileHeldOpenIsReportedAsInUse) {
    struct Case {
        const char* Label;
        DWORD Error;
        bool Held;
        std::string Reason;
    };
    const std::string inUse = "another program is using it.";
    // The last two cases get the same error from the move and differ only in whether the file is
    // really held. The error code alone therefore cannot choose the message; the state of the
    // destination has to be looked at too.
    for (const Case& c : {Case{"sharing violation", ERROR_SHARING_VIOLATION, false, inUse},
                          Case{"lock violation", ERROR_LOCK_VIOLATION, false, inUse},
                          Case{"access denied for a file held open", ERROR_ACCESS_DENIED, true, inUse},
                          Case{"access denied", ERROR_ACCESS_DENIED, false, "Permission denied."}}) {
        SCOPED_TRACE(c.Label);
        WriteFile(Target, "old bytes");
        // Optional, so that only the case that needs it holds the file. It is built in place by
        // emplace, because a copied Holder would close the same handle a second time.
        std::optional<Holder> holder;
        if (c.Held) {
            ASSERT_TRUE(holder.emplace(Target).Holding());
        }
        ScriptedWin32Calls calls;
        // Given without a count, unlike in the test above, so that the refusal outlasts the
        // retries and the commit has to report it.
        calls.Script.Fail("move", static_cast<int>(c.Error));
        auto staged = Stage();
        try {
            staged->Commit(ReplacePolicy::ReplaceExisting);
            ADD_FAILURE() << "the commit succeeded";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not write " + Quoted() + ": " + c.Reason);
        }
        // Lets go of the file before it is read; this does nothing in the cases that never held
        // it.
        holder.reset();
        ExpectOnlyTarget("old bytes");
    }
}

// The system removes the staged file when its handle closes until the move;
// where the mark is refused the file is removed by name, and a mark that
// cannot be taken away fails the commit rather than lose the output.
TEST_F(WindowsFileSystemTest, TheRemovalMarkGoesOnlyForTheMove) {
    WriteFile(Target, "old bytes");
    {
        ScriptedWin32Calls calls;
        // With the mark refused, closing the handle no longer removes the file. Dropping the
        // staged file must then delete it by name, and a commit must still work without the mark.
        calls.Script.Fail("mark", ERROR_INVALID_FUNCTION);
        Stage().reset();
        ExpectOnlyTarget("old bytes");
        Stage()->Commit(ReplacePolicy::ReplaceExisting);
        ExpectOnlyTarget("new bytes");
    }
    // The block above ended with the new bytes in place, so the old ones are put back for the next
    // check.
    WriteFile(Target, "old bytes");
    {
        ScriptedWin32Calls calls;
        // If the move went ahead with the mark still set, the file would vanish when its handle
        // closed, taking the old output with it. The commit has to throw before it touches Target.
        calls.Script.Fail("unmark", ERROR_INVALID_FUNCTION);
        auto staged = Stage();
        try {
            staged->Commit(ReplacePolicy::ReplaceExisting);
            ADD_FAILURE() << "the commit succeeded";
        } catch (const FileError& error) {
            // Finding the text at position 0 means the message starts with it. The reason that
            // follows is left open.
            EXPECT_EQ(std::string(error.what()).rfind("Could not write " + Quoted() + ": ", 0), 0u) << error.what();
        }
    }
    ExpectOnlyTarget("old bytes");
}

TEST_F(WindowsFileSystemTest, FailingFlushKeepsTheOldFile) {
    WriteFile(Target, "old bytes");
    ScriptedWin32Calls calls;
    // The flush has to come before the move: once the move is done the old bytes are gone, and a
    // failure to flush could no longer keep them.
    calls.Script.Fail("flush", ERROR_DISK_FULL);
    auto staged = Stage();
    try {
        staged->Commit(ReplacePolicy::ReplaceExisting);
        ADD_FAILURE() << "the commit succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not write " + Quoted() + ": No space left on device.");
    }
    ExpectOnlyTarget("old bytes");
}

TEST_F(WindowsFileSystemTest, ReadOnlyTargetIsKept) {
    WriteFile(Target, "old bytes");
    // The refusal is expected from CreateStaged, not from Commit, so it comes before any output is
    // written.
    ASSERT_TRUE(::SetFileAttributesW(Target.wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        System.CreateStaged(Utf8(Target));
        ADD_FAILURE() << "a read-only file was accepted";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Could not write " + Quoted() + ": Permission denied.");
    }
    // Run while the attribute is still set, as reading is allowed. It is cleared afterwards
    // because DeleteFileW refuses read-only files, which would hinder removing the folder.
    ExpectOnlyTarget("old bytes");
    ::SetFileAttributesW(Target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(WindowsFileSystemTest, RefusedDestinations) {
    fs::create_directory(Folder / "folder");
    struct Case {
        std::string Path;
        std::string Reason;
    };
    // The first path exists but is a directory; the second lies in a directory that does not
    // exist. Both are refused while staging.
    for (const Case& c : {Case{Utf8(Folder / "folder"), "it is not a regular file, so it was left as it is."},
                          Case{Utf8(Folder / "no" / "out.bin"), "No such file or directory."}}) {
        SCOPED_TRACE(c.Path);
        try {
            System.CreateStaged(c.Path);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not write \"" + c.Path + "\": " + c.Reason);
        }
    }
    // Shows that the missing directory was not created and that neither attempt left a staged
    // file.
    EXPECT_EQ(Names(Folder.Path()), std::set<std::string>{"folder"});
}

TEST_F(WindowsFileSystemTest, ReadsWhatOthersHoldOpen) {
    WriteFile(Target, "bytes someone is writing");
    // This handle has write access, so another open succeeds only if it shares writing in its
    // turn. A reader that shared only reading would get a sharing violation.
    const HANDLE writer = ::CreateFileW(Target.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    auto file = System.OpenForReading(Utf8(Target));
    ::CloseHandle(writer);
    char buffer[64];
    EXPECT_EQ(file->Length(), 24u);
    // The text is 24 bytes long, so from offset 6 there are 18 left although the buffer has room
    // for 64. Reading at the very end gives 0 bytes and no error.
    ASSERT_EQ(file->ReadAt(6, buffer, sizeof buffer), 18u);
    EXPECT_EQ(std::string(buffer, 18), "someone is writing");
    EXPECT_EQ(file->ReadAt(24, buffer, sizeof buffer), 0u);
}

TEST_F(WindowsFileSystemTest, WhatStandsAtAPath) {
    fs::create_directory(Folder / "folder");
    WriteFile(Target, "bytes");
    struct Case {
        std::string Path;
        PathKind Kind;
        std::string OpenError;  // what opening it for reading says, "" for none
    };
    // Windows has separate errors for a missing file and a missing folder on the way to it; both
    // must come out as Missing. NUL can be opened but is a device, so it counts as Other.
    for (const Case& c : {
             Case{Utf8(Target), PathKind::RegularFile, ""},
             Case{Utf8(Folder / "missing.bin"), PathKind::Missing, "No such file or directory."},
             Case{Utf8(Folder / "no" / "missing.bin"), PathKind::Missing, "No such file or directory."},
             Case{Utf8(Folder / "folder"), PathKind::Other, "it is not a regular file."},
             Case{"NUL", PathKind::Other, "it is not a regular file."},
         }) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(System.Probe(c.Path), c.Kind);
        try {
            System.OpenForReading(c.Path);
            // Reached only if the file opened, so a case that expects an error fails here, its
            // text not being empty.
            EXPECT_EQ(c.OpenError, "");
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()), "Could not open \"" + c.Path + "\": " + c.OpenError);
        }
    }
}

// Names in any script, and paths longer than Windows' classic limit of 260.
TEST_F(WindowsFileSystemTest, UnicodeAndLongPaths) {
    fs::path deep = Folder.Path();
    // Each round adds 17 characters, the separator included, until the path has at least 300.
    // CreateDirectoryW makes one level at a time, and SystemPath gives it a form that is accepted
    // beyond the classic limit.
    while (deep.native().size() < 300) {
        deep /= std::u8string(u8"Verzeichnis-\u00df-\u65e5\u672c");
        ASSERT_TRUE(::CreateDirectoryW(SystemPath(Utf8(deep)).c_str(), nullptr));
    }
    for (const fs::path& path : {Folder.Path() / std::u8string(u8"S\u00f6nic & \u30ca\u30c3\u30af\u30eb\u30ba.bin"),
                                 deep / std::u8string(u8"\u00e9t\u00e9.bin")}) {
        SCOPED_TRACE(Utf8(path));
        const std::string bytes(70000, '\x5a');
        auto staged = System.CreateStaged(Utf8(path));
        staged->WriteAt(0, bytes.data(), bytes.size());
        staged->Commit(ReplacePolicy::KeepExisting);
        auto file = System.OpenForReading(Utf8(path));
        std::string back(bytes.size(), '\0');
        // The full count must come back from one call, or the comparison below would include bytes
        // that were never read.
        ASSERT_EQ(file->ReadAt(0, back.data(), back.size()), bytes.size());
        EXPECT_EQ(back, bytes);
        EXPECT_EQ(System.Probe(Utf8(path)), PathKind::RegularFile);
    }
}

}  // namespace
}  // namespace orvendel
