/*
 * Checks how a message becomes text: its parts fill the numbered places of a template in the order
 * they were added, nested messages are rendered in turn, and a style can change how files are
 * shown or join wrapped lines. Messages are also compared as values, without rendering them.
 */
#include "core/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/message.h"

namespace orvendel {

namespace {

TEST(MessageText, FillsPlacesInOrderWithNestedMessagesAndStyledFiles) {
    const Message said = Message(MessageId::FileProblem)
                             .Part(Message(MessageId::CouldNotRead))
                             .File("a\nb.zip")
                             .Part(Message::Plain("100% broken"));
    // The percent sign arrives inside a part, so it must come out as it is and not be read as a
    // place.
    EXPECT_EQ(MessageText(said), "Could not read \"a\nb.zip\": 100% broken.");

    MessageStyle escaped;
    escaped.ShowFile = [](std::string_view Path) {
        std::string shown(Path);
        // The test for npos is needed because replace throws when the position is past the end.
        if (const auto at = shown.find('\n'); at != std::string::npos) shown.replace(at, 1, "\\x0A");
        return shown;
    };
    EXPECT_EQ(MessageText(said, escaped), "Could not read \"a\\x0Ab.zip\": 100% broken.");
}

TEST(MessageText, LeavesMissingPlacesEmpty) {
    EXPECT_EQ(MessageText(Message(MessageId::FileProblem).Part(Message(MessageId::CouldNotUse))),
              "Could not use \"\": .");
}

TEST(MessageText, ComparesAsValues) {
    const Message one = Message(MessageId::FileProblem).File("x").Number(3);
    EXPECT_EQ(one, Message(MessageId::FileProblem).File("x").Number(3));
    // The kind of a part counts as well as its content: "x" as a file differs from "x" as text.
    EXPECT_NE(one, Message(MessageId::FileProblem).Text("x").Number(3));
    EXPECT_NE(one, Message(MessageId::FileProblemListed).File("x").Number(3));
}

// A front end that wraps text itself joins the lines the window breaks for
// its width, and no others: not a list's, not a message's around it.
TEST(MessageText, ReflowJoinsOnlyTheLinesWrappedForTheWindow) {
    const Message said =
        Message(MessageId::SecondaryDataNotFoundPutIn).Part(Message(MessageId::SecondaryDataNotFound)).File("/data");
    MessageStyle flowing;
    flowing.Reflow = true;
    EXPECT_EQ(MessageText(said, flowing),
              "The Combine.DAT file was not found. This file is required to combine Sonic 2 with Sonic & "
              "Knuckles.\nPut it in /data");
    EXPECT_EQ(MessageText(said),
              "The Combine.DAT file was not found. This\nfile is required to combine Sonic 2 with\nSonic & "
              "Knuckles.\nPut it in /data");
    // These line breaks belong to a list, so reflowing must leave the text unchanged.
    const Message listed = Message(MessageId::ImageHashes).Text("Size: 4 bytes").Text("0").Text("1");
    EXPECT_EQ(MessageText(listed, flowing), MessageText(listed));
}

}  // namespace

}  // namespace orvendel
