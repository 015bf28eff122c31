// Drives orvendel-cli as a user would: a command line in, an exit status,
// standard output, standard error and files out.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_text.h"
#include "formats/image_digest.h"
#include "tests/support/cart_image_builder.h"
#include "tests/support/expected_output.h"
#include "tests/support/expected_texts.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace orvendel {

namespace {

namespace fs = std::filesystem;

// The image lengths return as literals in the expected text: 8192 + 4196 = 12388 for Sonic 3, and
// 12388 + 5000 bytes of dat.bin = 17388 for Sonic 2. Changing a length here means changing those
// numbers, and the "Size:" and "size" patterns that name 8192 or 4196, as well.
constexpr std::size_t kRom1Length = 8192;
constexpr std::size_t kRom2Length = 4196;
// The limit for one start of the program. A run that ends with status -1 is reported by Start as
// not started or not finished in time, so a hanging program fails its case instead of blocking the
// whole suite.
constexpr auto kChildTimeout = std::chrono::seconds(30);

// Plain text, not a pattern: cases that expect it in standard error pass it through Escaped first,
// since its punctuation would otherwise act as regular expression syntax.
const std::string kNotFound = std::string(kSecondaryDataNotFoundText) + "\n";

struct Run {
    int Status = -1;
    std::string Out;
    std::string Err;
};

#ifdef _WIN32
// A constant instead of a macro at each use: both branches of "if (kWindows)" are compiled on
// every system, so a change that breaks the other system's branch shows up at once. Texts that
// differ by system still come from #ifdef further down.
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif
// The program keeps its own file name when it is copied into a workspace. Contents compares
// directory entries with this name to leave the copy out.
const std::string kProgramName = fs::path(ORVENDEL_CLI).filename().string();

// Text as the program means it: Windows ends its lines with CR LF.
std::string TextLines(std::string Text) {
    // Replaces just the pair CR LF. A lone CR stays in the text, so a stray one in the program's
    // output still makes a comparison fail.
    if (kWindows) Text = std::regex_replace(Text, std::regex("\r\n"), "\n");
    return Text;
}

// A folder with a copy of the program (so that "beside the program" is this
// folder) and the images the cases use.
class Workspace {
public:
    // Runs for each case, so no case sees what another wrote. A copy that fails throws here,
    // before any command has run. The images differ in type, length or last builder argument, so a
    // combination made from the wrong inputs does not pass for the right one.
    Workspace() {
        fs::copy_file(ORVENDEL_CLI, Program());
        Write("sk.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, kRom1Length, 1));
        Write("s3.bin", BuildCartImageOfType(CartType::Sonic3, kRom2Length, 2));
        Write("s2.bin", BuildCartImageOfType(CartType::Sonic2, kRom2Length, 3));
        // One byte more than 2 MiB (2 x 1024 x 1024 = 2097152). It stands on the far side of the
        // limit from sk-2mib.bin: this image is refused as already locked on, in either position,
        // while the one of exactly 2 MiB is accepted as ROM 2.
        Write("sk-combined.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 2097153, 4));
        Write("sk-2mib.bin", BuildCartImageOfType(CartType::SonicAndKnuckles, 2097152, 5));
        Write("dat.bin", FillerBytes(5000, 6));
    }

    std::string Program() const { return (Folder / kProgramName).string(); }
    std::string Path(const std::string& Name) const { return (Folder / Name).string(); }
    // Const because it changes files and not the object: the cases get a const Workspace and still
    // prepare files through it. Name may include subfolders, but they must exist already, as where
    // Combine.DAT goes into the last data folder.
    void Write(const std::string& Name, const std::string& Bytes) const { WriteFile(Folder / Name, Bytes); }
    std::string Read(const std::string& Name) const { return ReadFile(Folder / Name); }

    // "{}" in an argument stands for this folder, written with "/" on every
    // system so that a path reads the same in text and in JSON. The program
    // runs in this folder, so that whatever it writes there by name alone is
    // seen. Language: the variables that choose it, set over the "C" locale.
    Run Start(std::vector<std::string> Args, const std::map<std::string, std::string>& Language = {}) const {
        // The arguments are taken by value, so the caller's list keeps its "{}" and can be started
        // again. The search begins at the front after each replacement and ends when none is left,
        // which requires that the folder's own path holds no "{}".
        for (std::string& arg : Args) {
            for (std::size_t at; (at = arg.find("{}")) != std::string::npos;) {
                arg.replace(at, 2, Folder.generic_string());
            }
        }
        // Starts from data folders inside the workspace, so a Combine.DAT that the person running
        // the tests has installed for themselves cannot be found and change a result.
        std::map<std::string, std::string> environment = DataFolderEnvironment();
        // The program sets no locale; the "C" one, whatever the tests run in,
        // is what it meets where none is set.
        if (!kWindows) environment["LC_ALL"] = "C";
        // Applied last, so that a test can override anything set above. The language tests depend
        // on it: they replace the "C" in LC_ALL with an empty value, which counts as not set, and
        // LANG or LANGUAGE then decide.
        for (const auto& [name, value] : Language) environment[name] = value;
        orvendel::ProgramRun run = orvendel::RunProgram(Program(), Args, environment, kChildTimeout, Folder);
        // Records a failure but does not stop the test. The status -1 goes on to the caller, whose
        // own expectations then fail too, so this message is what tells a timeout from a wrong
        // answer.
        if (run.Status == -1) ADD_FAILURE() << "orvendel-cli did not start or did not finish in time";
        return {run.Status, TextLines(run.Out), TextLines(run.Err)};
    }

    // The data folders inside this folder: "home" the user's, and on POSIX
    // "sys1" and "sys2" the system's.
    std::map<std::string, std::string> DataFolderEnvironment() const {
        if (kWindows) return {{"APPDATA", Path("home")}};
        // XDG_DATA_DIRS is a list separated by colons and searched in order, sys1 before sys2.
        // None of the three folders is created here; a case that needs one makes it in Prepare.
        return {{"XDG_DATA_HOME", Path("home")}, {"XDG_DATA_DIRS", Path("sys1") + ":" + Path("sys2")}};
    }

    // Everything in the folder but the program, with its bytes.
    std::map<std::string, std::string> Contents() const {
        // Looks at the top level only. A subfolder is entered as a fixed marker, so a file added
        // within it does not alter the result, while a new or removed subfolder does. Cases that
        // write below "home" therefore make that folder beforehand and inspect its contents in
        // Check.
        std::map<std::string, std::string> entries;
        for (const auto& entry : fs::directory_iterator(Folder)) {
            const std::string name = entry.path().filename().string();
            if (name == kProgramName) continue;
            entries[name] = entry.is_regular_file() ? ReadFile(entry.path()) : "<not a file>";
        }
        return entries;
    }

private:
    // Must stay above Folder: members are initialised in the order they are declared, and Folder
    // is bound to what Dir_.Path() returns. Both are ready before the constructor's body runs,
    // which already writes files through Folder.
    TempFolder Dir_{"orvendel-cli-test"};

public:
    const fs::path& Folder = Dir_.Path();
};

// Leaves out the third part by default, since just the Sonic 2 combination appends the lock-on
// data. The expected bytes come from the test support code and not from the program being tested.
std::string Combined(const std::string& Rom1, const std::string& Rom2, const std::string& Secondary = "") {
    return ExpectedCombinedImage(Rom1, Rom2, Secondary);
}

// The tables fill this by position and stop early where the defaults will do, so a new field
// belongs at the end; inserted further up, it would shift the values of the entries that follow
// it. The label is what a failure message shows.
struct Case {
    std::string Label;
    std::vector<std::string> Args;
    // In these cases 0 means done, 1 a refusal or, for identify, an image that could not be
    // reported, 2 a command line that is not understood, and 3 that combine or install-data failed
    // over a file it had to read or write.
    int Status;
    std::string OutPattern;  // regular expression the whole of standard output matches
    std::string ErrPattern;  // the same for standard error
    // Runs before the folder is listed, so what it creates counts as already there and must still
    // be there, unchanged, after the command.
    std::function<void(const Workspace&)> Prepare = nullptr;
    // What OutputName holds afterwards; nullopt: it does not exist.
    std::function<std::optional<std::string>(const Workspace&)> Output = nullptr;
    // Looks at what else the command did.
    std::function<void(const Workspace&)> Check = nullptr;
    // The one file in the folder the command may write.
    std::string OutputName = "out.bin";
};

// Puts a backslash before each character with a meaning in a regular expression; "$&" in the
// replacement is the matched character, so "s3.bin" becomes "s3\.bin". Braces are among them: a
// "{}" inside the text would become "\{\}" and RunCases would no longer replace it, so
// placeholders have to stay outside the call.
std::string Escaped(const std::string& Text) {
    return std::regex_replace(Text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

const std::string kUsageLines = Escaped(
    "Usage: orvendel-cli identify [--json | --quiet] IMAGE...\n"
    "       orvendel-cli combine [--combine-dat FILE] [--overwrite] [--json | --quiet] ROM1 ROM2 [OUTPUT]\n"
    "       orvendel-cli install-data [--overwrite] FILE\n"
    "Run 'orvendel-cli --help' for more.\n");
// The usage error for Problem, a regular expression.
std::string Usage(const std::string& Problem) { return "orvendel-cli: " + Problem + "\n" + kUsageLines; }
// Used where the digest depends on generated image bytes: the form is checked, lower case and full
// length, but not the value. The Identify cases with "abc" and the empty file check exact values.
// "{8}" and "{40}" are repeat counts and do not collide with the "{}" placeholder.
const std::string kHex8 = "[0-9a-f]{8}", kHex40 = "[0-9a-f]{40}";

// Identify's text blocks, one for each file pattern, in this order.
std::string Blocks(const std::vector<std::string>& FilePatterns) {
    // For two files a and b the pattern is "File: a", one or more non-empty lines, an empty line,
    // "File: b" and again non-empty lines. Because "[^\n]+" cannot match an empty line, a block
    // cannot swallow the next one, and a missing or additional file makes the match fail.
    std::string pattern;
    for (const std::string& file : FilePatterns) {
        pattern += (pattern.empty() ? "File: " : "\nFile: ") + file + "\n([^\n]+\n)+";
    }
    return pattern;
}

// The order of steps matters: prepare the folder, work out the expected output, list the folder,
// run the command, compare, then call Check. Expectations are of the EXPECT kind, so one failing
// case reports all its differences and the later cases still run.
void RunCases(const std::vector<Case>& Cases) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Label);
        const Workspace space;
        if (c.Prepare) c.Prepare(space);
        // Copies, because the case is const and the folder's path differs from one workspace to
        // the next. The path is escaped on insertion, so dots or backslashes in it match
        // literally.
        std::string outPattern = c.OutPattern, errPattern = c.ErrPattern;
        // "{native}" is the folder as the system writes it, where the program names it itself.
        for (std::string* pattern : {&outPattern, &errPattern}) {
            for (std::size_t at; (at = pattern->find("{}")) != std::string::npos;) {
                pattern->replace(at, 2, Escaped(space.Folder.generic_string()));
            }
            // The 8 in the replacement is the length of "{native}". The loop above does not touch
            // this placeholder, since its braces are not next to each other. The two spellings of
            // the folder differ on Windows, where the native one uses backslashes.
            for (std::size_t at; (at = pattern->find("{native}")) != std::string::npos;) {
                pattern->replace(at, 8, Escaped(space.Folder.string()));
            }
        }
        // Worked out before the command runs, so it is built from the inputs as they were. Read
        // afterwards, an input that the command had overwritten would supply its own damaged bytes
        // as the expectation.
        const std::optional<std::string> expectedOutput =
            c.Output ? c.Output(space) : std::optional<std::string>(std::nullopt);
        const auto before = space.Contents();

        const Run run = space.Start(c.Args);
        EXPECT_EQ(run.Status, c.Status) << run.Err;
        // regex_match must cover the whole text, unlike regex_search. An empty pattern therefore
        // demands that the stream is empty, which is how cases state that nothing may be printed
        // there.
        EXPECT_TRUE(std::regex_match(run.Out, std::regex(outPattern))) << "standard output:\n" << run.Out;
        EXPECT_TRUE(std::regex_match(run.Err, std::regex(errPattern))) << "standard error:\n" << run.Err;
        auto after = space.Contents();
        if (expectedOutput) {
            // The index operator adds an empty entry when the file is missing, so the comparison
            // fails with a readable difference for a non-empty expectation. The entry does no harm
            // below, where the name is erased anyway.
            EXPECT_EQ(after[c.OutputName], *expectedOutput);
        } else {
            // Without an expected content the output may be neither created nor removed: the count
            // is 0 or 1 and must be the same before and after. For most such cases there was no
            // file, so this says that a failed command left none.
            EXPECT_EQ(after.count(c.OutputName), before.count(c.OutputName));
        }
        // Nothing but the output may change, and nothing may be left behind.
        after.erase(c.OutputName);
        // The output's name is taken out of both listings, so it is exempt whether it was new,
        // replaced or kept. Every other top-level file is compared by its bytes, which also
        // catches a changed input and a temporary file that was not removed.
        auto unchanged = before;
        unchanged.erase(c.OutputName);
        EXPECT_EQ(after, unchanged);
        if (c.Check) c.Check(space);
    }
}

TEST(OrvendelCli, UsageHelpAndVersion) {
    // Usage errors leave standard output empty, so a script that reads it gets nothing to
    // misinterpret. In the help patterns "(.|\n)*" stands for any text over several lines, because
    // "." alone does not match a line break; just the order of the named words is checked.
    RunCases({
        {"no subcommand", {}, 2, "", Usage("A subcommand is required")},
        {"unknown subcommand",
         {"split", "a"},
         2,
         "",
         "orvendel-cli: Unknown subcommand \"split\"; the subcommands are identify, combine, install-data\n" +
             kUsageLines},
        // Nothing is added and nothing waited for where a prompt started it, as here.
        {"paths without a subcommand, as a drop passes them",
         {"{}/sk.bin", "{}/s3.bin"},
         2,
         "",
         "orvendel-cli: Unknown subcommand \"{}/sk\\.bin\"; the subcommands are identify, combine, install-data\n" +
             kUsageLines},
        {"unknown option",
         {"identify", "--yaml", "{}/sk.bin"},
         2,
         "",
         Usage("The following argument was not expected: --yaml")},
        {"identify without images", {"identify"}, 2, "", Usage("IMAGE is required")},
        {"combine with one path", {"combine", "{}/sk.bin"}, 2, "", Usage("ROM2 is required")},
        {"combine with four paths",
         {"combine", "{}/sk.bin", "{}/s3.bin", "{}/a", "{}/b"},
         2,
         "",
         Usage("The following argument was not expected: {}/b")},
        {"combine with five paths",
         {"combine", "{}/sk.bin", "{}/s3.bin", "{}/a", "{}/b", "{}/c"},
         2,
         "",
         Usage("The following arguments were not expected: {}/b {}/c")},
        {"--combine-dat without its file",
         {"combine", "{}/sk.bin", "{}/s3.bin", "{}/out.bin", "--combine-dat"},
         2,
         "",
         Usage("--combine-dat must be followed by FILE")},
        {"a flag given a value", {"identify", "--json=maybe", "{}/sk.bin"}, 2, "", Usage("--json takes no value")},
        {"program --help", {"--help"}, 0, "(.|\n)*identify(.|\n)*combine(.|\n)*", ""},
        {"identify --help", {"identify", "--help"}, 0, "(.|\n)*IMAGE(.|\n)*--json(.|\n)*", ""},
        {"combine --help",
         {"combine", "--help"},
         0,
         "(.|\n)*ROM2 \\[OUTPUT\\](.|\n)*--combine-dat FILE(.|\n)*--overwrite(.|\n)*",
         ""},
        {"install-data --help", {"install-data", "--help"}, 0, "(.|\n)*FILE(.|\n)*--overwrite(.|\n)*", ""},
        {"program --version", {"--version"}, 0, "orvendel-cli [0-9.]+\n", ""},
        {"program -v", {"-v"}, 0, "orvendel-cli [0-9.]+\n", ""},
        {"identify --version", {"identify", "--version"}, 0, "orvendel-cli [0-9.]+\n", ""},
        {"combine --version", {"combine", "--version"}, 0, "orvendel-cli [0-9.]+\n", ""},
        {"combine -v", {"combine", "-v"}, 0, "orvendel-cli [0-9.]+\n", ""},
    });
}

TEST(OrvendelCli, Identify) {
    // "abc" and the empty file have published SHA-1 and CRC32 values.
    const auto prepare = [](const Workspace& Space) {
        Space.Write("abc.bin", "abc");
        Space.Write("empty.bin", "");
        // Windows holds no quote in a file name.
        if (!kWindows) Space.Write("quote\".bin", "abc");
    };
    // A space followed by "{32}" matches 32 spaces: the first name has 16 characters and is padded
    // to 48, and the second follows it with no padding before the line's end. The size is
    // kRom1Length.
    const std::string skBlock =
        "File: {}/sk.bin\nType: SK\nName: Sonic & Knuckles\nSerial: GM MK-1563 -00\n"
        "Title: SONIC & KNUCKLES {32}SONIC & KNUCKLES\nSize: 8192 bytes\nCRC32: " +
        kHex8 + "\nSHA-1: " + kHex40 + "\nNot in the list of known dumps\n";
    // Three bytes are too short to hold a cartridge header, so the serial's 14 and the title's 96
    // bytes are reported as zeros. Each is shown as the four characters \x00, for which the
    // pattern needs the doubled backslash. Such a file is still reported with status 0 and its
    // digests.
    const std::string abcBlock =
        "File: {}/abc.bin\nType: \\?\nName: Unknown ROM Image\nSerial: (\\\\x00){14}\nTitle: (\\\\x00){96}\n"
        "Size: 3 bytes\nCRC32: 352441c2\nSHA-1: a9993e364706816aba3e25717850c26c9cd0d89d\nNot in the list of known "
        "dumps\n";
    // One image that cannot be opened does not stop the others: the good blocks are printed, the
    // problem goes to standard error and the status becomes 1. With --json the failed path also
    // gets an entry of its own in the array, so the results still line up with the arguments.
    std::vector<Case> cases{
        {"text blocks", {"identify", "{}/sk.bin", "{}/abc.bin"}, 0, skBlock + "\n" + abcBlock, "", prepare},
        {"a missing image among others",
         {"identify", "{}/abc.bin", "{}/missing.bin"},
         1,
         abcBlock,
         "Could not open \"{}/missing.bin\": No such file or directory\\.\n",
         prepare},
        {"a folder",
         {"identify", "--json", "{}"},
         1,
         "\\[\n  \\{\"path\": \"{}\", \"error\": [^\n]*\\}\n\\]\n",
         "Could not open \"{}\": it is not a regular file\\.\n"},
    };
    if (!kWindows) {
        // Said as combine says it: the file announces no size, yet holds bytes.
        cases.push_back({"a /proc file",
                         {"identify", "/proc/self/status"},
                         1,
                         "",
                         "Could not read \"/proc/self/status\": its size cannot be known in advance\\.\n"});
        cases.push_back(
            {"json",
             {"identify", "--json", "{}/empty.bin", "{}/missing.bin", "{}/quote\".bin"},
             1,
             "\\[\n"
             "  \\{\"path\": \"{}/empty.bin\", \"type\": \"\\?\", \"name\": \"Unknown ROM Image\", "
             "\"serial\": \"(\\\\u0000){14}\", \"title\": \"(\\\\u0000){96}\", \"size\": 0, \"crc32\": \"00000000\", "
             "\"sha1\": \"da39a3ee5e6b4b0d3255bfef95601890afd80709\", \"known\": null, \"format\": \"plain\", "
             "\"member\": null\\},\n"
             "  \\{\"path\": \"{}/missing.bin\", \"error\": \"Could not open \\\\\"{}/missing.bin\\\\\": No such file "
             "or "
             "directory\\.\"\\},\n"
             "  \\{\"path\": \"{}/quote\\\\\"\\.bin\", \"type\": \"\\?\", (.)*\"size\": 3, \"crc32\": \"352441c2\", "
             "\"sha1\": \"a9993e364706816aba3e25717850c26c9cd0d89d\", \"known\": null, \"format\": \"plain\", "
             "\"member\": null\\}\n"
             "\\]\n",
             "Could not open \"{}/missing.bin\": No such file or directory\\.\n",
             prepare});
    }
    if (kWindows) {
        // No shell expands wildcards there, so identify does, as Windows programs do.
        const auto prepareArchive = [](const Workspace& Space) {
            // The archive and the plain file named like its member exist together. Were
            // "pack.zip#s?.bin" treated as a wildcard it would match that plain file and succeed;
            // the case expects the complaint about the member's name instead.
            WriteArchive(Space.Folder / "pack.zip", ArchiveKind::Zip, {{"s3.bin", Space.Read("s3.bin")}});
            // What the member's name would match, were it expanded.
            Space.Write("pack.zip#s3.bin", Space.Read("s3.bin"));
        };
        // "?" stands for exactly one character, so s2, s3 and sk match and sk-combined.bin does
        // not. The matches are expected in sorted order, written with the backslash that the
        // argument used.
        cases.push_back({"wildcards, each match in order",
                         {"identify", "{}\\s?.bin"},
                         0,
                         Blocks({"{}\\\\s2\\.bin", "{}\\\\s3\\.bin", "{}\\\\sk\\.bin"}),
                         ""});
        cases.push_back({"wildcards that match nothing, and an archive's member, stand as written",
                         {"identify", "{}/*.7z", "{}/pack.zip#s?.bin"},
                         1,
                         "",
                         "Could not open \"{}/\\*\\.7z\": [^\n]+\n"
                         "Could not read \"{}/pack\\.zip#s\\?\\.bin\": the archive holds no file of that name\\.\n",
                         prepareArchive});
        // The same "s?.bin" that identify expands is here taken as a file name, which does not
        // exist, so the command ends with status 3. Expanding it could turn one argument into
        // several and shift which path is ROM 2 and which the output.
        cases.push_back({"combine takes its paths exactly",
                         {"combine", "{}/sk.bin", "{}/s?.bin", "{}/out.bin"},
                         3,
                         "",
                         "Could not open \"{}/s\\?\\.bin\": [^\n]+\n"});
    }
    RunCases(cases);
}

// Uses the project's own digester, so a case built on it checks that the right SHA-1 stands in the
// right place of a message, not that the digest itself is right. That is left to the published
// values in the Identify cases.
std::string Sha1Of(const std::string& Bytes) {
    ImageDigester digester;
    digester.Update(Bytes.data(), Bytes.size());
    return digester.Finish().Sha1;
}

// Has the signature of Case::Output, so the tables can name it directly. RunCases calls it before
// the command starts, and it builds the whole file from sk.bin and s3.bin, 8192 + 4196 bytes.
std::optional<std::string> Sonic3Output(const Workspace& Space) {
    return Combined(Space.Read("sk.bin"), Space.Read("s3.bin"));
}
// Takes the lock-on part from dat.bin, so a case that places Combine.DAT elsewhere must copy
// dat.bin's bytes there. The 5000 bytes are enough for combine, which warns about unknown data and
// goes on, while install-data insists on 262144.
std::optional<std::string> Sonic2Output(const Workspace& Space) {
    return Combined(Space.Read("sk.bin"), Space.Read("s2.bin"), Space.Read("dat.bin"));
}
// Must return the very bytes that PutOldOutput and PutOldSonic3Output write. Together they show
// that a refused or failed command left the user's earlier file as it was.
std::optional<std::string> OldOutput(const Workspace&) { return "bytes the user had before"; }
void PutOldOutput(const Workspace& Space) { Space.Write("out.bin", "bytes the user had before"); }
// The name the window proposes for the result, which combine takes without OUTPUT.
const std::string kSonic3Name = "Sonic 3 & Knuckles.bin";
void PutOldSonic3Output(const Workspace& Space) { Space.Write(kSonic3Name, "bytes the user had before"); }

// A pattern, whose "{}" RunCases fills in. The path is expected as the command line gave it, with
// "/" on every system.
const std::string kSonic3Success =
    "Sonic 3 & Knuckles\nOutput: {}/out.bin\nSize: 12388 bytes\nCRC32: " + kHex8 + "\nSHA-1: " + kHex40 + "\n";
const std::string kSonic2Success =
    "Knuckles in Sonic 2\nOutput: {}/out.bin\nSize: 17388 bytes\nCRC32: " + kHex8 + "\nSHA-1: " + kHex40 + "\n";
// Where combine looks for Combine.DAT: beside the program, in the user's data
// folder, which it asks for the file to be put in, and on POSIX in the
// system's data folders.
#ifdef _WIN32
const std::string kProgramDat = R"({native}\\Combine\.DAT)";
const std::string kUserData = R"({native}\\home\\Orvendel\\)";
// On Windows the user's folder is the last place searched, there being no system folders. On POSIX
// it is sys2, so that a file found there shows that the program's folder, the user's folder and
// sys1 were each passed over.
const std::string kLastDataFolder = "home/Orvendel/";
const std::string kSystemData;
#else
const std::string kProgramDat = "{}/Combine\\.DAT";
const std::string kUserData = "{}/home/orvendel/";
const std::string kLastDataFolder = "sys2/orvendel/";
const std::string kSystemData = "  {}/sys1/orvendel/Combine\\.DAT\n  {}/sys2/orvendel/Combine\\.DAT\n";
#endif
// The places in the order they are searched, one to a line. kSystemData is empty on Windows and so
// adds no lines there.
const std::string kLookedEverywhere =
    "Looked for it at:\n  " + kProgramDat + "\n  " + kUserData + "Combine\\.DAT\n" + kSystemData;
// Accepts the folder in either spelling and either separator, because the path is sometimes the
// user's argument and sometimes built by the program. The file's name is left open, so the same
// pattern serves dat.bin and Combine.DAT.
const std::string kDatWarning = "Warning: \"(?:{}|{native})[/\\\\][^\"]+\" is not the known lock-on data \\(SHA-1 " +
                                kHex40 + "\\); combining with it anyway\\.\n";

TEST(OrvendelCli, Combine) {
    const std::vector<std::string> sonic3{"combine", "{}/sk.bin", "{}/s3.bin", "{}/out.bin"};
    const std::vector<std::string> sonic2{"combine", "{}/sk.bin", "{}/s2.bin", "{}/out.bin"};
    const std::vector<std::string> suggested{"combine", "{}/sk.bin", "{}/s3.bin"};
    // The name appears without a folder, since the program chose it relative to the folder it runs
    // in. It is escaped because it is compared as a pattern, while Case::OutputName takes the same
    // name as it is.
    const std::string suggestedSuccess = "Sonic 3 & Knuckles\nOutput: " + Escaped(kSonic3Name) +
                                         "\nSize: 12388 bytes\nCRC32: " + kHex8 + "\nSHA-1: " + kHex40 + "\n";
    // Puts the options directly after the subcommand: {"combine", "{}/sk.bin", ...} with
    // "--overwrite" becomes {"combine", "--overwrite", "{}/sk.bin", ...}. Args must therefore not
    // be empty. It is a copy, so the base command lines stay as they are for the next case.
    auto with = [](std::vector<std::string> Args, std::initializer_list<std::string> Options) {
        Args.insert(Args.begin() + 1, Options);
        return Args;
    };
    RunCases({
        {"Sonic 3, no bar when standard error is not a terminal", sonic3, 0, kSonic3Success, "", nullptr, Sonic3Output},
        {"existing output kept without --overwrite", sonic3, 1, "",
         "Will not replace \"{}/out.bin\": it already exists \\(give --overwrite to replace it\\)\\.\n", PutOldOutput,
         OldOutput},
        {"existing output replaced with --overwrite", with(sonic3, {"--overwrite"}), 0, kSonic3Success, "",
         PutOldOutput, Sonic3Output},
        {"without OUTPUT, the result's name in the working folder", suggested, 0, suggestedSuccess, "", nullptr,
         Sonic3Output, nullptr, kSonic3Name},
        {"without OUTPUT, an existing file of that name kept", suggested, 1, "",
         "Will not replace \"" + Escaped(kSonic3Name) +
             "\": it already exists \\(give --overwrite to replace it\\)\\.\n",
         PutOldSonic3Output, OldOutput, nullptr, kSonic3Name},
        {"without OUTPUT, an existing file of that name replaced with --overwrite", with(suggested, {"--overwrite"}), 0,
         suggestedSuccess, "", PutOldSonic3Output, Sonic3Output, nullptr, kSonic3Name},
        // An input is never replaced: it would be lost, so --overwrite is not offered.
        {"OUTPUT that is ROM 2 kept, also with --overwrite",
         with({"combine", "{}/sk.bin", "{}/s3.bin", "{}/s3.bin"}, {"--overwrite"}), 1, "",
         "Will not replace \"{}/s3\\.bin\": it is the file ROM 2 is read from, \"{}/s3\\.bin\"\\.\n", nullptr,
         [](const Workspace& Space) -> std::optional<std::string> { return Space.Read("s3.bin"); }, nullptr, "s3.bin"},
        {"OUTPUT that is a hard link to ROM 1 kept, also with --overwrite",
         with({"combine", "{}/sk.bin", "{}/s3.bin", "{}/sk-link.bin"}, {"--overwrite"}), 1, "",
         "Will not replace \"{}/sk-link\\.bin\": it is the file ROM 1 is read from, \"{}/sk\\.bin\"\\.\n",
         [](const Workspace& Space) { fs::create_hard_link(Space.Folder / "sk.bin", Space.Folder / "sk-link.bin"); },
         [](const Workspace& Space) -> std::optional<std::string> { return Space.Read("sk.bin"); }, nullptr,
         "sk-link.bin"},
        {"without OUTPUT, a ROM 2 of the result's name kept and the result put beside it",
         with({"combine", "{}/sk.bin", "{}/" + kSonic3Name}, {"--overwrite"}), 0,
         "Sonic 3 & Knuckles\nOutput: " + Escaped("Sonic 3 & Knuckles (2).bin") +
             "\nSize: 12388 bytes\nCRC32: " + kHex8 + "\nSHA-1: " + kHex40 + "\n",
         "", [](const Workspace& Space) { Space.Write(kSonic3Name, Space.Read("s3.bin")); },
         [](const Workspace& Space) -> std::optional<std::string> {
             // Reads s3.bin, whose bytes Prepare copied into the file named like the result. That
             // file is not this case's OutputName, so RunCases also demands that it is unchanged,
             // which is how the kept ROM 2 is checked.
             return Combined(Space.Read("sk.bin"), Space.Read("s3.bin"));
         },
         nullptr, "Sonic 3 & Knuckles (2).bin"},
        {"Sonic 2 with Combine.DAT beside the program", sonic2, 0, kSonic2Success, kDatWarning,
         [](const Workspace& Space) { Space.Write("Combine.DAT", Space.Read("dat.bin")); }, Sonic2Output},
        {"Sonic 2 with --combine-dat", with(sonic2, {"--combine-dat", "{}/dat.bin"}), 0, kSonic2Success, kDatWarning,
         nullptr, Sonic2Output},
        {"Sonic 2 with Combine.DAT in the last data folder", sonic2, 0, kSonic2Success, kDatWarning,
         [](const Workspace& Space) {
             // The data folder is two levels deep and Write does not make folders, so both levels
             // are made first. This happens before the folder is listed, so the new top-level
             // entry does not count as left behind by the command.
             fs::create_directories(Space.Folder / kLastDataFolder);
             Space.Write(kLastDataFolder + "Combine.DAT", Space.Read("dat.bin"));
         },
         Sonic2Output},
        {"Sonic 2 without Combine.DAT", sonic2, 1, "",
         Escaped(kNotFound) + "Put it in " + kUserData + "\n" + kLookedEverywhere},
        {"--combine-dat that is missing", with(sonic2, {"--combine-dat", "{}/none.dat"}), 1, "",
         Escaped(kNotFound) + "Looked for it at:\n  {}/none\\.dat\n"},
        {"Combine.DAT that is a folder", sonic2, 3, "",
         "Could not open \"" + kProgramDat + "\": it is not a regular file\\.\n",
         [](const Workspace& Space) { fs::create_directory(Space.Folder / "Combine.DAT"); }},
        {"--combine-dat that is a folder", with(sonic2, {"--combine-dat", "{}/dat"}), 3, "",
         "Could not open \"{}/dat\": it is not a regular file\\.\n",
         [](const Workspace& Space) { fs::create_directory(Space.Folder / "dat"); }},
        {"ROM 1 not Sonic & Knuckles",
         {"combine", "{}/s3.bin", "{}/s2.bin", "{}/out.bin"},
         1,
         "",
         "You must have ROM 1 as Sonic & Knuckles\\.\ns3\\.bin is Sonic the Hedgehog 3, which goes in ROM 2\\.\n"},
        {"ROM 1 already combined",
         {"combine", "{}/sk-combined.bin", "{}/s3.bin", "{}/out.bin"},
         1,
         "",
         "You can not combine a ROM that is already locked on\\.\n"},
        {"ROM 2 already combined",
         {"combine", "{}/sk.bin", "{}/sk-combined.bin", "{}/out.bin"},
         1,
         "",
         "You can not combine a ROM that is already locked on\\.\n"},
        {"Sonic & Knuckles of 2 MiB as ROM 2",
         {"combine", "{}/sk.bin", "{}/sk-2mib.bin", "{}/out.bin"},
         0,
         "Single Bonus Stage\nOutput: {}/out\\.bin\nSize: 2105344 bytes\nCRC32: " + kHex8 + "\nSHA-1: " + kHex40 + "\n",
         "",
         nullptr,
         [](const Workspace& Space) -> std::optional<std::string> {
             // 8192 + 2097152 = 2105344 bytes, the size in the pattern. No lock-on data is
             // involved, although ROM 2 is itself a Sonic & Knuckles image.
             return Combined(Space.Read("sk.bin"), Space.Read("sk-2mib.bin"));
         }},
        {"missing ROM 2 keeps the old output",
         with({"combine", "{}/sk.bin", "{}/none.bin", "{}/out.bin"}, {"--overwrite"}), 3, "",
         "Could not open \"{}/none\\.bin\": No such file or directory\\.\n", PutOldOutput, OldOutput},
        {"output folder missing",
         {"combine", "{}/sk.bin", "{}/s3.bin", "{}/no/out.bin"},
         3,
         "",
         "[^\n]*\"{}/no/out\\.bin\"[^\n]*\n"},
    });
}

// The lock-on data copied into the user's data folder ("home", made first so
// that the folder's listing stays as it was). The known data cannot be shipped
// with the tests, so every file here is installed with a warning.
TEST(OrvendelCli, InstallData) {
    // Lock-on data has the chip's size.
    const auto putData = [](const Workspace& Space) {
        // 256 x 1024 = 262144 bytes, the one length that install-data accepts. The empty file
        // beside it is for the case that is refused over its length.
        Space.Write("lock-on.bin", FillerBytes(262144, 6));
        Space.Write("empty.dat", "");
    };
    // With "home" there from the start, the top-level listing reads the same before and after an
    // installation. Without it, the folder that the program makes would be taken for something
    // left behind and the case would fail.
    const auto makeHome = [&](const Workspace& Space) {
        putData(Space);
        fs::create_directory(Space.Folder / "home");
    };
    const auto installed = [](const Workspace& Space) {
        // Compares inside EXPECT_TRUE, so a failure does not print two values of 256 KiB. The
        // listing in RunCases does not look below "home", so this is where the installed bytes are
        // checked.
        EXPECT_TRUE(ReadFile(Space.Folder / "home" / "orvendel" / "Combine.DAT") == Space.Read("lock-on.bin"));
    };
    const auto nothingInstalled = [](const Workspace& Space) {
        EXPECT_FALSE(fs::exists(Space.Folder / "home" / "orvendel" / "Combine.DAT"));
    };
    const std::string warning = "Warning: \"{}/lock-on\\.bin\" is not the known lock-on data \\(SHA-1 " + kHex40 +
                                "\\); installing it anyway\\.\n";
    // A copy already in the data folder, dated long ago so that a rewrite shows.
    const auto copyAt = [](const Workspace& Space) { return Space.Folder / "home" / "orvendel" / "Combine.DAT"; };
    // Whole seconds, which every file system keeps exactly.
    const fs::file_time_type lastWeek =
        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 7));
    // Returns a Prepare function for the given bytes. Bytes is captured by value, because the
    // argument is gone by the time the case runs; the other captures are references to locals of
    // this test, which outlive the RunCases call at its end.
    const auto putCopy = [&](const std::string& Bytes) {
        return [&, Bytes](const Workspace& Space) {
            makeHome(Space);
            // Makes a single level, so makeHome has to come first. The time is set after the file
            // is written, since writing would set it to the present again.
            fs::create_directory(Space.Folder / "home" / "orvendel");
            WriteFile(copyAt(Space), Bytes);
            fs::last_write_time(copyAt(Space), lastWeek);
        };
    };
    const auto copyKept = [&](const std::string& Bytes) {
        return [&, Bytes](const Workspace& Space) {
            // The bytes alone could not show a rewrite with the same data, and that is exactly
            // what two of the cases forbid; the unchanged time of a week ago shows it. For the
            // copy with other data both must hold as well.
            EXPECT_EQ(ReadFile(copyAt(Space)), Bytes);
            EXPECT_EQ(fs::last_write_time(copyAt(Space)), lastWeek);
        };
    };
    // The same call as in putData, so lockOn equals the contents of lock-on.bin. The cases where
    // the data is already there depend on that, and so does the SHA-1 expected for the new file.
    const std::string lockOn = FillerBytes(262144, 6), earlier = "an earlier copy";
    const std::string copyPattern = kUserData + "Combine\\.DAT";
    // Output stays null throughout, so RunCases demands that no out.bin appears, and Check looks
    // at the data folder. The warning is expected where unknown data is about to be copied, but
    // not where the same data is already there or the earlier copy is kept.
    std::vector<Case> cases{
        {"any file of the size, with a warning",
         {"install-data", "{}/lock-on.bin"},
         0,
         "Copied to " + kUserData + "Combine\\.DAT\n",
         warning,
         makeHome,
         nullptr,
         installed},
        {"over an earlier copy of other data with --overwrite",
         {"install-data", "--overwrite", "{}/lock-on.bin"},
         0,
         "Copied to " + kUserData + "Combine\\.DAT\n",
         warning,
         putCopy(earlier),
         nullptr,
         installed},
        {"an earlier copy of other data kept without --overwrite, both SHA-1s named",
         {"install-data", "{}/lock-on.bin"},
         1,
         "",
         "Will not replace \"" + copyPattern + "\": it holds other data \\(SHA-1 " + Sha1Of(earlier) +
             "\\) than \"{}/lock-on\\.bin\" \\(SHA-1 " + Sha1Of(lockOn) + "\\); give --overwrite to replace it\\.\n",
         putCopy(earlier),
         nullptr,
         copyKept(earlier)},
        {"the same data already there, left as it is",
         {"install-data", "{}/lock-on.bin"},
         0,
         "\"" + copyPattern + "\" already holds the same data; it was left as it is\\.\n",
         "",
         putCopy(lockOn),
         nullptr,
         copyKept(lockOn)},
        {"the same data already there, left as it is also with --overwrite",
         {"install-data", "--overwrite", "{}/lock-on.bin"},
         0,
         "\"" + copyPattern + "\" already holds the same data; it was left as it is\\.\n",
         "",
         putCopy(lockOn),
         nullptr,
         copyKept(lockOn)},
        {"a missing file",
         {"install-data", "{}/none.dat"},
         3,
         "",
         "Could not open \"{}/none\\.dat\": No such file or directory\\.\n",
         makeHome,
         nullptr,
         nothingInstalled},
        {"an empty file",
         {"install-data", "{}/empty.dat"},
         3,
         "",
         "Could not install \"{}/empty\\.dat\": it holds 0 bytes, and Combine\\.DAT holds exactly 262144\\.\n",
         makeHome,
         nullptr,
         nothingInstalled},
        {"a data folder that cannot be made",
         {"install-data", "{}/lock-on.bin"},
         3,
         "",
         warning + "Could not create the folder \"" + kUserData + "\": Not a directory\\.\n",
         [&](const Workspace& Space) {
             // Calls putData and not makeHome, because here a plain file takes the place of the
             // "home" folder. The expected text shows the order of work: the data is judged and
             // the warning given before the folder is made, so both messages appear.
             putData(Space);
             Space.Write("home", "a file where the folder should be");
         }},
        {"without a file", {"install-data"}, 2, "", Usage("FILE is required")},
    };
    if (!kWindows) {
        // Said as identify and combine say it: the file announces no size, yet holds bytes.
        cases.push_back({"a /proc file",
                         {"install-data", "/proc/self/status"},
                         3,
                         "",
                         "Could not read \"/proc/self/status\": its size cannot be known in advance\\.\n",
                         makeHome,
                         nullptr,
                         nothingInstalled});
    }
    RunCases(cases);
}

