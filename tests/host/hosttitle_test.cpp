// SPDX-License-Identifier: GPL-3.0-or-later
// The host's title: what just happened, the hint of the activity, where a run has got to, the pace.
#include <gtest/gtest.h>

#include <string>

#include "host/hosttitle.h"
#include "pc/frontend.h"

namespace {

// One row of the table below: the facts handed to hostTitle and the whole title they must give,
// compared character by character; name only labels a failure.
struct TitleCase {
    const char* name;
    TitleFacts facts;
    std::string expected;
};

// Builds the facts of one case, with defaults standing for no message, no steps, not paused and no
// label. The label comes last, so a case that needs one must spell out the three arguments before
// it.
TitleFacts facts(Activity a, std::string message = "", long long steps = 0, bool paused = false,
                 std::string label = "") {
    TitleFacts f;
    f.activity = a;
    // Fixed for every case, so the expected texts can all carry the figure 2000.
    f.pace = 2000;
    f.message = message;
    f.steps = steps;
    f.paused = paused;
    f.label = label;
    return f;
}

// The designer and zoom cases spell out their own shorter ending, because their titles give the
// pace without the two keys.
const std::string Pace = " - pace 2000 steps/s (Ctrl+F11 slower, Ctrl+F12 faster)";

TEST(HostTitle, SaysWhatHappenedAndWhatTheKeysDoFirstAndTheDetailsAfter) {
    // The rows pin the order of the parts: a message comes before the hint, and the step count
    // before T.A.V., with its digits grouped in threes, so 1234567 reads 1,234,567.
    const TitleCase cases[] = {
        {"menus", facts(Activity::Menus), "T.A.V." + Pace},
        {"after Save", facts(Activity::Menus, "saved as record 3"), "saved as record 3 - T.A.V." + Pace},
        {"examples", facts(Activity::Menus, "", 0, false, "examples"), "T.A.V. examples" + Pace},
        {"drawing", facts(Activity::Drawing, "", 1234567),
         "click or a key stops - step 1,234,567 - T.A.V. - middle or Ctrl+left click: zoom, C: palette cycle"
         " - Pause or Ctrl+F9 pauses" + Pace},
        {"paused", facts(Activity::DrawingKeysOnly, "", 400000, true),
         "paused at step 400,000, Pause or Ctrl+F9 goes on - T.A.V." + Pace},
        {"zoomed", facts(Activity::DrawingZoomed, "", 12),
         "click or a key stops - step 12 - T.A.V. - zoomed: Load the system again for the whole picture,"
         " C: palette cycle - Pause or Ctrl+F9 pauses" + Pace},
        {"a picture in a run", facts(Activity::Drawing, "the screen is in tav0001.png", 999),
         "the screen is in tav0001.png - click or a key stops - step 999 - T.A.V. - middle or Ctrl+left click:"
         " zoom, C: palette cycle - Pause or Ctrl+F9 pauses" + Pace},
        // A directory's name in the message cannot set the title or the clipboard itself, nor
        // end the title early where ';' ends it.
        {"a picture in a strange directory", facts(Activity::Menus, "the screen is in /tmp/\x1b]52;c;aGk=\x07/tav0001.png"),
         "the screen is in /tmp/\\x1b]52,c,aGk=\\x07/tav0001.png - T.A.V." + Pace},
        {"designer", facts(Activity::DesignSuns),
         "click places a sun, right click: planets - T.A.V. - designer, a key ends placing and what is"
         " placed becomes the system - pace 2000 steps/s"},
        {"zoom", facts(Activity::ZoomSelection), "click two corners to zoom - T.A.V. - a key cancels - pace 2000 steps/s"},
    };
    for (const TitleCase& c : cases) {
        std::string title = hostTitle(c.facts);
        EXPECT_EQ(title, c.expected) << c.name;
        // Checked apart from the comparison, so that an expected text edited to hold a semicolon
        // still fails.
        EXPECT_EQ(title.find(';'), std::string::npos) << c.name;
    }
}

TEST(TitleMessage, LastsUntilTheActivityChangesOrTheNextMessage) {
    setActivity(Activity::Menus);
    setTitleMessage("saved as record 1");
    EXPECT_EQ(titleMessage(), "saved as record 1");
    setTitleMessage("saved as record 2");
    EXPECT_EQ(titleMessage(), "saved as record 2");
    setActivity(Activity::Drawing);
    EXPECT_EQ(titleMessage(), "");
    // Returning to the activity in which the message was set tells a message that was dropped from
    // one merely hidden during the drawing.
    setActivity(Activity::Menus);
    EXPECT_EQ(titleMessage(), "") << "a message once gone stays gone";
}

}  // namespace
