// SPDX-License-Identifier: GPL-3.0-or-later
// The field kit: the line editor and its keys, the text, letter and real fields, the real
// number syntax, labelled lines and the message box.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "host/headless/frontend.h"
#include "pc/frontend.h"
#include "pc/textdisplay.h"
#include "tests/harness.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/messagebox.h"
#include "tui/textscreen.h"

namespace {

// The headless front-end, counting bells and tones and noting where the hardware cursor
// stood whenever the keyboard was polled.
struct Observed {
    int bells = 0;
    // Frequencies in the order they were sounded; countTone() drops the second argument.
    std::vector<int> toneHz;
    std::vector<int> cursorColumns;  // 1-based, only while the cursor was visible
};
// Cleared by start() and left alone by finish(), so a test can read it after the front-end has
// been taken down.
Observed observed;
// The object handed to useFrontend() by address, hence at namespace scope: it has to exist for as
// long as it is installed.
Frontend observing;

void countBell() { ++observed.bells; }
void countTone(int hz, int) { observed.toneHz.push_back(hz); }
// Takes the place of the headless front-end's own poll handler and therefore passes the poll on to
// it at the end. Successive polls at the same column are recorded once, so the list holds the
// cursor's moves and not the number of polls.
void notePoll(bool waiting) {
    // textDisplay counts columns from 0, the tests from 1, hence the + 1 on both sides.
    if (textDisplay.cursorVisible && (observed.cursorColumns.empty() || observed.cursorColumns.back() != textDisplay.cursorColumn + 1))
        observed.cursorColumns.push_back(textDisplay.cursorColumn + 1);
    headlessFrontend()->keyboardPolled(waiting);
}

// Resets the machine and feeds the script to whatever the test calls next.
void start(const std::string& script) {
    resetMachine();
    fillScreen(' ', activeScheme.windowBackground());
    useScript(script);
    observed = Observed{};
    // The copy is taken afresh for each script and then gets its three hooks replaced; whatever
    // else the headless front-end does stays as it is.
    observing = *headlessFrontend();
    observing.bell = countBell;
    observing.tone = countTone;
    observing.keyboardPolled = notePoll;
    useFrontend(&observing);
    setExitHook(throwOnExit);
}

// Undoes the two global hooks of start(). The screen, the last click and `observed` are not
// touched here, which is why most checks come after it.
void finish() {
    setExitHook(nullptr);
    useFrontend(nullptr);
}

// The attributes of n cells of row y from column x rightwards, both counted from 1.
std::vector<uint8_t> attrRun(int x, int y, int n) {
    std::vector<uint8_t> a;
    for (int i = 0; i < n; ++i) a.push_back(attrAt(x + i, y));
    return a;
}

// Row y (1-based) of an `attrs` file.
std::vector<uint8_t> attrsRow(const std::string& path, int y) {
    std::ifstream in(path);
    std::string line;
    // Reading y lines and keeping the last leaves row y in `line`.
    for (int i = 0; i < y; ++i) std::getline(in, line);
    std::vector<uint8_t> a;
    // Two hexadecimal digits make one cell, so column x ends up at index x - 1. The bound i + 1 <
    // size leaves out a lone trailing character.
    for (size_t i = 0; i + 1 < line.size(); i += 2) a.push_back(uint8_t(std::stoi(line.substr(i, 2), nullptr, 16)));
    return a;
}

// The keys that end an edit in these tests. KeyClick is not among them, yet editLine() can return
// it when it is given an area.
CharSet navigationKeys() {
    CharSet keys;
    keys.add(KeyEnter).add(KeyEsc).add(KeyUp).add(KeyDown);
    return keys;
}

// Capitals only: a typed lower-case letter is still accepted, because it is turned into upper case
// first.
CharSet letters() { return CharSet().addRange('A', 'Z'); }

// Column and row of the field under test, counted from 1; scripts that point at it use the same
// numbers, 10 and 5.
const int X = 10, Y = 5;

// One run of editLine(): the text passed in, the field's length and the script, then the text,
// exit key and number of bells expected.
struct EditCase {
    const char* what;
    std::string text;
    int maxLen;
    std::string script;
    std::string edited;
    uint8_t key;
    int bells;
};

TEST(EditLine, KeysEditTheTextAndTheExitKeyIsReported) {
    // The text starts out selected with the cursor at 0, so what the first key does matters: a
    // letter replaces everything, a cursor key keeps it. In the Ctrl-F case the cursor goes to the
    // end, Ctrl-S steps back to 4 and Ctrl-G deletes the O there, leaving HELL. In the last
    // beeping case a and b arrive as A and B, and only the 1 is refused.
    const std::vector<EditCase> cases = {
        {"a printable first key replaces the text", "HELLO", 10, "type AB\nkey Enter", "AB", KeyEnter, 0},
        {"Left first keeps the text and the cursor at 0", "HELLO", 10, "key Left\ntype X\nkey Enter", "XHELLO",
         KeyEnter, 0},
        {"typing inserts before the cursor", "HELLO", 10, "key Right\ntype Z\nkey Enter", "HZELLO", KeyEnter, 0},
        {"Right stops at the end", "HELLO", 10, "key End\nkey Right\ntype Z\nkey Enter", "HELLOZ", KeyEnter, 0},
        {"Backspace at the end", "HELLO", 10, "key End\nkey Backspace\nkey Enter", "HELL", KeyEnter, 0},
        {"Backspace at 0 does nothing", "HELLO", 10, "key Home\nkey Backspace\nkey Enter", "HELLO", KeyEnter, 0},
        {"Del at the end does nothing", "HELLO", 10, "key End\nkey Del\nkey Enter", "HELLO", KeyEnter, 0},
        {"Del at 0", "HELLO", 10, "key Home\nkey Del\nkey Enter", "ELLO", KeyEnter, 0},
        {"Ctrl-Y at 0 empties the text", "HELLO", 10, "key Left\nkey Ctrl-Y\nkey Enter", "", KeyEnter, 0},
        {"Ctrl-Y cuts from the cursor", "HELLO", 10, "key Right\nkey Right\nkey Ctrl-Y\nkey Enter", "HE", KeyEnter, 0},
        {"Ctrl-F, Ctrl-S and Ctrl-G", "HELLO", 10, "key Ctrl-F\nkey Ctrl-S\nkey Ctrl-G\nkey Enter", "HELL", KeyEnter,
         0},
        {"Ctrl-D, Ctrl-A and Ctrl-G", "HELLO", 10, "key Ctrl-D\nkey Ctrl-D\nkey Ctrl-A\nkey Ctrl-G\nkey Enter", "ELLO",
         KeyEnter, 0},
        {"a full field beeps", "A", 1, "key End\ntype B\nkey Enter", "A", KeyEnter, 1},
        {"a character outside allowed beeps; letters come in upper case", "", 10, "type a1b\nkey Enter", "AB",
         KeyEnter, 1},
        {"Esc ends the edit and keeps the text", "HELLO", 10, "type XY\nkey Esc", "XY", KeyEsc, 0},
        {"Up ends the edit", "HELLO", 10, "key Up", "HELLO", KeyUp, 0},
        {"keys outside the editor's are ignored", "HELLO", 10, "key F1\nkey Tab\nkey Enter", "HELLO", KeyEnter, 0},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The script has to be in place before editLine() is called, since the call returns only
        // when the script has supplied an ending key.
        start(c.script);
        std::string text = c.text;
        uint8_t key = editLine(text, c.maxLen, X, Y, letters(), navigationKeys());
        finish();
        EXPECT_EQ(text, c.edited);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(observed.bells, c.bells);
        // The screen shows the text and blanks to the end of the field, all unselected.
        std::string shown = c.edited + std::string(size_t(std::max(0, c.maxLen - int(c.edited.size()))), ' ');
        EXPECT_EQ(cellChars(X, Y, int(shown.size())), shown);
        // One cell more than the field is looked at: the cell after it must still have the
        // attribute start() painted.
        for (uint8_t a : attrRun(X, Y, int(shown.size()) + 1)) EXPECT_EQ(a, activeScheme.windowBackground());
        EXPECT_FALSE(textDisplay.cursorVisible) << "the cursor is hidden again";
    }
}

// The field "HELLO" of 10 cells at (10, 5); clicks end it inside columns 5..30 of rows 3..8.
TEST(EditLine, UnderThePointingRuleAClickElsewhereInItsAreaEndsIt) {
    struct Case {
        const char* what;
        std::string script;
        std::string edited;
        uint8_t key;
        // Cases that end with another key leave these out, which makes them 0; they are compared
        // only for KeyClick.
        int clickColumn, clickRow;  // lastClick's, when the key is KeyClick
    };
    // Column 12 is 12 - 10 = 2 characters into the text, so Z lands between HE and LLO. Columns 6
    // and 20 lie in the area but outside the field's cells 10 to 19, and the Z that follows still
    // replaces the whole text. The cell (30, 3) is a corner of the area and counts as inside,
    // while column 31 and row 9 are each one step beyond it.
    const std::vector<Case> cases = {
        {"on the text: the cursor goes there", "point 12 5\nclick left\ntype Z\nkey Enter", "HEZLLO", KeyEnter},
        {"just after the text", "point 15 5\nclick left\ntype Z\nkey Enter", "HELLOZ", KeyEnter},
        {"on its row beside the text: the text stays selected", "point 6 5\nclick left\npoint 20 5\nclick left\n"
         "type Z\nkey Enter", "Z", KeyEnter},
        {"on another row of the area", "point 12 7\nclick left", "HELLO", KeyClick, 12, 7},
        {"a double click on another row", "point 30 3\nclick left\nclick left", "HELLO", KeyClick, 30, 3},
        {"outside the area: nothing", "point 31 7\nclick left\npoint 12 9\nclick left\ntype Z\nkey Esc", "Z",
         KeyEsc},
    };
    // Left, top, right and bottom, all four inclusive.
    const CellArea area = {5, 3, 30, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.script);
        // Comes after start(), which resets the machine; the motion pass of the next test depends
        // on that reset to drop this setting.
        setMenuMouse(MenuMouse::Pointing);
        std::string text = "HELLO";
        uint8_t key = editLine(text, 10, X, Y, letters(), navigationKeys(), area);
        finish();
        EXPECT_EQ(text, c.edited);
        EXPECT_EQ(key, c.key);
        if (key == KeyClick) EXPECT_EQ(std::make_pair(lastClick().column, lastClick().row),
                                       std::make_pair(c.clickColumn, c.clickRow));
        for (uint8_t a : attrRun(X, Y, 11)) EXPECT_EQ(a, activeScheme.windowBackground()) << "unselected";
    }
}