// Archives and SMD dumps as users keep them; the output is always the plain
// combination.
void PutImagesAsKept(const Workspace& Space) {
    // Both are the images of the plain cases, so a combination from the archives can be compared
    // with Sonic3Output byte for byte.
    const std::string sk = Space.Read("sk.bin"), s3 = Space.Read("s3.bin");
    WriteArchive(Space.Folder / "S&K.zip", ArchiveKind::Zip, {{"s&k.bin", sk}});
    // An archive with other files beside a single image can be used without naming a member; the
    // notes are not counted as an image. both.zip below holds two images and has to be used as
    // ARCHIVE#MEMBER.
    WriteArchive(Space.Folder / "Sonic 3.7z", ArchiveKind::SevenZip, {{"readme.txt", "notes"}, {"sonic3.bin", s3}});
    WriteArchive(Space.Folder / "both.zip", ArchiveKind::Zip, {{"s&k.bin", sk, false}, {"sonic3.bin", s3}});
    WriteArchive(Space.Folder / "nothing.zip", ArchiveKind::Zip, {{"readme.txt", "notes"}});
    WriteArchive(Space.Folder / "bad.zip", ArchiveKind::Zip, {{"s&k.bin", sk}});
    // A ZIP archive keeps its directory at the end, so cutting off the second half takes it away
    // while the beginning still looks like an archive. The file has to be complete before it is
    // cut.
    fs::resize_file(Space.Folder / "bad.zip", fs::file_size(Space.Folder / "bad.zip") / 2);
    // SMD holds whole blocks of 16384 bytes.
    const std::string sk16 = BuildCartImageOfType(CartType::SonicAndKnuckles, 16384, 7);
    Space.Write("sk16.bin", sk16);
    Space.Write("s&k.smd.bin", Interleave(sk16));
}

