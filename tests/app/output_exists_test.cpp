/*
 * Checks that the message about an output file that already exists gets the wording of its
 * situation, compared in full with what the user reads, and that the plain situation says exactly
 * what the writer's exception says.
 */
#include "app/output_exists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_error.h"
#include "core/message_text.h"

namespace orvendel {

namespace {

// One refusal, worded for where the front end meets it; the plain one is the
// writer's own.
TEST(OutputExists, OneRefusalWordedForEachSituation) {
    struct Case {
        OutputExistsSituation Situation;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {OutputExistsSituation::Found, "Will not replace \"o.bin\": it already exists."},
        {OutputExistsSituation::OverwriteOffered,
         "Will not replace \"o.bin\": it already exists (give --overwrite to replace it)."},
        {OutputExistsSituation::AppearedWhileCombining,
         "Will not replace \"o.bin\": it appeared while the ROMs were being combined, so it was left as it is."},
    };
    for (const Case& c : cases) EXPECT_EQ(MessageText(OutputExistsMessage("o.bin", c.Situation)), c.Text);
    // Compares the messages themselves and not their text, so the two must agree before they are
    // put into words.
    EXPECT_EQ(OutputExistsMessage("o.bin", OutputExistsSituation::Found), OutputExistsError("o.bin").Text());
}

}  // namespace

}  // namespace orvendel