TEST(EditLine, AClickIsEnterWithoutAnAreaOrUnderTheMotionRule) {
    // Each pass lacks one of the two conditions for KeyClick: the first has the pointing rule but
    // no area, the second an area but not the rule. Nothing but start() takes back the rule set in
    // the first pass.
    for (bool pointing : {true, false}) {
        start("point 12 7\nclick left");
        if (pointing) setMenuMouse(MenuMouse::Pointing);
        std::string text = "HELLO";
        // An empty CellArea stands for no area.
        uint8_t key = editLine(text, 10, X, Y, letters(), navigationKeys(), pointing ? CellArea{} : CellArea{5, 3, 30, 8});
        finish();
        EXPECT_EQ(key, KeyEnter) << (pointing ? "pointing, no area" : "motion, an area");
    }
}

TEST(EditLine, ShowsTheOldTextSelectedAndTheCursorAtItsPlace) {
    ScratchDirectory dir;
    // The first capture is taken before a key arrives and the second after two steps to the right,
    // so they show the selection and its removal.
    start("wait\nattrs before\nkey Right\nkey Right\nwait\nattrs after\nkey End\nkey Enter");
    std::string text = "ABC";
    EXPECT_EQ(editLine(text, 6, X, Y, letters(), navigationKeys()), KeyEnter);
    finish();
    std::vector<uint8_t> before = attrsRow("before", Y), after = attrsRow("after", Y);
    const uint8_t sel = activeScheme.reverse(), normal = activeScheme.windowBackground();
    // Index X - 1 is column X, so the range covers the six cells of the field: three selected for
    // ABC and three blanks that are not.
    EXPECT_EQ(std::vector<uint8_t>(before.begin() + X - 1, before.begin() + X + 5),
              std::vector<uint8_t>({sel, sel, sel, normal, normal, normal}));
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + X - 1, after.begin() + X + 5), std::vector<uint8_t>(6, normal));
    // Cursor positions 0, 1 and 2 from the start and the two Rights, then 3 from End, each added
    // to X. A poll that finds the cursor where it was adds nothing.
    EXPECT_EQ(observed.cursorColumns, std::vector<int>({X, X + 1, X + 2, X + 3}));
}