// The same text as kSonic3Success with the size left open, for the SMD case: 16384 + 4196 = 20580
// bytes, against 12388 for the others.
std::string SuccessPattern(std::size_t Size) {
    return "Sonic 3 & Knuckles\nOutput: {}/out.bin\nSize: " + std::to_string(Size) + " bytes\nCRC32: " + kHex8 +
           "\nSHA-1: " + kHex40 + "\n";
}

TEST(OrvendelCli, ArchivesAndSmdDumps) {
    // "Type: S3" and the size of 4196 show that the member was examined and not the archive around
    // it. The "Image:" line names the member and its archive without their folder, while "File:"
    // repeats the argument.
    const std::string s3Block = "Image: sonic3\\.bin in Sonic 3\\.7z\nType: S3\n(.|\n)*Size: 4196 bytes\n(.|\n)*";
    RunCases({
        {"zip and 7z",
         {"combine", "{}/S&K.zip", "{}/Sonic 3.7z", "{}/out.bin"},
         0,
         SuccessPattern(12388),
         "",
         PutImagesAsKept,
         Sonic3Output},
        {"SMD by content, any extension",
         {"combine", "{}/s&k.smd.bin", "{}/s3.bin", "{}/out.bin"},
         0,
         SuccessPattern(16384 + kRom2Length),
         "",
         PutImagesAsKept,
         [](const Workspace& Space) -> std::optional<std::string> {
             // Built from the plain sk16.bin, not from the interleaved file that the command was
             // given, so it passes only if the bytes were put back in order before combining.
             return Combined(Space.Read("sk16.bin"), Space.Read("s3.bin"));
         }},
        {"ARCHIVE#MEMBER",
         {"combine", "{}/both.zip#s&k.bin", "{}/both.zip#sonic3.bin", "{}/out.bin"},
         0,
         SuccessPattern(12388),
         "",
         PutImagesAsKept,
         Sonic3Output},
        {"several images, none named",
         {"combine", "{}/both.zip", "{}/s3.bin", "{}/out.bin"},
         1,
         "",
         "\"{}/both\\.zip\" holds several cartridge images; name one as ARCHIVE#MEMBER:\n"
         "  {}/both\\.zip#s&k\\.bin\n  {}/both\\.zip#sonic3\\.bin\n",
         PutImagesAsKept},
        {"no image",
         {"combine", "{}/sk.bin", "{}/nothing.zip", "{}/out.bin"},
         1,
         "",
         "Could not use \"{}/nothing\\.zip\": it holds no cartridge image\\.\n",
         PutImagesAsKept},
        {"truncated archive",
         {"combine", "{}/bad.zip", "{}/s3.bin", "{}/out.bin"},
         3,
         "",
         "Could not read \"{}/bad\\.zip[^\n]*: [^\n]+\n",
         PutImagesAsKept},
        {"a member named that is not an image, beside an image",
         {"combine", "{}/sk.bin", "{}/Sonic 3.7z#readme.txt", "{}/out.bin"},
         1,
         "",
         "Could not use \"{}/Sonic 3\\.7z#readme\\.txt\": it is not a cartridge image\\.\n",
         PutImagesAsKept},
        {"a member named that is not an image, in an archive of none",
         {"combine", "{}/sk.bin", "{}/nothing.zip#readme.txt", "{}/out.bin"},
         1,
         "",
         "Could not use \"{}/nothing\\.zip#readme\\.txt\": it is not a cartridge image\\.\n",
         PutImagesAsKept},
        {"a member that is not there",
         {"combine", "{}/S&K.zip#other.bin", "{}/s3.bin", "{}/out.bin"},
         3,
         "",
         "[^\n]*\"{}/S&K\\.zip#other\\.bin\"[^\n]*\n",
         PutImagesAsKept},
        {"identify",
         {"identify", "{}/Sonic 3.7z", "{}/s&k.smd.bin"},
         0,
         "File: {}/Sonic 3\\.7z\n" + s3Block +
             "\nFile: {}/s&k\\.smd\\.bin\n"
             "Image: s&k\\.smd\\.bin, SMD interleaved\nType: SK\n(.|\n)*Size: 16384 bytes\n(.|\n)*",
         "",
         PutImagesAsKept},
        {"identify --json keeps the argument as path",
         {"identify", "--json", "{}/both.zip#sonic3.bin", "{}/both.zip"},
         1,
         "\\[\n  \\{\"path\": \"{}/both\\.zip#sonic3\\.bin\", \"type\": \"S3\", [^\n]*\"size\": 4196, [^\n]*\\},\n"
         "  \\{\"path\": \"{}/both\\.zip\", \"error\": \"[^\n]*holds several cartridge images[^\n]*\"\\}\n\\]\n",
         "\"{}/both\\.zip\" holds several cartridge images(.|\n)*",
         PutImagesAsKept},
    });
}

