/*
 * Checks how a message, an id with arguments added in order, becomes text under a style that may
 * set the language, the display of file names, the joining of values to their units and the reflow
 * of wrapped lines. The later tests cover texts with a count, whose wording depends on the number.
 * For these the message table is included twice under different macros: once to list the counted
 * texts, so that each must have a case here, and once to search the plain texts for numbers that
 * ought to be counts. Calls without a style expect English, so the user language must be English.
 */
#include "core/message_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/message.h"

namespace orvendel {

namespace {

TEST(MessageText, FillsPlacesInOrderWithNestedMessagesAndStyledFiles) {
    // Arguments fill the places in the order they are added, and a nested message is rendered to
    // text first. The full stop at the end comes from the outer text, and the percent sign in the
    // last argument passes through unchanged.
    const Message said = Message(MessageId::FileProblem)
                             .Part(Message(MessageId::CouldNotRead))
                             .File("a\nb.zip")
                             .Part(Message::Plain("100% broken"));
    EXPECT_EQ(MessageText(said), "Could not read \"a\nb.zip\": 100% broken.");

    MessageStyle escaped;
    // The function is given the path alone: the quotes around it are the outer text's and appear
    // with or without a style. Only the first line break is replaced, which is enough for the one
    // in this name.
    escaped.ShowFile = [](std::string_view Path) {
        std::string shown(Path);
        if (const auto at = shown.find('\n'); at != std::string::npos) shown.replace(at, 1, "\\x0A");
        return shown;
    };
    EXPECT_EQ(MessageText(said, escaped), "Could not read \"a\\x0Ab.zip\": 100% broken.");
}

// A front end that breaks lines at spaces keeps a number with its unit and a
// label with its figure; a number in a name, and every argument, stay as
// they are. Without asking, the spaces are the table's.
TEST(MessageText, KeepsValuesWholeOnlyWhereAskedAndOnlyInTheWords) {
    // Forty characters is the length of a SHA-1 in hexadecimal.
    const std::string sha1(40, 'e');
    // Each expected text is written with its no-break spaces, and the plain version is derived
    // from it below. "64 MiB" is in the table's words and is joined, "2 MiB" arrives as an
    // argument and is not, and "ROM 1" is a name and keeps its ordinary space.
    const struct {
        Message Said;
        std::string Expected;
    } cases[] = {
        {Message(MessageId::MemberTooLarge), "it unpacks to more than 64\u00a0MiB, larger than any cartridge"},
        {Message(MessageId::ImageSize).Count(2097152), "Size:\u00a02097152\u00a0bytes"},
        {Message(MessageId::ImageHashes).Part(Message(MessageId::ImageSize).Count(1)).Text("0123abcd").Text(sha1),
         "Size:\u00a01\u00a0bytes\nCRC32:\u00a00123abcd\nSHA-1:\u00a0" + sha1},
        {Message(MessageId::NotKnownLockOnData).File("/my 2 files/Combine.DAT").Text(sha1),
         "\"/my 2 files/Combine.DAT\" is not the known lock-on data (SHA-1\u00a0" + sha1 + ")"},
        {Message(MessageId::CopiedTo).File("/a b/Combine.DAT"), "Copied to /a b/Combine.DAT"},
        {Message(MessageId::WrittenWithWarning).Part(Message::Plain("a 2 MiB")).Part(Message(MessageId::FileIsEmpty)),
         "a 2 MiB\nWarning: the file is empty"},
        {Message(MessageId::Rom1NotSonicAndKnuckles), "You must have ROM 1 as Sonic & Knuckles."},
    };
    MessageStyle whole;
    whole.KeepValuesWhole = true;
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.Said, whole), c.Expected);
        std::string plain;
        for (std::size_t i = 0; i < c.Expected.size(); ++i) {
            const bool noBreak = c.Expected.compare(i, 2, "\u00a0") == 0;
            plain += noBreak ? ' ' : c.Expected[i];
            if (noBreak) ++i;
        }
        EXPECT_EQ(MessageText(c.Said), plain);
    }
}