TEST(EditLine, AStoredTextLongerThanTheFieldStaysWithinItsCells) {
    // One script serves both calls: the first Enter ends the first edit, and the rest goes to the
    // second.
    start("key Enter\nkey End\ntype Q\nkey Backspace\nkey Enter");
    const uint8_t sentinel = 0x4E;
    // Six stored characters occupy columns X to X + 5, so the sentinel stands in the first cell
    // after them and would show any overrun.
    fillRun(X + 6, Y, 1, '|', sentinel);
    std::string text = "ABCDEF";
    editLine(text, 4, X, Y, letters(), navigationKeys());
    std::string passed = text;
    editLine(text, 4, X, Y, letters(), navigationKeys());
    finish();
    EXPECT_EQ(passed, "ABCDEF");
    // With six characters in a field of four, Q is refused with a bell, while Backspace works and
    // takes the F. The text is never cut to the field's length.
    EXPECT_EQ(text, "ABCDE");
    EXPECT_EQ(observed.bells, 1);
    EXPECT_EQ(cellChars(X, Y, 7), "ABCDE |");
    EXPECT_EQ(attrAt(X + 6, Y), sentinel);
}

TEST(TextField, AnEmptyTextBecomesADash) {
    // Ctrl-Y as the first key works from position 0 and so empties the text before Enter.
    start("key Ctrl-Y\nkey Enter");
    std::string text = "NOTE";
    uint8_t key = textField(text, 50, X, Y, CharSet().addRange(32, 127), navigationKeys());
    finish();
    EXPECT_EQ(text, "-");
    EXPECT_EQ(cellChars(X, Y, 2), "- ");
    EXPECT_EQ(key, KeyEnter);
}