TEST(OrvendelCli, ScriptingAndQuietOptions) {
    // Names the lock-on data itself, so the cases do not depend on the search for Combine.DAT. The
    // data is not the known one, so a warning is due in each successful run that is not quiet.
    const std::vector<std::string> sonic2{"combine",   "--combine-dat", "{}/dat.bin",
                                          "{}/sk.bin", "{}/s2.bin",     "{}/out.bin"};
    auto with = [](std::vector<std::string> Args, std::initializer_list<std::string> Options) {
        Args.insert(Args.begin() + 1, Options);
        return Args;
    };
    // One object on one line, with nothing before or after it. The "size" is 8192 + 4196 + 5000 =
    // 17388, and "known" is null because generated images are in no list of dumps.
    const std::string jsonResult = R"(\{"result": "Knuckles in Sonic 2", "output": "{}/out\.bin", "size": 17388, )"
                                   R"("crc32": ")" +
                                   kHex8 + R"(", "sha1": ")" + kHex40 + R"(", "known": null\}\n)";
    // With --json the warning still goes to standard error, so standard output stays pure JSON.
    // --quiet drops the result and the warning but not an error, and the status is the same either
    // way. Asking for both is a usage error, in either order.
    RunCases({
        {"combine --json", with(sonic2, {"--json"}), 0, jsonResult, kDatWarning, nullptr, Sonic2Output},
        {"combine --quiet leaves out result and warning", with(sonic2, {"--quiet"}), 0, "", "", nullptr, Sonic2Output},
        {"combine --quiet still reports an error",
         {"combine", "--quiet", "{}/s3.bin", "{}/s2.bin", "{}/out.bin"},
         1,
         "",
         "You must have ROM 1 as Sonic & Knuckles\\.\ns3\\.bin is Sonic the Hedgehog 3, which goes in ROM 2\\.\n"},
        {"identify --quiet",
         {"identify", "--quiet", "{}/sk.bin", "{}/missing.bin"},
         1,
         "",
         "Could not open \"{}/missing\\.bin\": No such file or directory\\.\n"},
        {"--json with --quiet", with(sonic2, {"--json", "--quiet"}), 2, "",
         Usage("--json and --quiet cannot be given together")},
        {"identify --json with --quiet",
         {"identify", "--quiet", "--json", "{}/sk.bin"},
         2,
         "",
         Usage("--json and --quiet cannot be given together")},
        {"--combine-dat= takes no other argument as its value",
         {"combine", "{}/sk.bin", "{}/s2.bin", "--combine-dat=", "{}/dat.bin", "{}/out.bin"},
         2,
         "",
         Usage("--combine-dat= has an empty value")},
        {"identify --json gives format and member",
         {"identify", "--json", "{}/sk.bin", "{}/s&k.smd.bin", "{}/S&K.zip", "{}/Sonic 3.7z"},
         0,
         "\\[\n"
         R"(  \{"path": "{}/sk\.bin", [^\n]*"format": "plain", "member": null\},)"
         "\n"
         R"(  \{"path": "{}/s&k\.smd\.bin", [^\n]*"format": "smd", "member": null\},)"
         "\n"
         R"(  \{"path": "{}/S&K\.zip", [^\n]*"format": "zip", "member": "s&k\.bin"\},)"
         "\n"
         R"(  \{"path": "{}/Sonic 3\.7z", [^\n]*"format": "7z", "member": "sonic3\.bin"\})"
         "\n"
         "\\]\n",
         "",
         PutImagesAsKept},
    });
}