// Only the first of three places is given. The other two become nothing, while the quotes, colon
// and full stop around them stay, as they belong to the text itself.
TEST(MessageText, LeavesMissingPlacesEmpty) {
    EXPECT_EQ(MessageText(Message(MessageId::FileProblem).Part(Message(MessageId::CouldNotUse))),
              "Could not use \"\": .");
}

TEST(MessageText, ComparesAsValues) {
    const Message one = Message(MessageId::FileProblem).File("x").Number(3);
    EXPECT_EQ(one, Message(MessageId::FileProblem).File("x").Number(3));
    // The same characters given as a file and as plain text are different arguments, since a style
    // may show a file in its own way.
    EXPECT_NE(one, Message(MessageId::FileProblem).Text("x").Number(3));
    EXPECT_NE(one, Message(MessageId::FileProblemListed).File("x").Number(3));
    // A count says the same digits as a number, but also chooses a form.
    EXPECT_EQ(MessageText(Message(MessageId::ImageSize).Count(3)),
              MessageText(Message(MessageId::ImageSize).Number(3)));
    EXPECT_NE(Message(MessageId::ImageSize).Count(3), Message(MessageId::ImageSize).Number(3));
    EXPECT_NE(Message(MessageId::ImageSize).Count(3), Message(MessageId::ImageSize).Count(4));
}

// A front end that wraps text itself joins the lines the window breaks for
// its width, and no others: not a list's, not a message's around it.
TEST(MessageText, ReflowJoinsOnlyTheLinesWrappedForTheWindow) {
    const Message said =
        Message(MessageId::SecondaryDataNotFoundPutIn).Part(Message(MessageId::SecondaryDataNotFound)).File("/data");
    MessageStyle flowing;
    flowing.Reflow = true;
    // The two breaks inside the nested text become spaces. The one before "Put it in" belongs to
    // the outer message and stays.
    EXPECT_EQ(MessageText(said, flowing),
              "The Combine.DAT file was not found. This file is required to combine Sonic 2 with Sonic & "
              "Knuckles.\nPut it in /data");
    EXPECT_EQ(MessageText(said),
              "The Combine.DAT file was not found. This\nfile is required to combine Sonic 2 with\nSonic & "
              "Knuckles.\nPut it in /data");
    // Here the breaks separate one figure from the next, so reflow must change nothing.
    const Message listed = Message(MessageId::ImageHashes).Text("Size: 4 bytes").Text("0").Text("1");
    EXPECT_EQ(MessageText(listed, flowing), MessageText(listed));
}

struct CountedId {
    MessageId Id;
    std::string_view Name;
};

// Plain messages expand to nothing, which leaves one row for each text with a count. A text newly
// given plural forms appears here by itself, and the test below fails until it has a case.
constexpr CountedId kCounted[] = {
#define ORVENDEL_MESSAGE(Id, English)
#define ORVENDEL_PLURAL(Id, Singular, Plural) {MessageId::Id, #Id},
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
};

// Each text with a count, said as the program says it, in the words each form
// of Russian and French takes; # stands for the count.
struct CountedCase {
    MessageId Counted;
    // A function instead of a finished message, since one case is said with many counts. Lambdas
    // that capture nothing convert to this pointer.
    Message (*Said)(std::uint64_t Count);
    std::string_view English;                 // for every count
    // The index is the number of the plural form, so the order has to follow the language's rule.
    std::array<std::string_view, 3> Russian;  // 1 and 21; 2 and 2097152; 5
    std::array<std::string_view, 2> French;   // 0 and 1; 2 and more
};