TEST(TextField, ATextWithACharacterOutsideAllowedIsEditedAgain) {
    // The dash gets into the text although letters() lacks it; it is the check on leaving that
    // turns A-B down. Had the dash been refused while typing, the first Enter would have ended the
    // field, and the key returned would not be KeyDown.
    start("type A-B\nkey Enter\ntype AB\nkey Down");
    std::string text = "X";
    uint8_t key = textField(text, 10, X, Y, letters(), navigationKeys());
    finish();
    EXPECT_EQ(text, "AB");
    EXPECT_EQ(key, KeyDown);
}

TEST(TextField, ADashAloneAndAnUntouchedStoredTextPass) {
    start("type -\nkey Enter");
    std::string text = "X";
    textField(text, 10, X, Y, letters(), navigationKeys());
    EXPECT_EQ(text, "-");
    finish();

    start("key Esc");
    // The literal is in two pieces because B is a hexadecimal digit: written together, \x01B would
    // be one character, 0x1B.
    std::string stored = "A\x01" "B";
    uint8_t key = textField(stored, 10, X, Y, letters(), navigationKeys());
    finish();
    EXPECT_EQ(stored, "A\x01" "B");
    EXPECT_EQ(key, KeyEsc);
}

TEST(TextField, HoldsOneCharacterLessThanItsSize) {
    // Size 10 leaves room for 9 characters, so 12 typed letters give 9 stored and 3 bells.
    start("type " + std::string(12, 'W') + "\nkey Enter");
    std::string text = "-";
    textField(text, 10, X, Y, letters(), navigationKeys());
    finish();
    EXPECT_EQ(text, std::string(9, 'W'));
    EXPECT_EQ(observed.bells, 3);
}