// CLI11 writes the colon after each heading; the heading before it is the
// language's: French puts a no-break space there.
TEST(OrvendelCli, HelpHeadingsFollowTheLanguagesTypography) {
    if (kWindows) GTEST_SKIP() << "the language is the system's display language there";
    const Workspace space;
    // The empty LC_ALL undoes the "C" that Start sets; with that in place LANG would be ignored
    // and the help would come out in English.
    const std::map<std::string, std::string> french{{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}};
    // The two help texts are joined because the words looked for are spread over them; "Excludes",
    // for one, belongs to options of combine. It is enough that each word occurs in either text.
    const std::string help = space.Start({"--help"}, french).Out + space.Start({"combine", "--help"}, french).Out;
    for (const MessageId word : {MessageId::CliHelpUsage, MessageId::CliHelpOptions, MessageId::CliHelpPositionals,
                                 MessageId::CliHelpSubcommands, MessageId::CliHelpExcludes}) {
        const std::string frenchWord(MessageTemplate(word, Language::French));
        // Two checks for each word: it is followed by a no-break space and the colon, and nowhere
        // directly by the colon. The first alone would pass if one heading were right and another
        // with the same word were not.
        EXPECT_NE(help.find(frenchWord + "\u00a0:"), std::string::npos) << frenchWord << "\n" << help;
        EXPECT_EQ(help.find(frenchWord + ":"), std::string::npos) << frenchWord << "\n" << help;
    }
    const std::string english = space.Start({"combine", "--help"}, {{"LC_ALL", "C"}}).Out;
    for (const char* heading : {"Usage: ", "\nPositionals:\n", "\nOptions:\n", " Excludes: "}) {
        EXPECT_NE(english.find(heading), std::string::npos) << heading << "\n" << english;
    }
}

