// SPDX-License-Identifier: GPL-3.0-or-later
// The "Draw parameters" dialog and its choosers: navigation, saving and cancelling, the
// letters the choosers take, stored values no dialog would write, and the settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/paramdialog.h"
#include "app/settings.h"
#include "model/model.h"
#include "model/realcodec.h"
#include "model/records.h"
#include "pc/frontend.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/textscreen.h"

namespace {

// Prepares one direct call of a dialog or chooser. The fill gives the screen a known content, so a
// test can tell whether the dialog put back what it covered.
void start(const std::string& script) {
    resetMachine();
    fillScreen(0xB0, activeScheme.background());
    useScript(script);
    setExitHook(throwOnExit);
}

// Takes away the exit hook and the front-end again, so that neither outlives the test; each test
// that calls start calls this after its last dialog or chooser has returned.
void finish() {
    setExitHook(nullptr);
    useFrontend(nullptr);
}

// Every copy ends with a newline, so further script lines can be appended directly.
std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\n";
    return s;
}

SystemDesign sampleDesign() {
    SystemDesign d;
    d.lastBody = 2;
    d.planetCount = 1;
    d.bodies[0] = {10000, 100, 4000, 3000, 0, 0};
    d.bodies[2] = {40, 1, 5000, 3000, 0, 12.5};
    DrawParameters& p = d.params;
    p.g = 1234;
    p.radiusRatio = 100;
    p.maxPlanetVelocity = 2000;
    p.colorRate = decimal80("0.0234");
    p.view = {1, 2, 3, 4};
    p.dt = 1;
    p.videoMode = 10;
    p.drawFunction = 4;
    p.lockSuns = 'Y';
    p.note.assign("-");
    return d;
}

// Rows 1 to 24 of the screen (the key reader keeps the clock running on row 25).
std::string screenAbove25() {
    // Two bytes a cell, so a comparison covers the attributes as well as the characters.
    return std::string(reinterpret_cast<const char*>(textDisplay.cells), 24 * TextColumns * 2);
}

// A row of the dialog from its left to its right frame: content fills columns 16 to 72.
std::string dialogRow(const std::string& content) {
    // Counts columns, not bytes: UTF-8 continuation bytes (0x80 to 0xBF) are skipped, so the three
    // bytes of "☺" count once. The content must not exceed 57 columns, or the padding length would
    // wrap round to a huge size.
    int shown = 0;
    for (char c : content) shown += (uint8_t(c) & 0xC0) != 0x80;
    return "│" + content + std::string(size_t(57 - shown), ' ') + "│";
}

TEST(DrawParameters, EnterOnSaveParametersSavesWhatWasShown) {
    start(repeat("key Enter", 10));
    SystemDesign design = sampleDesign(), before = design;
    bool saved = editDrawParameters(design);
    finish();
    EXPECT_TRUE(saved);
    // The passed reals keep the two digits they were shown with; the rest is untouched.
    before.params.g = 1200;
    before.params.colorRate = decimal80("0.023");
    EXPECT_TRUE(systemImage(design) == systemImage(before));
}