// These are phrases to nest in a sentence, each with its own count, so that one sentence can hold
// two numbers that take different forms.
Message Bytes(std::uint64_t Count) { return Message(MessageId::ByteCount).Count(Count); }
Message ExactBytes(std::uint64_t Count) { return Message(MessageId::ExactByteCount).Count(Count); }
Message Mebibytes(std::uint64_t Count) { return Message(MessageId::MebibyteCount).Count(Count); }

// English has one wording because its singular and plural read alike in these texts: a count of 1
// gives "Size: 1 bytes". The no-break spaces are part of the translations, as no style here asks
// for values to be kept whole. Where the unit is an abbreviation, as in the mebibyte case, the
// forms of a language are identical.
const CountedCase kCountedCases[] = {
    {MessageId::ImageSize,
     [](std::uint64_t N) { return Message(MessageId::ImageSize).Count(N); },
     "Size: # bytes",
     {"Размер:\u00a0#\u00a0байт", "Размер:\u00a0#\u00a0байта", "Размер:\u00a0#\u00a0байтов"},
     {"Taille\u00a0:\u00a0#\u00a0octet", "Taille\u00a0:\u00a0#\u00a0octets"}},
    {MessageId::SameNamedMemberSized,
     [](std::uint64_t N) { return Message(MessageId::SameNamedMemberSized).Number(3).Count(N); },
     "\n  file 3 of the archive, # bytes",
     {"\n  файл №\u00a03 в архиве, #\u00a0байт", "\n  файл №\u00a03 в архиве, #\u00a0байта",
      "\n  файл №\u00a03 в архиве, #\u00a0байтов"},
     {"\n  fichier 3 de l'archive, #\u00a0octet", "\n  fichier 3 de l'archive, #\u00a0octets"}},
    {MessageId::ArchiveHoldsSeveralOfThatName,
     [](std::uint64_t N) {
         // The listed member has a fixed plain number, so the outer count is the only thing that
         // varies, even though it then disagrees with the length of the list.
         return Message(MessageId::ArchiveHoldsSeveralOfThatName)
             .Count(N)
             .Part(Message(MessageId::SameNamedMember).Number(1));
     },
     "the archive holds # files of that name, so it is unclear which is meant:\n  file 1 of the archive",
     {"в архиве #\u00a0файл с таким именем, поэтому неясно, какой из них имеется в виду:\n  файл №\u00a01 в архиве",
      "в архиве #\u00a0файла с таким именем, поэтому неясно, какой из них имеется в виду:\n  файл №\u00a01 в архиве",
      "в архиве #\u00a0файлов с таким именем, поэтому неясно, какой из них имеется в виду:\n  файл №\u00a01 в архиве"},
     {"l'archive contient #\u00a0fichier de ce nom, on ne sait donc pas lequel est visé\u00a0:\n  fichier 1 de "
      "l'archive",
      "l'archive contient #\u00a0fichiers de ce nom, on ne sait donc pas lequel est visé\u00a0:\n  fichier 1 de "
      "l'archive"}},
    {MessageId::ArchiveHoldsTooManyImages,
     [](std::uint64_t N) { return Message(MessageId::ArchiveHoldsTooManyImages).Count(N); },
     "it holds more than # cartridge images, more than are listed from any one archive",
     {"в нём более #\u00a0образа картриджа — больше, чем перечисляется из одного архива",
      "в нём более #\u00a0образов картриджей — больше, чем перечисляется из одного архива",
      "в нём более #\u00a0образов картриджей — больше, чем перечисляется из одного архива"},
     {"il contient plus de #\u00a0image de cartouche, plus que ce qui est listé pour une même archive",
      "il contient plus de #\u00a0images de cartouche, plus que ce qui est listé pour une même archive"}},
    {MessageId::BytesCopiedOutOf,
     [](std::uint64_t N) { return Message(MessageId::BytesCopiedOutOf).Count(N); },
     "bytes copied out of",
     {"байт записан из", "байта записано из", "байтов записано из"},
     {"octet copié sur", "octets copiés sur"}},
    {MessageId::ByteCount,
     [](std::uint64_t N) {
         // The phrase is tested inside a sentence that uses it. The second length is held at
         // 262144, which keeps one Russian form throughout while the first changes.
         return Message(MessageId::SecondaryDataLengthWrong)
             .Part(Bytes(N))
             .File("Combine.DAT")
             .Part(ExactBytes(262144));
     },
     "it holds # bytes, and Combine.DAT holds exactly 262144",
     {"размер файла — #\u00a0байт, а размер Combine.DAT — ровно 262144\u00a0байта",
      "размер файла — #\u00a0байта, а размер Combine.DAT — ровно 262144\u00a0байта",
      "размер файла — #\u00a0байтов, а размер Combine.DAT — ровно 262144\u00a0байта"},
     {"il contient #\u00a0octet, alors que Combine.DAT en contient exactement 262144\u00a0octets",
      "il contient #\u00a0octets, alors que Combine.DAT en contient exactement 262144\u00a0octets"}},
    {MessageId::ExactByteCount,
     [](std::uint64_t N) {
         // The mirror of the case before: the first length is held at 5 and the exact one varies.
         // In English the exact length is said without a unit.
         return Message(MessageId::SecondaryDataLengthWrong).Part(Bytes(5)).File("Combine.DAT").Part(ExactBytes(N));
     },
     "it holds 5 bytes, and Combine.DAT holds exactly #",
     {"размер файла — 5\u00a0байтов, а размер Combine.DAT — ровно #\u00a0байт",
      "размер файла — 5\u00a0байтов, а размер Combine.DAT — ровно #\u00a0байта",
      "размер файла — 5\u00a0байтов, а размер Combine.DAT — ровно #\u00a0байтов"},
     {"il contient 5\u00a0octets, alors que Combine.DAT en contient exactement #\u00a0octet",
      "il contient 5\u00a0octets, alors que Combine.DAT en contient exactement #\u00a0octets"}},
    {MessageId::MebibyteCount,
     [](std::uint64_t N) { return Message(MessageId::Rom2LargerThanLimit).Part(Mebibytes(256)).Part(Mebibytes(N)); },
     "ROM 2 can be at most 256 MiB here, as the result is kept in memory (this one is # MiB)",
     {"здесь ROM 2 может быть не больше 256\u00a0МиБ, так как результат хранится в памяти (этот — #\u00a0МиБ)",
      "здесь ROM 2 может быть не больше 256\u00a0МиБ, так как результат хранится в памяти (этот — #\u00a0МиБ)",
      "здесь ROM 2 может быть не больше 256\u00a0МиБ, так как результат хранится в памяти (этот — #\u00a0МиБ)"},
     {"ici, la ROM 2 ne peut pas dépasser 256\u00a0Mio, car le résultat est gardé en mémoire (celle-ci fait "
      "#\u00a0Mio)",
      "ici, la ROM 2 ne peut pas dépasser 256\u00a0Mio, car le résultat est gardé en mémoire (celle-ci fait "
      "#\u00a0Mio)"}},
};