TEST(CharField, EditsOneLetter) {
    struct Case {
        const char* what;
        uint8_t letter;
        std::string script;
        uint8_t result;
        int bells;
    };
    // What is left in the field is judged differently from what is typed. A stored Z passes
    // although only N and Y may be typed, but a digit, a lower-case letter or a byte outside the
    // capitals becomes a dash. A refused first key has already cleared the old letter, so X over Y
    // gives a dash as well as a bell.
    const std::vector<Case> cases = {
        {"passed with Enter", 'Y', "key Enter", 'Y', 0},
        {"typed, lower case", 'Y', "type n\nkey Enter", 'N', 0},
        {"deleted", 'Y', "key Del\nkey Enter", '-', 0},
        {"a refused first key still clears it", 'Y', "type X\nkey Enter", '-', 1},
        {"a second letter beeps", '-', "type Y\ntype N\nkey Enter", 'Y', 1},
        {"a stored capital outside allowed passed", 'Z', "key Enter", 'Z', 0},
        {"a stored digit passed becomes \"-\"", '5', "key Enter", '-', 0},
        {"a stored digit, Backspace, then a letter", '5', "key Backspace\ntype Y\nkey Enter", 'Y', 0},
        {"a stored lower-case letter passed", 'y', "key Down", '-', 0},
        {"a stored odd byte passed", 0xC8, "key Down", '-', 0},
        {"a stored control byte passed", 0x01, "key Up", '-', 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.script);
        uint8_t letter = c.letter;
        charField(letter, X, Y, CharSet().add('N').add('Y'), navigationKeys());
        finish();
        EXPECT_EQ(letter, c.result);
        // The cell must agree with the stored letter, also where a dash has taken its place.
        EXPECT_EQ(charAt(X, Y), c.result);
        EXPECT_EQ(observed.bells, c.bells);
    }
}

TEST(RealField, StoresTheValueOfItsText) {
    struct Case {
        const char* what;
        real80 value;
        std::string script;
        real80 result;
        std::string shown;
    };
    // Leaving the field stores what its text says, even if nothing was typed: 1234 is shown as
    // 1.2E+0003 and comes back as 1200. Values with no exact binary form go through decimal80(),
    // as a double literal would already be rounded to fewer bits and fail the exact comparison.
    const std::vector<Case> cases = {
        {"1e25 passed", decimal80("1e25"), "key Enter", decimal80("1e25"), " 1.0E+0025"},
        {"1234 passed keeps two digits", 1234.0, "key Down", 1200.0, " 1.2E+0003"},
        {"0.0234 passed", decimal80("0.0234"), "key Enter", decimal80("0.023"), " 2.3E-0002"},
        {"typed over", 7.0, "type -6.5E2\nkey Enter", -650.0, "-6.5E2    "},
        {"\"1E\" is edited again", 7.0, "type 1E\nkey Enter\ntype 5.\nkey Enter", 5.0, "5.        "},
        {"Esc ends only a number", 7.0, "type 1E+\nkey Esc\ntype .5\nkey Esc", 0.5, ".5        "},
        {"letters other than E beep", 7.0, "type 2X\nkey Enter", 2.0, "2         "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.script);
        real80 value = c.value;
        realField(value, X, Y, navigationKeys());
        finish();
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(cellChars(X, Y, 10), c.shown);
    }
}

