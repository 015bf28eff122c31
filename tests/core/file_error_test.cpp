#include "core/file_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/message_list.h"
#include "core/message_text.h"

namespace orvendel {

namespace {

Message SameNamedLines() {
    return MessageList(
        {Message(MessageId::SameNamedMember).Number(1), Message(MessageId::SameNamedMemberSized).Number(3).Number(40)});
}

// One full stop, whoever wrote the reason; none after a list of lines.
TEST(FileError, SaysActionPathAndReasonWithOneFullStop) {
    struct Case {
        Message Reason;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {Message::Plain("No such file or directory"), "Could not read \"a.bin\": No such file or directory."},
        {Message::Plain("Truncated 7-Zip file body."), "Could not read \"a.bin\": Truncated 7-Zip file body."},
        {Message(MessageId::NotRegularFile), "Could not read \"a.bin\": it is not a regular file."},
        {Message(MessageId::ArchiveHoldsSeveralOfThatName).Number(2).Part(SameNamedLines()),
         "Could not read \"a.bin\": the archive holds 2 files of that name, so it is unclear which is meant:\n"
         "  file 1 of the archive\n  file 3 of the archive, 40 bytes"},
        {Message::Plain("first line\nsecond line."), "Could not read \"a.bin\": first line\nsecond line."},
    };
    for (const Case& c : cases) {
        const FileError error(MessageId::CouldNotRead, "a.bin", c.Reason);
        EXPECT_EQ(error.what(), c.Text);
        EXPECT_EQ(MessageText(error.Text()), c.Text);
        EXPECT_EQ(error.Action(), MessageId::CouldNotRead);
        EXPECT_EQ(error.Path(), "a.bin");
    }
    EXPECT_EQ(FileError(MessageId::CouldNotRead, "a", Message::Plain("Broken.")).Reason(), Message::Plain("Broken"));
}

// A front end's way with names reaches the path and a name inside the reason.
TEST(FileError, TextShowsEveryNameInTheFrontEndsWay) {
    const FileError error(MessageId::CouldNotWrite, "out\n.bin",
                          Message(MessageId::LinkTargetFolderMissing).File("gone\n"));
    MessageStyle style;
    style.ShowFile = [](std::string_view Path) {
        std::string shown = "<";
        shown.append(Path.substr(0, Path.find('\n')));
        return shown.append(">");
    };
    EXPECT_EQ(MessageText(error.Text(), style),
              "Could not write \"<out>\": the folder of the file it links to, \"<gone>\", does not exist.");
}

TEST(FileError, FromErrnoGivesTheSystemsReason) {
    const FileError error = FileError::FromErrno(MessageId::CouldNotOpen, "x", ENOENT);
    EXPECT_EQ(error.Reason().Id(), MessageId::Verbatim);
    EXPECT_EQ(std::string(error.what()), "Could not open \"x\": " + MessageText(error.Reason()) + ".");
}

// How many messages deep the deepest part of Said lies.
std::size_t NestingDepth(const Message& Said) {
    std::size_t depth = 0;
    for (const Message::Arg& arg : Said.Args()) {
        for (const Message& inner : arg.Inner) depth = std::max(depth, 1 + NestingDepth(inner));
    }
    return depth;
}

// A list of any length says every line in order, nested no deeper than its
// length has binary digits: a chain as deep as the list is long would
// overflow the stack of whatever walks it once an archive holds enough lines.
TEST(MessageList, SaysEveryItemInOrderHoweverMany) {
    for (const std::size_t count : {0, 1, 2, 3, 1000, 4097}) {
        SCOPED_TRACE(count);
        std::vector<Message> lines;
        std::string expected;
        for (std::size_t i = 0; i < count; ++i) {
            lines.push_back(Message(MessageId::SameNamedMember).Number(i));
            expected += "\n  file " + std::to_string(i) + " of the archive";
        }
        const Message list = MessageList(lines);
        EXPECT_EQ(MessageText(list), expected);
        EXPECT_LE(NestingDepth(list), static_cast<std::size_t>(std::bit_width(count)));
    }
}

}  // namespace

}  // namespace orvendel