std::string WithCount(std::string_view Text, std::uint64_t Count) {
    std::string filled(Text);
    // Only the first mark is replaced, so an expected text may hold one at most. A text without
    // any, such as "bytes copied out of", is returned as it is: there the count chooses the words
    // but is not said.
    if (const std::size_t at = filled.find('#'); at != std::string::npos) filled.replace(at, 1, std::to_string(Count));
    return filled;
}

// The language is set in the style and not as the user language, so nothing has to be restored
// afterwards.
std::string Said(const Message& Told, Language Lang) {
    MessageStyle style;
    style.Lang = Lang;
    return MessageText(Told, style);
}

TEST(MessageText, EveryTextWithACountSaysTheFormItsCountTakes) {
    for (const CountedId& counted : kCounted) {
        SCOPED_TRACE(counted.Name);
        const CountedCase* found = nullptr;
        for (const CountedCase& c : kCountedCases) {
            if (c.Counted == counted.Id) found = &c;
        }
        // A failed ASSERT leaves the test at once, so the pointer is not used while null; the
        // counted texts after this one are then not checked in that run.
        ASSERT_NE(found, nullptr) << "no case for it";
        // Each count is paired with the index of the form it must take. In Russian 21 goes with 1
        // and 2097152 with 2, so the last digits decide and not the size: 21 gives "байт" and 5
        // gives "байтов". French puts 0 with 1, where English would use the plural.
        const struct {
            std::uint64_t Count;
            std::size_t Form;
        } russian[] = {{1, 0}, {2, 1}, {5, 2}, {21, 0}, {2097152, 1}}, french[] = {{0, 0}, {1, 0}, {2, 1}};
        for (const auto& [count, form] : russian) {
            EXPECT_EQ(Said(found->Said(count), Language::Russian), WithCount(found->Russian[form], count));
        }
        for (const auto& [count, form] : french) {
            EXPECT_EQ(Said(found->Said(count), Language::French), WithCount(found->French[form], count));
        }
        for (const std::uint64_t count : {0, 1, 2, 5, 21, 2097152}) {
            EXPECT_EQ(Said(found->Said(count), Language::English), WithCount(found->English, count));
        }
    }
}