TEST(TextToReal, FollowsTheNumberSyntax) {
    struct Case {
        std::string text;
        bool isNumber;
        real80 value;
    };
    // Leading blanks are accepted and trailing ones are not. A point without digits counts as 0,
    // but an exponent needs something before it and digits after it. The largest 80-bit value is
    // about 1.1897e4932, so 1.18E4932 is a number and 1.19E4932 is not; 1E-4950 is below the
    // normal range but still representable as a denormal.
    const std::vector<Case> cases = {
        {" 1.0E+0025", true, decimal80("1e25")}, {"5.", true, 5.0}, {".5", true, 0.5}, {"  -2.5e-3", true, -decimal80("2.5e-3")},
        {"+7", true, 7.0}, {".", true, 0.0}, {"1E-0", true, 1.0}, {"0.023", true, decimal80("0.023")},
        {"1E-4950", true, decimal80("1e-4950")}, {"1.18E4932", true, decimal80("1.18e4932")},
        {"1.19E4932", false, 0}, {"1E4998", false, 0}, {"1E4999", false, 0}, {"1E", false, 0}, {"1e+", false, 0},
        {"E5", false, 0}, {".E5", true, 0.0}, {"+", false, 0}, {"", false, 0}, {"   ", false, 0},
        {"1 ", false, 0}, {"1.2.3", false, 0}, {"--1", false, 0}, {"1E5.", false, 0}, {"5 1.0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // Starts at 99 so that the refused texts, which expect 0, show that the function writes
        // the value even when it returns false.
        real80 value = 99;
        EXPECT_EQ(textToReal(c.text, value), c.isNumber);
        EXPECT_EQ(value, c.value);
    }
}

TEST(LabelledText, LabelInLightThenTheValueOneBlankAfterKeepingAttributes) {
    resetMachine();
    fillRect(1, 3, 80, 3, '.', 0x1E);
    labelledText(17, 3, "Color rate:", " 2.0E-0002");
    // The label's 11 characters fill columns 17 to 27 and the value starts at 29. Column 28 is
    // skipped and not blanked, so its dot remains.
    EXPECT_EQ(cellChars(17, 3, 23), "Color rate:. 2.0E-0002.");
    EXPECT_EQ(attrAt(17, 3), activeScheme.light());
    EXPECT_EQ(attrAt(27, 3), activeScheme.light());
    EXPECT_EQ(attrAt(28, 3), 0x1E);
    EXPECT_EQ(attrAt(30, 3), 0x1E);
}

TEST(MessageBox, UnderThePointingRuleAClickClosesItAndNoKeyIsTaken) {
    // On the box or beside it.
    for (std::pair<int, int> cell : {std::pair{40, 14}, std::pair{2, 2}}) {
        SCOPED_TRACE(cell.first);
        start("wait\npoint " + std::to_string(cell.first) + " " + std::to_string(cell.second) +
              "\nclick left\nkey Esc");
        setMenuMouse(MenuMouse::Pointing);
        // Two bytes per cell, rows 1 to 24.
        const std::string before(reinterpret_cast<const char*>(textDisplay.cells), 24 * TextColumns * 2);
        messageBox(35, 13, "No systems to load", "press any key", 1000, true);
        const std::string after(reinterpret_cast<const char*>(textDisplay.cells), 24 * TextColumns * 2);
        std::pair<int, int> clicked{lastClick().column, lastClick().row};
        // Esc comes after the click in the script, so it is still there to be read only if the box
        // closed on the click alone.
        uint8_t next = readKey();
        finish();
        EXPECT_TRUE(before == after) << "the screen is restored";
        EXPECT_EQ(clicked, cell);
        EXPECT_EQ(next, KeyEsc) << "the box took the click and no key";
    }
}

TEST(MessageBox, TheSecondClickOfADoubleClickThatOpenedItDoesNotCloseIt) {
    ScratchDirectory dir;
    // The first click is the one readKeyOrClick() returns and the second falls on the same cell
    // with the box open. The third is made one column further on, so that lastClick() tells which
    // of them closed the box.
    start("point 40 14\nclick left\nwait\nclick left\nwait\nscreen open\npoint 41 14\nclick left\nkey Esc");
    setMenuMouse(MenuMouse::Pointing);
    ASSERT_EQ(readKeyOrClick(), KeyClick);
    messageBox(35, 13, "No systems to load", "press any key", 1000, true);
    uint8_t next = readKey();
    finish();
    // The capture follows the second click, so finding the text in it means the box was still up.
    EXPECT_NE(readFileBytes("open").find("No systems to load"), std::string::npos);
    EXPECT_EQ(lastClick().column, 41) << "the third click closed it";
    EXPECT_EQ(next, KeyEsc);
}

TEST(MessageBox, SpansTheCellsOfItsLongerLineBeepsAndRestoresTheScreen) {
    ScratchDirectory dir;
    // Enter closes the box and Esc is left for readKey(), which shows that one key was taken and
    // no more.
    start("wait\nscreen shown\nattrs shown.attrs\nshift 1\nwait\nscreen afterShift\nkey Enter\nkey Esc");
    // A patterned background in a distinct attribute makes each cell the box or its shadow changes
    // stand out, and blanks inside the box can be told from cells it left alone.
    fillScreen(0xB0, 0x30);
    // Rows 1 to 24: the key reader keeps the clock running on row 25.
    const size_t above25 = 24 * TextColumns * 2;
    const std::string before(reinterpret_cast<const char*>(textDisplay.cells), above25);
    messageBox(35, 13, "No systems to load", "press any key", 1000, true);
    const std::string after(reinterpret_cast<const char*>(textDisplay.cells), above25);
    uint8_t next = readKey();
    finish();
    EXPECT_TRUE(before == after) << "the screen is restored";
    EXPECT_EQ(observed.toneHz, std::vector<int>({1000}));
    EXPECT_EQ(next, KeyEsc) << "the box consumed exactly one key";

    std::ifstream in("shown");
    // One row more than the screen has, so that rows[y] is row y; index 0 stays empty.
    std::vector<std::string> rows(26);
    for (int y = 1; y <= 25; ++y) std::getline(in, rows[size_t(y)]);
    auto cols = [](const std::string& row) {  // one string per cell
        std::vector<std::string> c;
        for (size_t i = 0; i < row.size();) {
            // The length of a UTF-8 character from its first byte. Three bytes are the longest
            // handled, which is enough for the block and shade characters on this screen.
            size_t n = (uint8_t(row[i]) < 0x80) ? 1 : (uint8_t(row[i]) < 0xE0) ? 2 : 3;
            c.push_back(row.substr(i, n));
            i += n;
        }
        return c;
    };
    std::vector<std::string> r13 = cols(rows[13]), r14 = cols(rows[14]), r15 = cols(rows[15]), r16 = cols(rows[16]);
    // The longer line has 18 characters and gets a blank and a frame cell on either side: 22
    // columns, 35 to 56, which are indexes 34 to 55.
    EXPECT_EQ(r13[34], "█");
    EXPECT_EQ(r13[35], "▀");
    EXPECT_EQ(r13[55], "█");
    EXPECT_EQ(r13[56], "░") << "column 57 is beyond the frame";
    EXPECT_EQ(r16[34], "█");
    EXPECT_EQ(r16[35], "▄");
    EXPECT_EQ(r16[55], "█");
    std::string line1, line2;
    for (int x = 37; x < 37 + 18; ++x) line1 += r14[size_t(x - 1)];
    // The shorter line is centred under the longer: (18 - 13) / 2 = 2 whole cells of indent, so it
    // starts at column 37 + 2 = 39.
    for (int x = 39; x < 39 + 13; ++x) line2 += r15[size_t(x - 1)];
    EXPECT_EQ(line1, "No systems to load");
    EXPECT_EQ(line2, "press any key");
    EXPECT_EQ(r14[35], " ");
    EXPECT_EQ(r15[37], " ");
    // The shadow: column 57 of rows 14 to 17 and row 17 from column 36; nothing beyond.
    const uint8_t shadow = activeScheme.windowShadow();
    for (int y = 13; y <= 18; ++y) {
        std::vector<uint8_t> a = attrsRow("shown.attrs", y);
        // Columns 34 and 58, just outside the frame on the left and the shadow on the right, keep
        // the background in all six rows.
        EXPECT_EQ(a[33], 0x30) << "row " << y;
        EXPECT_EQ(a[57], 0x30) << "row " << y;
        // Column 57 is shaded from one row below the top of the frame to one row below its bottom;
        // rows 13 and 18 bound that stretch.
        EXPECT_EQ(a[56], y >= 14 && y <= 17 ? shadow : 0x30) << "row " << y;
    }
    std::vector<uint8_t> r17 = attrsRow("shown.attrs", 17);
    // Column 35 is under the frame's left edge, but the shadow is shifted one cell to the right
    // and starts at 36.
    EXPECT_EQ(r17[34], 0x30);
    for (int x = 36; x <= 57; ++x) EXPECT_EQ(r17[size_t(x - 1)], shadow) << "column " << x;
    std::ifstream shifted("afterShift");
    std::string row;
    for (int y = 1; y <= 24; ++y) {
        std::getline(shifted, row);
        EXPECT_TRUE(row == rows[size_t(y)]) << "a shift change alone leaves the box up, row " << y;
    }
}

}  // namespace
