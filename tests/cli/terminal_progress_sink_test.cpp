#include "cli/terminal_progress_sink.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace orvendel {

namespace {

std::string Bar(int Filled, int Percent) {
    return "\r[" + std::string(Filled, '#') + std::string(40 - Filled, ' ') + "] " + std::to_string(Percent) + "%";
}

// The bar is redrawn once per percent, whatever the number of counts, ends
// its line, and is never drawn where standard error is not a terminal.
TEST(TerminalProgressSink, DrawsOnlyOnATerminalAndOncePerPercent) {
    for (const bool terminal : {true, false}) {
        std::ostringstream err;
        TerminalProgressSink sink(err, terminal);
        sink.SetStage(Message(MessageId::ReadingRom1Stage));
        sink.SetTotal(8192 * 100);
        for (std::uint64_t count = 4096; count <= 8192 * 100; count += 4096) {
            sink.SetProgress(count);
            sink.Pump();
        }
        sink.Finish();
        if (!terminal) {
            EXPECT_EQ(err.str(), "");
            continue;
        }
        std::string expected = Bar(0, 0);
        for (int percent = 1; percent <= 100; ++percent) expected += Bar(percent * 40 / 100, percent);
        EXPECT_EQ(err.str(), expected + "\n");
    }
}

TEST(TerminalProgressSink, GivesUpAtOnceWithoutTheSecondaryDataFile) {
    std::ostringstream err;
    TerminalProgressSink sink(err, false);
    EXPECT_FALSE(sink.RetrySecondaryData(Message(MessageId::SecondaryDataNotFound)));
    EXPECT_EQ(err.str(), "");
}

}  // namespace

}  // namespace orvendel