// The words follow the user's locale as gettext programs do; what scripts
// read does not. (Windows takes the display language, not these variables.)
TEST(OrvendelCli, SpeaksTheLocaleLanguageButNotInJson) {
    if (kWindows) GTEST_SKIP() << "the language is the system's display language there";
    const Workspace space;
    const std::map<std::string, std::string> german{{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}};
    // The bare template, with no argument filled in, serves as the expected first line of the
    // refusal. The comparison takes one character more than its length, so that the line has to
    // end there; the second line, which names the file, is not compared.
    const std::string germanRefusal =
        std::string(MessageTemplate(MessageId::Rom1NotSonicAndKnuckles, Language::German));
    const std::vector<std::string> wrongRom1{"combine", "{}/s3.bin", "{}/s2.bin", "{}/out.bin"};
    EXPECT_EQ(space.Start(wrongRom1, german).Err.substr(0, germanRefusal.size() + 1), germanRefusal + "\n");
    // LC_ALL outranks LANG, so the answer is English although LANG asks for German.
    EXPECT_EQ(space.Start(wrongRom1, {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}).Err,
              "You must have ROM 1 as Sonic & Knuckles.\ns3.bin is Sonic the Hedgehog 3, which goes in ROM 2.\n");

    const std::string germanHelp = space.Start({"--help"}, german).Out;
    EXPECT_NE(germanHelp.find(std::string(MessageTemplate(MessageId::CliHelpUsage, Language::German)) + ": "),
              std::string::npos);
    EXPECT_NE(germanHelp.find(std::string(MessageTemplate(MessageId::CliHelpFlag, Language::German))),
              std::string::npos);
    EXPECT_EQ(germanHelp.find("Usage: "), std::string::npos);
    // No English type words beside the arguments either.
    const std::string germanCombineHelp = space.Start({"combine", "--help"}, german).Out;
    // "TEXT" is the type name that CLI11 puts beside an argument by default. The first check makes
    // sure that the arguments are listed at all, without which the absence of the word would prove
    // nothing.
    EXPECT_NE(germanCombineHelp.find("ROM1 "), std::string::npos) << germanCombineHelp;
    EXPECT_EQ(germanCombineHelp.find("TEXT"), std::string::npos) << germanCombineHelp;
    // CLI11's refusals too.
    std::string germanMissing(MessageTemplate(MessageId::CliArgumentRequired, Language::German));
    // Fills in the template by hand. "%1" must occur in it: otherwise find returns npos and
    // replace throws. Just the first line of the error is compared below, since the usage lines
    // follow it.
    germanMissing.replace(germanMissing.find("%1"), 2, "ROM2");
    const std::string missingRom2 = space.Start({"combine", "{}/sk.bin"}, german).Err;
    EXPECT_EQ(missingRom2.substr(0, missingRom2.find('\n')), "orvendel-cli: " + germanMissing);

    // Started three times in the same workspace, twice of them with --json added. Without
    // --overwrite the second start would find out.bin in place and be refused.
    const std::vector<std::string> sonic3{"combine", "--overwrite", "{}/sk.bin", "{}/s3.bin", "{}/out.bin"};
    // LANGUAGE takes precedence over LANG, as in gettext, so Portuguese is expected although LANG
    // says English. It has an effect because LANG names a locale other than "C".
    const std::map<std::string, std::string> portuguese{{"LC_ALL", ""}, {"LANGUAGE", "pt_BR"}, {"LANG", "en_US.UTF-8"}};
    const std::string report = space.Start(sonic3, portuguese).Out;
    // Takes the words that stand before the number's placeholder, so the check depends on the
    // translated text and not on the size that is printed.
    const std::string_view sizeWords = MessageTemplate(MessageId::ImageSize, Language::PortugueseBrazil);
    EXPECT_NE(report.find(std::string(sizeWords.substr(0, sizeWords.find("%1")))), std::string::npos) << report;
    std::vector<std::string> json = sonic3;
    json.insert(json.begin() + 1, "--json");
    // The whole JSON output must be the same as under the "C" locale, byte for byte. A single
    // translated word or a number in local format would break a script that reads it.
    EXPECT_EQ(space.Start(json, portuguese).Out, space.Start(json).Out);
}