TEST(DrawParameters, EscAnywhereCancelsAndRestoresTheScreen) {
    struct Case {
        const char* where;
        std::string script;
    };
    // The number of Downs picks the field: 5 reach the lock, 6 the draw functions and 8 the note.
    // In the resolution case A chooses a function and moves on, C chooses a resolution and moves
    // on to the note, and Up goes back to the chooser.
    const std::vector<Case> cases = {
        {"in a real field after typing", "type 99\nkey Esc"},
        {"in the lock field", repeat("key Down", 5) + "type N\nkey Esc"},
        {"in the draw functions chooser", repeat("key Down", 6) + "key Esc"},
        {"in the resolution chooser after a letter", repeat("key Down", 6) + "type A\ntype C\nkey Up\nkey Esc"},
        {"in the note", repeat("key Down", 8) + "type MARS\nkey Esc"},
        {"on Save parameters", "key Up\nkey Esc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        start(c.script);
        // Copied before the dialog opens, as the picture that Esc has to bring back.
        const std::string screenBefore = screenAbove25();
        SystemDesign design = sampleDesign();
        bool saved = editDrawParameters(design);
        const std::string screenAfter = screenAbove25();
        finish();
        EXPECT_FALSE(saved);
        // Compared with a fresh sample, so neither typed values such as the 99 in G nor the
        // rounding of passed reals may have reached the design.
        EXPECT_TRUE(systemImage(design) == systemImage(sampleDesign()));
        EXPECT_TRUE(screenBefore == screenAfter);
    }
}

TEST(DrawParameters, UpFromTheFirstFieldReachesSaveAndDownOnSaveWrapsWithoutClosing) {
    ScratchDirectory dir;
    // Up from G lands on Save parameters; Down there wraps to G and the dialog stays open.
    start("key Up\nkey Down\nwait\nscreen wrapped\nkey Up\nkey Enter");
    SystemDesign design = sampleDesign();
    bool saved = editDrawParameters(design);
    finish();
    EXPECT_TRUE(saved);
    EXPECT_EQ(design.params.g, 1200.0);
    EXPECT_EQ(design.params.colorRate, decimal80("0.0234")) << "never passed";
    std::string wrapped = readFileBytes("wrapped");
    EXPECT_NE(wrapped.find("│»G (accelleration costant):  1.2E+0003"), std::string::npos) << wrapped;
    EXPECT_NE(wrapped.find("│ Save parameters"), std::string::npos) << wrapped;
}

TEST(DrawParameters, TheMouseWalksThroughTheFieldsAndAClickSaves) {
    start(repeat("mouse 0 30\nwait", 9) + "click left");
    SystemDesign design = sampleDesign();
    bool saved = editDrawParameters(design);
    finish();
    EXPECT_TRUE(saved);
    EXPECT_EQ(design.params.colorRate, decimal80("0.023"));
}

// The field whose line shows the indicator in a `screen` file, or 0.
int fieldShownCurrent(const std::string& screen) {
    for (int f = 1; f <= 10; ++f)
        if (cellIn(screen, 16, f + 8) == "»") return f;
    return 0;
}

// The dialog's lines are rows 9 (G) to 18 (Save parameters), columns 16 to 72 inside the frame.
TEST(DrawParameters, UnderThePointingRuleAClickOnALineGoesToItsField) {
    struct Case {
        const char* script;  // after two Downs to "Color rate"
        int field;
    };
    const Case cases[] = {
        {"point 17 9", 1},  {"point 72 10", 2}, {"point 16 12", 4}, {"point 30 14", 6},
        {"point 20 15", 7}, {"point 20 16", 8}, {"point 60 17", 9},
        {"point 20 11", 3},  // the line being edited
        {"point 15 12", 3}, {"point 73 12", 3}, {"point 40 8", 3}, {"point 40 19", 3}, {"point 5 10", 3},
        {"point 20 15\nclick left\npoint 20 10", 2},   // from the draw functions chooser
        {"point 20 15\nclick left\npoint 40 10", 7},   // on the chooser's frame: nothing
        {"point 20 16\nclick left\npoint 20 15", 7},   // from the resolution chooser
        {"point 20 16\nclick left\npoint 40 16", 8},   // on the chooser's own line: nothing
        {"point 20 17\nclick left\npoint 25 17", 9},   // on the note while editing it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchDirectory dir;
        start(std::string("key Down\nkey Down\nwait\n") + c.script + "\nclick left\nwait\nscreen s\nkey Esc");
        setMenuMouse(MenuMouse::Pointing);
        SystemDesign design = sampleDesign();
        bool saved = editDrawParameters(design);
        finish();
        EXPECT_FALSE(saved);
        EXPECT_EQ(fieldShownCurrent(readFileBytes("s")), c.field);
    }
}

TEST(DrawParameters, UnderThePointingRuleAClickOnSaveParametersSaves) {
    for (const char* chooser : {"", "point 20 15\nclick left\n", "point 20 16\nclick left\n"}) {
        SCOPED_TRACE(chooser);
        start(std::string("type 5\nwait\n") + chooser + "point 40 18\nclick left");
        setMenuMouse(MenuMouse::Pointing);
        SystemDesign design = sampleDesign();
        bool saved = editDrawParameters(design);
        finish();
        EXPECT_TRUE(saved);
        EXPECT_EQ(design.params.g, real80(5));
        EXPECT_EQ(design.params.drawFunction, sampleDesign().params.drawFunction);
    }
}

TEST(DrawParameters, ADoubleClickOnAChooserEntryChoosesOnlyThere) {
    // C of "Draw functions" at (50, 9); the resolution chooser then opens with D under the pointer.
    start("point 20 15\nclick left\nwait\npoint 50 9\nclick left\nclick left\nwait\npoint 40 18\nclick left");
    setMenuMouse(MenuMouse::Pointing);
    SystemDesign design = sampleDesign();
    bool saved = editDrawParameters(design);
    finish();
    EXPECT_TRUE(saved);
    EXPECT_EQ(design.params.drawFunction, 3);
    EXPECT_EQ(design.params.videoMode, sampleDesign().params.videoMode);
}

TEST(Choosers, TakeTheirLettersInEitherCase) {
    // One run of a chooser: the letters typed, then the value, the leaving key and the name on the
    // screen that must result.
    struct Case {
        bool resolution;
        std::string typed;
        uint8_t value;
        uint8_t key;
        std::string shown;
    };
    // The key tells a choice from a refusal. A letter that chooses ends the chooser with KeyDown;
    // after refused letters the value stays and the script's Up ends it. So "bj" and "B" both give
    // 10, but only the first chose it: B is passed over and J taken.
    const std::vector<Case> cases = {
        {false, "a", 1, KeyDown, "Real"},
        {false, "C", 3, KeyDown, "Tricky real"},
        {false, "e", 5, KeyDown, "1st Quick version"},
        {false, "f", 6, KeyDown, "2nd Quick version"},
        {false, "GZ1", 4, KeyUp, "Tricky easy"},
        {true, "a", 1, KeyDown, "320x200x16"},
        {true, "B", 10, KeyUp, "800x600x256"},
        {true, "h", 10, KeyUp, "800x600x256"},
        {true, "bj", 10, KeyDown, "800x600x256"},
        {true, "c", 3, KeyDown, "640x350x16"},
        {true, "F", 6, KeyDown, "1024x768x16"},
        {true, "g", 7, KeyDown, "320x200x256"},
        {true, "i", 9, KeyDown, "640x480x256"},
        {true, "k", 11, KeyDown, "1024x768x256"},
        {true, "L", 10, KeyUp, "800x600x256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.resolution ? "resolution " : "function ") + c.typed);
        // The Up is needed for the refused letters, which would otherwise leave the chooser
        // waiting for a key.
        start("type " + c.typed + "\nkey Up");
        uint8_t value = c.resolution ? 10 : 4;
        uint8_t key = c.resolution ? chooseResolution(value, 29, 16) : chooseDrawFunction(value, 32, 15);
        finish();
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(key, c.key);
        // The name over the letter and the blanks the chooser wrote after it.
        std::string padded = c.shown + std::string(size_t((c.resolution ? 12 : 17) - int(c.shown.size())), ' ');
        // All 12 or 17 cells are compared, so the tail of a longer name is noticed: 320x200x16
        // over 800x600x256 needs a blank in the eleventh cell.
        EXPECT_EQ(cellChars(c.resolution ? 29 : 32, c.resolution ? 16 : 15, int(padded.size())), padded);
    }
}

// "Draw functions": A..F on rows 7..12, columns 41..62. "Change resolution": A..F on rows
// 6..11 in columns 41..53, G..K in 54..70; B and H cannot be chosen.
TEST(Choosers, UnderThePointingRuleAClickOnAnEntryChoosesIt) {
    struct Case {
        bool resolution;
        const char* script;
        uint8_t value, key;
    };
    const Case cases[] = {
        {false, "point 50 9\nclick left", 3, KeyDown},
        {false, "point 41 12\nclick left", 6, KeyDown},
        {false, "point 62 7\nclick left", 1, KeyDown},
        {false, "point 63 8\nclick left\npoint 50 6\nclick left\npoint 50 13\nclick left\nkey Esc", 4, KeyEsc},
        {false, "point 50 9\nkey Enter", 4, KeyDown},  // the pointer alone chooses nothing
        {true, "point 45 8\nclick left", 3, KeyDown},
        {true, "point 60 6\nclick left", 7, KeyDown},
        {true, "point 70 10\nclick left", 11, KeyDown},
        {true, "point 45 7\nclick left\npoint 60 7\nclick left\npoint 60 11\nclick left\nkey Esc", 10, KeyEsc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        start(c.script);
        setMenuMouse(MenuMouse::Pointing);
        uint8_t value = c.resolution ? 10 : 4;
        uint8_t key = c.resolution ? chooseResolution(value, 29, 16) : chooseDrawFunction(value, 32, 15);
        finish();
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(key, c.key);
    }
}

TEST(Choosers, EnterKeepsTheValueAndMovesOn) {
    // One Enter for each chooser; both read from the same script.
    start("key Enter\nkey Enter");
    uint8_t function = 2, mode = 8;
    EXPECT_EQ(chooseDrawFunction(function, 32, 15), KeyDown);
    uint8_t key = chooseResolution(mode, 29, 16);
    finish();
    EXPECT_EQ(key, KeyDown);
    EXPECT_EQ(function, 2);
    EXPECT_EQ(mode, 8) << "a stored H stays although it cannot be chosen";
    EXPECT_EQ(cellChars(29, 16, 12), "640x400x256 ");
}

// Modes 1 to 6 have 16 colors and 7 to 11 have 256, so the cases stand at both ends of each group
// and just outside the table.
TEST(VideoModeText, NamesResolutionAndDepth) {
    EXPECT_EQ(videoModeText(1), "320x200x16");
    EXPECT_EQ(videoModeText(6), "1024x768x16");
    EXPECT_EQ(videoModeText(7), "320x200x256");
    EXPECT_EQ(videoModeText(11), "1024x768x256");
    EXPECT_EQ(videoModeText(0), "?");
    EXPECT_EQ(videoModeText(12), "?");
    EXPECT_EQ(videoModeText(255), "?");
}

// A settings file written elsewhere: values outside the tables, an odd lock character and a
// note whose length byte exceeds its 50 characters.
std::string oddSettingsFile() {
    Settings s;
    s.monoScheme = DefaultMonoScheme;
    s.colorScheme = DefaultColorScheme;
    s.design = sampleDesign();
    s.design.params.videoMode = 200;
    s.design.params.drawFunction = 0;
    s.design.params.lockSuns = 0x01;
    std::string bytes(SettingsBytes, '\0');
    encodeSettings(s, reinterpret_cast<uint8_t*>(bytes.data()));
    // The note's length byte, with its 50 characters in the bytes after it. It is patched in the
    // encoded bytes, where a length of 200 can be set regardless of the text.
    const size_t note = SettingsDesignOffset + 6155;
    bytes[note] = char(200);
    for (int i = 0; i < 50; ++i) bytes[note + 1 + size_t(i)] = char('a' + i % 26);
    return bytes;
}

TEST(DrawParameters, StoredValuesNoDialogWritesAreShownSafelyAndKeptWhenPassed) {
    ScratchDirectory dir;
    const std::string file = oddSettingsFile();
    writeFileBytes(SettingsFileName, file);
    runWholeProgram("wait\nkey Enter\nwait\nscreen odd\n" + repeat("key Enter", 10) + "key Esc\n");
    std::string odd = readFileBytes("odd");
    EXPECT_NE(odd.find(dialogRow(" Draw function: ?")), std::string::npos) << odd;
    EXPECT_NE(odd.find(dialogRow(" Video mode: ?")), std::string::npos) << odd;
    EXPECT_NE(odd.find(dialogRow(" Lock suns: ☺")), std::string::npos) << odd;
    EXPECT_NE(odd.find(dialogRow(" Note: abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx")), std::string::npos) << odd;

    std::string written = readFileBytes(SettingsFileName);
    ASSERT_EQ(written.size(), size_t(SettingsBytes));
    // From videoMode to the end of the note every byte is as it was read, but for the lock: a
    // letter field holds only "-" and capitals, so its odd byte becomes "-" once passed.
    const size_t from = SettingsDesignOffset + 6152, lock = SettingsDesignOffset + 6154,
                 to = SettingsDesignOffset + 6206;
    EXPECT_TRUE(written.substr(from, lock - from) == file.substr(from, lock - from));
    EXPECT_EQ(written[lock], '-');
    EXPECT_TRUE(written.substr(lock + 1, to - lock - 1) == file.substr(lock + 1, to - lock - 1));
    Settings after;
    decodeSettings(reinterpret_cast<const uint8_t*>(written.data()), after);
    EXPECT_EQ(after.design.params.g, 1200.0);
}

TEST(DrawParameters, TheSettingsFileHoldsWhatTheDialogShowed) {
    ScratchDirectory dir;
    const std::string script = "wait\nkey Enter\nwait\n"
                               "type 6.67E-11\nkey Enter\n"       // G
                               "key Enter\n"                      // maximum velocity passed
                               "key End\nkey Backspace\nkey Backspace\ntype 3\nkey Down\n"  // 2.0E-003
                               "type 5.\nkey Enter\n"             // radius ratio
                               "type .5\nkey Enter\n"             // dt
                               "type xn\nkey Enter\n"             // lock: x refused
                               "type f\n"                         // 2nd Quick version
                               "type bi\n"                        // 640x480x256
                               "type " + std::string(55, 'm') + "\nkey Enter\n"
                               "wait\nscreen shown\n"
                               "key Enter\nwait\nkey Esc\n";
    runWholeProgram(script);
    std::string shown = readFileBytes("shown");
    EXPECT_NE(shown.find("G (accelleration costant): 6.67E-11 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Color rate:  2.0E-003 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Video mode: 640x480x256 "), std::string::npos) << shown;
    EXPECT_NE(shown.find("Note: " + std::string(49, 'M') + " │"), std::string::npos) << shown;

    std::string written = readFileBytes(SettingsFileName);
    ASSERT_EQ(written.size(), size_t(SettingsBytes));
    Settings s;
    decodeSettings(reinterpret_cast<const uint8_t*>(written.data()), s);
    const DrawParameters& p = s.design.params;
    EXPECT_EQ(p.g, decimal80("6.67E-11"));
    EXPECT_EQ(p.maxPlanetVelocity, 2000.0);
    EXPECT_EQ(p.colorRate, decimal80("0.002"));
    EXPECT_EQ(p.radiusRatio, 5.0);
    EXPECT_EQ(p.dt, 0.5);
    EXPECT_EQ(p.lockSuns, 'N');
    EXPECT_EQ(p.drawFunction, 6);
    EXPECT_EQ(p.videoMode, 9);
    EXPECT_EQ(p.note.text(), std::string(49, 'M'));
}

}  // namespace