// Whether Text says a place's number just before a word it counts.
bool CountsSomething(std::string_view Text) {
    for (std::size_t at = Text.find('%'); at != std::string_view::npos; at = Text.find('%', at + 1)) {
        // A place counts only if a digit from 1 to 9 and then a space follow the percent sign. The
        // size test comes first so that the later indexing stays inside the text, and it also
        // keeps the start of the substring below within range.
        if (at + 2 >= Text.size() || Text[at + 1] < '1' || Text[at + 1] > '9' || Text[at + 2] != ' ') continue;
        const std::string_view next = Text.substr(at + 3);
        for (const std::string_view counted : {"bytes", "files", "MiB", "cartridge images", "images"}) {
            if (!next.starts_with(counted)) continue;
            // The word must end here, at the end of the text or before something other than a
            // letter, so "files," matches and "filesystem" would not. The cast is needed because
            // isalpha is undefined for negative values, which the bytes of non-ASCII text can have
            // as plain char.
            if (next.size() == counted.size() || !std::isalpha(static_cast<unsigned char>(next[counted.size()]))) {
                return true;
            }
        }
    }
    return false;
}

// A number before what it counts needs the forms only a text with a count
// has: "2 bytes" is "2 байта", "5 bytes" "5 байтов".
TEST(MessageText, EveryNumberBeforeWhatItCountsIsACount) {
    // The search is tried on known texts first: if it never found anything, the check of the table
    // below would pass without testing a thing. "%1 Mi" shows that part of a unit is not enough,
    // and the last text has one place before an uncounted word and one at its very end.
    EXPECT_TRUE(CountsSomething("it holds %1 files, so"));
    EXPECT_TRUE(CountsSomething("%1 MiB"));
    EXPECT_FALSE(CountsSomething("%1 Mi"));
    EXPECT_FALSE(CountsSomething("file %1 of the archive, %2"));
// The table is expanded inside the test body, so each plain text becomes an expectation of its own
// and a failure names its id.
#define ORVENDEL_MESSAGE(Id, English) \
    EXPECT_FALSE(CountsSomething(English)) << #Id " needs plural forms: ORVENDEL_PLURAL";
// Texts that already have plural forms may put a number before its word, so they are left out.
#define ORVENDEL_PLURAL(Id, Singular, Plural)
#include "core/message_table.inc"
#undef ORVENDEL_PLURAL
#undef ORVENDEL_MESSAGE
}

}  // namespace

}  // namespace orvendel