// The system's reason for a failure reads in the sentence's language and in
// its own script, not as glibc writes it for an ASCII terminal ("????",
// "Net takogo fajla"), and never in a third language LANGUAGE might name
// before the program's. The locales are generated as on a user's system;
// the reasons are Debian 12's glibc's.
TEST(OrvendelCli, SystemReasonsInTheSentencesLanguage) {
    if (kWindows) GTEST_SKIP() << "the language is the system's display language there";
    // Lang is the language of the program's sentence and Reason the system's part within it. They
    // are separate because they can differ: in the last case the sentence is Russian and the
    // reason English.
    struct ReasonCase {
        std::map<std::string, std::string> Variables;
        Language Lang;
        std::string Reason;
    };
    const std::string english = "No such file or directory";
    const std::vector<ReasonCase> cases{
        {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese, "そのようなファイルやディレクトリはありません"},
        {{{"LANG", "ru_RU.UTF-8"}}, Language::Russian, "Нет такого файла или каталога"},
        {{{"LANG", "de_DE.UTF-8"}}, Language::German, "Datei oder Verzeichnis nicht gefunden"},
        // C.UTF-8 is not C: LANGUAGE counts, for the program as for glibc.
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, Language::German, "Datei oder Verzeichnis nicht gefunden"},
        {{{"LANG", "C"}, {"LANGUAGE", "de"}}, Language::English, english},
        {{{"LANG", "en_US.UTF-8"}}, Language::English, english},
        // glibc has no English catalogue and alone would go on to German.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US:de"}}, Language::English, english},
        // glibc has Ukrainian; the program speaks Russian.
        {{{"LANG", "ru_RU.UTF-8"}, {"LANGUAGE", "uk:ru"}}, Language::Russian, english},
    };
    const Workspace space;
    const std::string missing = space.Path("missing.bin");
    const std::vector<std::string> json{"identify", "--json", "{}/sk.bin"};
    // Made once under the "C" locale and compared with the JSON of each case below. It uses an
    // image that exists, so the text contains no system reason.
    const std::string scriptsRead = space.Start(json).Out;
    for (const ReasonCase& c : cases) {
        std::map<std::string, std::string> variables = c.Variables;
        // Empty instead of absent, because Start would otherwise set "C", which outranks LANG.
        // LOCPATH points glibc at the generated locales, so the result does not depend on which
        // ones the machine has installed.
        variables["LC_ALL"] = "";
        variables["LOCPATH"] = ORVENDEL_TEST_LOCALES;
        // The case's variables in one line, shown when an expectation fails, since these cases
        // have no label.
        std::string named;
        for (const auto& [name, value] : c.Variables) named += name + "=" + value + " ";
        MessageStyle style;
        style.Lang = c.Lang;
        // Puts the expected sentence together from the project's own message parts in the case's
        // language. The reason is the exception: it is inserted as plain text from the table, so
        // it is really compared with what the system supplied. The path is spelled exactly as it
        // is passed to the command.
        const Message said = Message(MessageId::FileProblem)
                                 .Part(Message(MessageId::CouldNotOpen))
                                 .File(missing)
                                 .Part(Message::Plain(c.Reason));
        EXPECT_EQ(space.Start({"identify", missing}, variables).Err, MessageText(said, style) + "\n") << named;
        EXPECT_EQ(space.Start(json, variables).Out, scriptsRead) << named;
    }
}

// Names come from files and archives that anyone may have made: they must
// neither steer the terminal nor forge a line, nor spoil the JSON.
TEST(OrvendelCli, NamesAreShownEscaped) {
    // ESC [2J clears a terminal's screen, and the line break is followed by text that looks like
    // the start of another block of identify. Printed as it is, the name would do both.
    const std::string evil = "evil\x1B[2J\nFile: forged.bin";
    const auto prepare = [&evil](const Workspace& Space) {
        // Windows holds no control character in a file name, and every name there is Unicode.
        if (!kWindows) {
            Space.Write(evil, Space.Read("sk.bin"));
            // The byte FF occurs nowhere in valid UTF-8, so this name cannot go into JSON as it
            // stands.
            Space.Write("\xFF.bin", "abc");
        }
        // Archives can record such names on every system, so these cases run on Windows too. ESC
        // ]0; up to the BEL character sets a terminal's title. Two images in one archive make the
        // program list both names in its refusal.
        WriteArchive(Space.Folder / "tricky.zip", ArchiveKind::Zip,
                     {{"a\x1B]0;owned\x07.bin", Space.Read("sk.bin")}, {"b\nFile: forged.bin", Space.Read("s3.bin")}});
    };
    const auto prepareTwice = [](const Workspace& Space) {
        // Two members with the same name and different contents, 4196 bytes and the 4 bytes of
        // "text". The name cannot tell them apart, so the message gives their position and size.
        WriteArchive(Space.Folder / "twice.zip", ArchiveKind::Zip,
                     {{"b\nFile: forged.bin", Space.Read("s3.bin")}, {"b\nFile: forged.bin", "text"}});
    };
    std::vector<Case> cases{
        {"a name two members share, in a message of several lines",
         {"combine", "{}/sk.bin", "{}/twice.zip", "{}/out.bin"},
         3,
         "",
         "Could not read \"{}/twice\\.zip#" + Escaped(R"(b\x0AFile: forged.bin)") +
             "\": the archive holds 2 files of that name, so it is unclear which is meant:\n"
             "  file 1 of the archive, 4196 bytes\n  file 2 of the archive, 4 bytes\n",
         prepareTwice},
        {"member names listed",
         {"identify", "{}/tricky.zip"},
         1,
         "",
         "\"{}/tricky\\.zip\" holds several cartridge images; name one as ARCHIVE#MEMBER:\n"
         "  {}/tricky\\.zip#" +
             Escaped(R"(a\x1B]0;owned\x07.bin)") +
             "\n"
             "  {}/tricky\\.zip#" +
             Escaped(R"(b\x0AFile: forged.bin)") + "\n",
         prepare},
    };
    if (!kWindows) {
        // The raw string holds the visible characters \x1B and \x0A, which are what the program
        // should print in place of the control characters. Escaped then makes them literal for the
        // pattern, including the "[" after the first.
        cases.push_back({"a file name",
                         {"identify", "{}/" + evil},
                         0,
                         "File: {}/" + Escaped(R"(evil\x1B[2J\x0AFile: forged.bin)") + "\nType: SK\n(.|\n)*",
                         "",
                         prepare});
        cases.push_back({"a missing file's name",
                         {"identify", "{}/gone\x1B[2J.bin"},
                         1,
                         "",
                         "Could not open \"{}/" + Escaped(R"(gone\x1B[2J.bin)") + "\": No such file or directory\\.\n",
                         prepare});
        // The byte is shown as \xFF, and JSON needs its backslash doubled, so the raw string
        // starts with two of them. The line stays valid JSON and the image is still identified,
        // with status 0.
        cases.push_back({"a name that is not UTF-8 in JSON",
                         {"identify", "--json", "{}/\xFF.bin"},
                         0,
                         R"(\[\n  \{"path": "{}/)" + Escaped(R"(\\xFF.bin)") + R"(", "type": "\?", [^\n]*\}\n\]\n)",
                         "",
                         prepare});
    }
    RunCases(cases);
}

// Names beyond ASCII as each kind of archive records them, by the archive
// alone and named on the command line.
TEST(OrvendelCli, MemberNamesBeyondAscii) {
    std::vector<Case> cases;
    for (const ArchiveNameCase& c : ArchiveNameCases()) {
        const std::string file = c.Kind == ArchiveKind::Zip ? "names.zip" : "names.7z";
        // Captures the name case and the file name by value, since RunCases calls this after the
        // loop has ended and its variables are gone.
        const auto prepare = [c, file](const Workspace& Space) {
            WriteNameCaseArchive(Space.Folder / file, c, Space.Read("s3.bin"));
        };
        // JSON writes the backslash of a byte shown as "\xNN" twice.
        const std::string json = std::regex_replace(c.Shown, std::regex(R"(\\x)"), R"(\\x)");
        const std::string label = c.Label;
        // Each name is tried in three ways: shown in JSON, used through the archive alone, and
        // given after "#". The first compares with Shown, what is printed; the last passes Name,
        // what a user types. Both combinations must give the same bytes as the plain files.
        cases.push_back(
            {label + ": identify --json",
             {"identify", "--json", "{}/" + file},
             0,
             "\\[\n  \\{\"path\": \"{}/" + Escaped(file) + "\", [^\n]*\"member\": \"" + Escaped(json) + "\"\\}\n\\]\n",
             "",
             prepare});
        cases.push_back({label + ": the archive",
                         {"combine", "{}/sk.bin", "{}/" + file, "{}/out.bin"},
                         0,
                         SuccessPattern(12388),
                         "",
                         prepare,
                         Sonic3Output});
        cases.push_back({label + ": ARCHIVE#MEMBER",
                         {"combine", "{}/sk.bin", "{}/" + file + "#" + c.Name, "{}/out.bin"},
                         0,
                         SuccessPattern(12388),
                         "",
                         prepare,
                         Sonic3Output});
    }
    RunCases(cases);
}

// Every option's spellings and value name, "-h", "--help", "--combine-dat FILE",
// from a column that reads "-h,--help" or "-h, --help".
std::set<std::string> OptionSpellings(const std::string& Column) {
    // Splits at commas and takes leading spaces away, so "-h,--help" and "-h, --help" give the
    // same set. A value name stays with its option: "--combine-dat FILE" is one entry, so a
    // differing value name also counts as a difference.
    std::set<std::string> spellings;
    std::stringstream names(Column);
    for (std::string name; std::getline(names, name, ',');) {
        name.erase(0, name.find_first_not_of(' '));
        spellings.insert(name);
    }
    return spellings;
}

// The options "--help" lists under "Options:".
std::set<std::string> HelpOptions(const std::string& Help) {
    std::set<std::string> options;
    std::stringstream lines(Help);
    bool inOptions = false;
    for (std::string line; std::getline(lines, line);) {
        // The section runs from this exact line to the next empty one. The heading is the English
        // one, so the help has to be made under the "C" locale, which Start sets by default.
        if (line == "Options:") {
            inOptions = true;
        } else if (line.empty()) {
            inOptions = false;
        } else if (inOptions) {
            // Skips the indent of two and stops at the next two spaces: "  -h,--help   Print"
            // gives "-h,--help". Without a gap the rest of the line is taken. A description
            // carried over to a deeply indented line yields an empty column and adds nothing.
            std::string column = line.substr(2, line.find("  ", 2) - 2);
            // CLI11 notes there which options exclude each other.
            column.erase(std::min(column.size(), column.find(" Excludes:")));
            options.merge(OptionSpellings(column));
        }
    }
    return options;
}

// The text a font macro line such as '.BR \-h ", " \-\-help' prints: its
// arguments, quoted or not, run together.
std::string RoffText(const std::string& Line) {
    std::string text;
    bool quoted = false;
    // A line without a space has no arguments and gives an empty text. Otherwise the loop starts
    // after the macro's name.
    if (Line.find(' ') == std::string::npos) return text;
    // A quote switches the state and is dropped itself; a space is kept inside quotes and dropped
    // outside. So '.BI "\-\-combine\-dat " FILE' becomes "\-\-combine\-dat FILE", and the last
    // step takes out font changes and turns "\-" into "-".
    for (std::size_t at = Line.find(' ') + 1; at < Line.size(); ++at) {
        if (Line[at] == '"')
            quoted = !quoted;
        else if (Line[at] != ' ' || quoted)
            text += Line[at];
    }
    return std::regex_replace(std::regex_replace(text, std::regex(R"(\\f[BIR])"), ""), std::regex(R"(\\-)"), "-");
}

// The manual page's options, by the subsection of its OPTIONS section that
// lists them: the line after each ".TP", its font macros and quotes taken out.
std::map<std::string, std::set<std::string>> ManualOptions(const std::string& Manual) {
    std::map<std::string, std::set<std::string>> options;
    std::stringstream lines(Manual);
    std::string section, subsection;
    bool tagNext = false;
    for (std::string line; std::getline(lines, line);) {
        // Section and subsection keep their value until the next heading. Sections other than
        // OPTIONS are skipped, so a ".TP" list elsewhere in the manual does not count as options.
        if (line.rfind(".SH ", 0) == 0) section = line.substr(4);
        if (section != "OPTIONS") continue;
        if (line.rfind(".SS ", 0) == 0) subsection = line.substr(4);
        // The test comes before the flag is set again, so that it speaks of the line before this
        // one. The other way round, the ".TP" line itself would be read as the option and the line
        // after it ignored.
        if (tagNext) options[subsection].merge(OptionSpellings(RoffText(line)));
        tagNext = line == ".TP";
    }
    return options;
}

TEST(OrvendelCli, ManualPageAndHelpAgreeOnEveryOption) {
    const auto manual = ManualOptions(ReadFile(ORVENDEL_MANUAL_PAGE));
    // Stops the test here, because the next line's at() would throw for a missing key. The message
    // points to a renamed subsection, the likely cause.
    ASSERT_TRUE(manual.count("Options of the program and of every command")) << "the manual's sections changed";
    const std::set<std::string> common = manual.at("Options of the program and of every command");
    const Workspace space;
    for (const std::string command : {"", "identify", "combine", "install-data"}) {
        SCOPED_TRACE(command.empty() ? "the program" : command);
        // Starts anew from the common options for each command, since merge adds to the set. The
        // empty name stands for the program itself, which is expected to list the common options
        // and no others.
        std::set<std::string> documented = common;
        // merge moves entries out of its source, so it is given a temporary copy and the manual's
        // const map stays whole. A command without its own subsection makes at() throw, which
        // fails the test.
        if (!command.empty()) documented.merge(std::set<std::string>(manual.at("Options of " + command)));
        const auto run = space.Start(command.empty() ? std::vector<std::string>{"--help"}
                                                     : std::vector<std::string>{command, "--help"});
        EXPECT_EQ(run.Status, 0);
        // The sets must be equal, so the test fails in both directions: for an option that the
        // manual leaves out and for one it still describes after the program has dropped it.
        EXPECT_EQ(HelpOptions(run.Out), documented) << run.Out;
    }
}

}  // namespace

}  // namespace orvendel
