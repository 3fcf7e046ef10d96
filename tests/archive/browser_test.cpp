// SPDX-License-Identifier: GPL-3.0-or-later
// "Load" and the "Systems saved" browser: moving through the list, marks, F1 in place, loading.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "archive/archivefile.h"
#include "archive/browser.h"
#include "model/model.h"
#include "model/records.h"
#include "pc/frontend.h"
#include "tests/harness.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/textscreen.h"

namespace {

// Drives the saved-systems browser and the load command with scripted keys and pointer events,
// then checks cursor state, painted cells, marks, archive bytes and the session. Most tests build
// an archive from designs whose content follows from their code, queue a script, run the browser
// and compare what it left behind with values worked out from that code. Codes count from 0, while
// record numbers and list rows count from 1, so code 17 is record 18. The archive has to be open
// and its record count set before browsing starts, and the caller closes it afterwards. Screen
// dumps are taken inside the script because the browser puts the old screen back when it ends.
std::string noteFor(int code) { return "system number " + std::to_string(code); }

// Two codes give images that differ in the body data as well as in the note: code 17 puts 1700
// into body 0 and "system number 17" into the note. A test can therefore compare whole images and
// tell which record it got.
SystemDesign designFor(int code) {
    SystemDesign d;
    d.bodies[0] = {10000.0, 100.0, 100.0 * code, 200.0, 0, 0};
    d.bodies[1] = {40.0, 10.0, 300.0, 400.0, 1.5, -2.5};
    d.lastBody = 1;
    d.planetCount = 1;
    d.params.dt = 1.0;
    d.params.view = {10, 20, 30, 40};
    d.params.videoMode = 10;
    d.params.drawFunction = TrickyEasy;
    d.params.lockSuns = 'Y';
    d.params.note.assign(noteFor(code));
    return d;
}

// An archive of n records, code k noted "system number k".
std::string writeArchive(int n) {
    std::string file;
    // Images are joined in code order with nothing before or between them, so code k starts at
    // byte k * SystemDesignBytes. With n = 0 the file is still written, which makes an empty
    // archive, a different case from no archive.
    for (int k = 0; k < n; ++k) file += systemImage(designFor(k));
    writeFileBytes(ArchiveFileName, file);
    // The bytes go back to the caller so that a test can later prove which parts of the file
    // stayed as they were.
    return file;
}

// Runs body with the script queued; a script that runs out, or a fatal error, fails the test.
void withScript(const std::string& script, const std::function<void()>& body) {
    useScript(script);
    // With this hook a program exit inside body arrives here as an exception, so it becomes a
    // failure of the running test and does not end the whole test process.
    setExitHook(throwOnExit);
    try {
        body();
    } catch (const ProgramEnded& end) {
        // ADD_FAILURE records the failure and goes on, so the frontend below is still taken away
        // and the caller continues with whatever body had done so far.
        ADD_FAILURE() << "the program ended with status " << end.status;
    }
    useFrontend(nullptr);
}

// The box-drawing characters take several bytes in UTF-8, so the std::string constructor that
// repeats a single char cannot build a frame line from them.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Rows 1..24: everything but the status line, whose clock readKey keeps running.
std::vector<std::string> rowsAboveTheClock() {
    std::vector<std::string> rows;
    for (int y = 1; y <= 24; ++y) rows.push_back(screenRow(y));
    return rows;
}

// Holds what remains to be checked after the browser has closed: its final list position and
// marks, the key that ended it and the dumped screen. The archive inside is closed by then and
// must be opened again before any further use.
struct Browse {
    ArchiveBrowser browser;
    uint8_t key = 0;
    std::vector<std::string> screen;  // the screen just before the closing key
};

// Opens the archive and browses it with keys, then the closing key.
void browse(Browse& run, const std::string& keys, const std::string& closing = "Esc",
            ParameterEditor editor = nullptr) {
    // ASSERT_TRUE returns from the function it stands in and so needs a void one, which is why the
    // result goes into run and is not returned. If opening fails, run.screen stays empty, so
    // callers check its size before indexing where they can.
    ASSERT_TRUE(openArchive(run.browser.archive));
    run.browser.recordCount = countRecords(run.browser.archive);
    run.browser.editParameters = editor;
    // The dump is queued ahead of the closing key, since after that key the list is no longer on
    // the screen. The closing key also keeps the script from running out while the browser still
    // waits for input.
    withScript(keys + "wait\nscreen browse.txt\nkey " + closing + "\n", [&] { run.key = browseArchive(run.browser); });
    closeArchive(run.browser.archive);
    run.screen = screenLines("browse.txt");
}

// The code column of list row i, as text ("" for a blank row).
std::string codeOnRow(const Browse& run, int i) {
    // List row 1 is screen row 5, which is index 4 in the dump. Columns 5 to 11 hold the
    // right-aligned code; the mark's star is in column 4 and stays out of the text, so a marked
    // row gives the same result.
    std::string s = lineCells(run.screen[size_t(i + 4 - 1)], 5, 11);
    size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? "" : s.substr(start);
}

// topRecord is the number, from 1, of the record in the first list row. The record under the
// cursor is topRecord + cursorRow - 1, so top 7 with row 15 means record 21, whose code is 20.
struct MoveCase {
    int records;
    const char* keys;
    int topRecord, cursorRow;
    const char* positionLine;
};

// Page keys move ten records and arrow keys one, stopping at the first and the last record. The
// list scrolls just far enough to keep the cursor in view: in 40 records a second PgDn goes from
// 11 to 21, which puts record 7 at the top and the cursor on row 15.
TEST(ArchiveBrowser, KeysMoveTheCursorAndTheList) {
    const MoveCase cases[] = {
        {40, "key PgDn\n", 1, 11, " Systems saved (11-40) "},
        {40, "key PgDn\nkey PgDn\n", 7, 15, " Systems saved (21-40) "},
        // Record 35 on list row 15 with record 21 at the top: the last five come into view.
        {40, "key PgDn\nkey PgDn\nkey PgDn\nkey Down\nkey Down\nkey Down\nkey Down\nkey PgDn\n", 26, 15,
         " Systems saved (40-40) "},
        {40, "key End\n", 26, 15, " Systems saved (40-40) "},
        {40, "key End\nkey Down\nkey PgDn\n", 26, 15, " Systems saved (40-40) "},
        {40, "key End\nkey PgUp\n", 26, 5, " Systems saved (30-40) "},
        {40, "key End\nkey PgUp\nkey PgUp\n", 20, 1, " Systems saved (20-40) "},
        {40, "key End\nkey PgUp\nkey PgUp\nkey PgUp\n", 10, 1, " Systems saved (10-40) "},
        {40, "key End\nkey PgUp\nkey PgUp\nkey PgUp\nkey PgUp\n", 1, 1, " Systems saved ( 1-40) "},
        {40, "key Home\nkey Up\nkey PgUp\n", 1, 1, " Systems saved ( 1-40) "},
        {40, "key End\nkey Up\nkey Home\n", 1, 1, " Systems saved ( 1-40) "},
        // The cursor's row ends the list: Down and Up scroll it by one.
        {40, "key PgDn\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n", 2, 15, " Systems saved (16-40) "},
        {40, "key End\nkey PgUp\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\n", 25, 1, " Systems saved (25-40) "},
        {1, "key Up\nkey Down\nkey PgUp\nkey PgDn\nkey End\n", 1, 1, " Systems saved (1-1) "},
        {15, "key End\nkey Down\nkey PgDn\n", 1, 15, " Systems saved (15-15) "},
        {15, "key PgDn\nkey PgDn\n", 1, 15, " Systems saved (15-15) "},
        {15, "key PgDn\nkey PgUp\n", 1, 1, " Systems saved ( 1-15) "},
        {7, "key PgDn\nkey End\nkey PgUp\n", 1, 1, " Systems saved (1-7) "},
        {123, "key Down\nkey Down\nkey Down\nkey Down\n", 1, 5, " Systems saved (  5-123) "},
        {123, "key End\n", 109, 15, " Systems saved (123-123) "},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, keys: " + c.keys);
        ScratchDirectory dir;
        resetMachine();
        writeArchive(c.records);
        Browse run;
        browse(run, c.keys);
        EXPECT_EQ(run.key, 27);
        EXPECT_EQ(run.browser.topRecord, c.topRecord);
        EXPECT_EQ(run.browser.cursorRow, c.cursorRow);
        // The checks below index the dump directly, so a missing or short dump has to stop the
        // test here.
        ASSERT_EQ(run.screen.size(), 25u);
        int length = int(std::string(c.positionLine).size());
        // The title is centred over the window's columns 1 to 79. The number before the dash is
        // padded to the width of the count, so the title's length and start column stay the same
        // while the cursor moves.
        int start = centredColumn(1, 79, length);
        EXPECT_EQ(lineCells(run.screen[2], start, start + length - 1), c.positionLine);
        // Every list row shows the record it should, scrolled or repainted.
        for (int i = 1; i <= ListRows; ++i) {
            int number = c.topRecord + i - 1;
            // Rows past the last record have to be blank. With 7 records, rows 1 to 7 show codes 0
            // to 6 and rows 8 to 15 show nothing.
            EXPECT_EQ(codeOnRow(run, i), number <= c.records ? std::to_string(number - 1) : "") << "list row " << i;
            if (number <= c.records) {
                std::string note = noteFor(number - 1);
                // The note field is 64 cells wide, columns 14 to 77. Comparing it with its padding
                // also catches remains of a longer note left behind by scrolling.
                EXPECT_EQ(lineCells(run.screen[size_t(i + 3)], 14, 77), note + std::string(64 - note.size(), ' '));
            }
        }
    }
}

// Near the largest count a 32-bit record count can hold (sparse archives of empty records):
// every move ends where it would in a short archive, and no sum leaves the 32-bit range.
TEST(ArchiveBrowser, MovesNearTheLargestCount) {
    constexpr int32_t N = INT32_MAX;
    struct HugeCase {
        int32_t records;
        const char* keys;
        int32_t topRecord;
        int cursorRow;
    };
    // The sixth case stops short of the end: from record N - 3 three PgUp reach N - 33, Down gives
    // N - 32 and two PgDn give N - 12. On row 15 that leaves N - 26 at the top. In the third case
    // PgDn starts from N - 9, where adding ten would already pass the 32-bit limit.
    const HugeCase cases[] = {
        {N, "key End\n", N - 14, 15},
        {N, "key End\nkey Up\nkey PgDn\n", N - 14, 15},
        {N, "key End\nkey PgUp\nkey Down\nkey PgDn\n", N - 14, 15},
        {N, "key End\nkey PgUp\nkey PgUp\nkey PgDn\nkey PgDn\n", N - 14, 15},
        {N, "key End\nkey Down\nkey PgDn\nkey Up\n", N - 14, 14},
        {N - 3, "key End\nkey PgUp\nkey PgUp\nkey PgUp\nkey Down\nkey PgDn\nkey PgDn\n", N - 26, 15},
        {N, "key PgDn\nkey PgDn\nkey Home\n", 1, 1},
    };
    for (const HugeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, keys: " + c.keys);
        ScratchDirectory dir;
        resetMachine();
        writeFileBytes(ArchiveFileName, "");
        // Growing the file with truncate leaves a hole that reads as zeros, so the huge length
        // needs hardly any disk space. The cast to off_t comes before the multiplication because
        // the product does not fit in 32 bits.
        ASSERT_EQ(truncate(ArchiveFileName, off_t(c.records) * SystemDesignBytes), 0);
        Browse run;
        browse(run, c.keys);
        EXPECT_EQ(run.browser.topRecord, c.topRecord);
        EXPECT_EQ(run.browser.cursorRow, c.cursorRow);
        // The 1 is subtracted before the row is added. At the end of the list N - 14 + 15 would be
        // one more than an int holds, while N - 15 + 15 is exactly N.
        std::string n = std::to_string(c.records), at = std::to_string(c.topRecord - 1 + c.cursorRow);
        std::string line = " Systems saved (" + std::string(n.size() - at.size(), ' ') + at + "-" + n + ") ";
        int start = centredColumn(1, 79, int(line.size()));
        EXPECT_EQ(lineCells(run.screen[2], start, start + int(line.size()) - 1), line);
    }
}

// Enter on the last of INT32_MAX records loads that one (code 2147483646).
TEST(LoadSystem, TheLastOfTheLargestCount) {
    ScratchDirectory dir;
    resetMachine();
    // Only the last record gets real content; the ones before it read as zeros. Loading a
    // neighbour by mistake would therefore give a different image.
    std::string last = systemImage(designFor(7));
    writeFileBytes(ArchiveFileName, "");
    ASSERT_EQ(truncate(ArchiveFileName, off_t(INT32_MAX) * SystemDesignBytes), 0);
    {
        // Mode "r+b" writes into the existing file; "wb" would first cut it to nothing and lose
        // the length set above. The offset is far beyond 32 bits, hence fseeko with off_t.
        std::FILE* f = std::fopen(ArchiveFileName, "r+b");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fseeko(f, off_t(INT32_MAX - 1) * SystemDesignBytes, SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(last.data(), 1, last.size(), f), last.size());
        std::fclose(f);
    }
    EXPECT_EQ(runWholeProgram("wait\nkey L\nwait\nkey End\nkey Enter\nwait\nkey E\n"), 0);
    // The check goes through the whole program: the loaded design becomes the current one and is
    // written into the settings file at exit, where its bytes must equal the record's.
    EXPECT_EQ(readFileBytes(SettingsFileName).substr(SettingsDesignOffset, SystemDesignBytes), last);
}

// The archive is opened here and not through browse(), because the script needs dumps before and
// after the Down key. The two attribute dumps show the highlight leaving row 5 for row 6.
TEST(ArchiveBrowser, WindowLayoutAndBarAndTheScreenIsRestored) {
    ScratchDirectory dir;
    resetMachine();
    writeArchive(3);
    // A patterned background with its own attribute makes it visible which cells the window
    // covers, where only the shadow's attribute changes, and whether each cell comes back
    // afterwards.
    fillScreen(0xB0, 0x30);
    std::vector<std::string> before = rowsAboveTheClock();
    std::vector<uint8_t> attrsBefore;
    for (int y = 1; y <= 24; ++y)
        for (int x = 1; x <= 80; ++x) attrsBefore.push_back(attrAt(x, y));
    Browse run;
    ArchiveBrowser& b = run.browser;
    ASSERT_TRUE(openArchive(b.archive));
    b.recordCount = countRecords(b.archive);
    withScript("wait\nscreen first.txt\nattrs first.attrs\nkey Down\nwait\nattrs down.attrs\nkey Esc\n",
               [&] { run.key = browseArchive(b); });
    closeArchive(b.archive);
    std::vector<std::string> first = screenLines("first.txt");
    ASSERT_EQ(first.size(), 25u);
    EXPECT_EQ(lineCells(first[2], 1, 80), "╓" + repeat("─", 28) + " Systems saved (1-3) " + repeat("─", 28) + "╖░");
    EXPECT_EQ(lineCells(first[3], 1, 80), "║ Code     Note" + std::string(63, ' ') + "║░");
    EXPECT_EQ(lineCells(first[4], 1, 80), "║         0  " + noteFor(0) + std::string(65 - noteFor(0).size(), ' ') + "║░");
    EXPECT_EQ(lineCells(first[7], 1, 80), "║" + std::string(77, ' ') + "║░");
    EXPECT_EQ(lineCells(first[19], 1, 80), "║ CR Load  F1 Expand  F2 (De)Select" + std::string(34, ' ') + "Esc Exit ║░");
    EXPECT_EQ(lineCells(first[20], 1, 80), "╙" + repeat("─", 77) + "╜░");
    EXPECT_EQ(lineCells(first[21], 1, 80), "░" + repeat("░", 79));  // the shadow changes attributes only
    std::vector<std::string> firstAttrs = screenLines("first.attrs"), downAttrs = screenLines("down.attrs");
    ASSERT_EQ(firstAttrs.size(), 25u);
    ASSERT_EQ(downAttrs.size(), 25u);
    // The attribute dump has two hex digits for each cell, so column x starts at offset (x - 1) *
    // 2. Column 80 is characters 158 and 159 of its line.
    auto attr = [](const std::vector<std::string>& a, int x, int y) { return std::stoi(a[size_t(y - 1)].substr(size_t(x - 1) * 2, 2), nullptr, 16); };
    const ColorScheme& s = activeScheme;
    for (int x = 2; x <= 78; ++x) {
        SCOPED_TRACE("column " + std::to_string(x));
        EXPECT_EQ(attr(firstAttrs, x, 4), s.extra());
        EXPECT_EQ(attr(firstAttrs, x, 20), s.extra());
        EXPECT_EQ(attr(firstAttrs, x, 5), s.reverse());
        EXPECT_EQ(attr(firstAttrs, x, 6), s.windowBackground());
        EXPECT_EQ(attr(downAttrs, x, 5), s.windowBackground());
        EXPECT_EQ(attr(downAttrs, x, 6), s.reverse());
        // The shadow lies one row below the window and is shifted to the right: row 22 from column
        // 3, and column 80 from row 4 down to row 22.
        EXPECT_EQ(attr(firstAttrs, x + 1, 22), s.windowShadow());
    }
    for (int y = 4; y <= 22; ++y) EXPECT_EQ(attr(firstAttrs, 80, y), s.windowShadow()) << "row " << y;
    EXPECT_EQ(attr(firstAttrs, 1, 10), s.activeWindow());
    EXPECT_EQ(attr(firstAttrs, 79, 10), s.activeWindow());
    // Everything but the running clock on row 25 is as it was.
    EXPECT_EQ(rowsAboveTheClock(), before);
    std::vector<uint8_t> attrsAfter;
    for (int y = 1; y <= 24; ++y)
        for (int x = 1; x <= 80; ++x) attrsAfter.push_back(attrAt(x, y));
    EXPECT_EQ(attrsAfter, attrsBefore);
    EXPECT_EQ(run.key, 27);
}

// Marks are kept as codes in ascending order without gaps. Taking out 3 moves the later ones down
// a place, which frees the tenth place for 19.
TEST(ArchiveBrowser, MarksAreKeptInOrderAndCappedAtTen) {
    ScratchDirectory dir;
    resetMachine();
    writeArchive(20);
    Browse run;
    std::string keys;
    for (int k = 0; k < 11; ++k) keys += "key F2\nkey Down\n";  // marks 0..9; 10 is refused
    keys += "key Home\nkey Down\nkey Down\nkey Down\nkey F2\n";  // unmarks 3
    keys += "key End\nkey F2\n";                                 // marks 19 in the freed place
    browse(run, keys);
    const ArchiveBrowser& b = run.browser;
    ASSERT_EQ(b.markCount, 10);
    const int32_t want[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 19};
    for (int p = 0; p < 10; ++p) EXPECT_EQ(b.marks[p], want[p]) << "place " << p;
    // The screen shows the last page: codes 5..19, stars on 5..9 and 19.
    for (int i = 1; i <= ListRows; ++i) {
        // The last page of 20 records starts at record 6, which is code 5, so list row i shows
        // code 4 + i.
        int code = 4 + i;
        bool marked = code <= 9 || code == 19;
        EXPECT_EQ(lineCells(run.screen[size_t(i + 3)], 4, 4), marked ? "*" : " ") << "code " << code;
    }
}

// A small editor in place of the "Draw parameters" dialog.
bool renameAndKeep(SystemDesign& d) {
    d.params.note.assign("renamed in place");
    d.params.dt = 2.5;
    return true;
}

// It changes the design and still returns false, so the test shows that the return value decides
// about writing and not whether the design was altered.
bool renameAndCancel(SystemDesign& d) {
    d.params.note.assign("not kept");
    return false;
}

TEST(ArchiveBrowser, F1RewritesTheRecordUnderTheCursorOnlyWhenKept) {
    ScratchDirectory dir;
    resetMachine();
    std::string old = writeArchive(4);
    {
        Browse run;
        browse(run, "key F1\n", "Esc", renameAndCancel);
        EXPECT_EQ(readFileBytes(ArchiveFileName), old);
    }
    {
        Browse run;
        browse(run, "key F1\n", "Esc", nullptr);  // no editor: F1 does nothing
        EXPECT_EQ(readFileBytes(ArchiveFileName), old);
    }
    Browse run;
    browse(run, "key Down\nkey Down\nkey F1\n", "Esc", renameAndKeep);
    // Code 2 is on list row 3, screen row 7. The new note has to appear at once, and the spaces
    // after it show that nothing of the old one remains.
    EXPECT_EQ(lineCells(run.screen[6], 5, 40), "      2  renamed in place" + std::string(11, ' '));
    // The same editor applied to a fresh copy gives the expected record, so the comparison covers
    // the changed time step as well as the note.
    SystemDesign edited = designFor(2);
    renameAndKeep(edited);
    std::string file = readFileBytes(ArchiveFileName);
    ASSERT_EQ(file.size(), old.size());
    EXPECT_EQ(file.substr(0, 2 * SystemDesignBytes), old.substr(0, 2 * SystemDesignBytes));
    EXPECT_EQ(file.substr(2 * SystemDesignBytes, SystemDesignBytes), systemImage(edited));
    EXPECT_EQ(file.substr(3 * SystemDesignBytes), old.substr(3 * SystemDesignBytes));
    EXPECT_EQ(run.browser.recordCount, 4);
}

// A record from elsewhere: a note length of 255 and bytes everywhere.
TEST(ArchiveBrowser, ForeignRecordIsPaintedWithinTheNoteField) {
    ScratchDirectory dir;
    resetMachine();
    std::string rec = systemImage(designFor(0));
    // Byte 6155 is the note's length and the 50 bytes after it are its text, up to the end of the
    // record. The fill overwrites the length too, so 255 has to be stored after the loop.
    for (size_t i = 6155; i < rec.size(); ++i) rec[i] = 'Q';
    rec[6155] = char(255);
    rec[6153] = char(200);  // draw function outside its table
    rec[6061] = char(250);  // planet count above 100
    writeFileBytes(ArchiveFileName, rec);
    Browse run;
    browse(run, "");
    // A length of 255 is cut to the 50 characters the record has room for; the rest of the field
    // is blank and the frame in column 79 stays whole.
    EXPECT_EQ(lineCells(run.screen[4], 1, 79), "║         0  " + std::string(50, 'Q') + std::string(15, ' ') + "║");
}

struct LoadCase {
    uint8_t lastBody;
    bool redrawAllowed;
};

TEST(LoadSystem, EnterLoadsTheRecordUnderTheCursorAndSetsTheFlags) {
    // The rows sit on both sides of the limits: lastBody from 1 to 100 permits a redraw, while 0,
    // 101 and 255 do not, although such a record is still loaded.
    const LoadCase cases[] = {{0, false}, {1, true}, {3, true}, {100, true}, {101, false}, {255, false}};
    for (const LoadCase& c : cases) {
        SCOPED_TRACE("lastBody " + std::to_string(c.lastBody));
        ScratchDirectory dir;
        resetMachine();
        writeArchive(30);
        SystemDesign chosen = designFor(17);
        chosen.lastBody = c.lastBody;
        SystemArchive archive;
        ASSERT_TRUE(openArchive(archive));
        writeRecord(archive, 17, chosen);
        closeArchive(archive);
        Session session;
        Settings& settings = session.settings;
        bool& systemExists = session.systemExists;
        bool& zoomed = session.zoomed;
        // Both flags start opposite to the values expected after the load, so a load that left
        // them alone would fail.
        systemExists = !c.redrawAllowed;
        zoomed = true;
        // Code 17, marked or not, under the cursor after PgDn, Down ×4, F2, Down ×3.
        bool loaded = false;
        withScript("key PgDn\nkey Down\nkey Down\nkey Down\nkey Down\nkey F2\nkey Down\nkey Down\nkey Down\nkey Enter\n",
                   [&] { loaded = loadSystem(session, nullptr); });
        // The image is compared whole, so a lastBody out of range must arrive unchanged and not be
        // corrected on the way.
        EXPECT_EQ(systemImage(settings.design), systemImage(chosen));
        EXPECT_EQ(systemExists, c.redrawAllowed);
        EXPECT_FALSE(zoomed);
        EXPECT_TRUE(loaded);
    }
}

// Under the pointing rule: the list's rows 5..19 across columns 2..78; a click selects, a double
// click loads, the wheel moves, the pointer over a row without a record moves nothing.
TEST(LoadSystem, ThePointerSelectsAndADoubleClickLoads) {
    struct Case {
        int records;
        const char* script;
        int loadedCode;  // -1: nothing loaded
    };
    // On the first page a click on screen row y selects code y - 5, so row 9 gives code 4. The
    // fifth case clicks just outside each edge of the list. In the seventh, the clicks on row 12
    // fall below the three records, so Enter loads code 1, where the pointer had been before.
    const Case cases[] = {
        {30, "point 40 9\nclick left\nclick left\n", 4},
        {30, "point 40 9\nclick left\nkey Enter\n", 4},
        {30, "point 2 19\nclick left\npoint 60 6\nclick left\nclick left\n", 1},
        {30, "point 78 7\nclick left\nkey Esc\n", -1},
        {30, "point 1 7\nclick left\npoint 79 8\nclick left\npoint 40 4\nclick left\npoint 40 20\nclick left\nkey Esc\n", -1},
        {30, "point 40 8\nclick left\npoint 40 9\nclick left\nkey Esc\n", -1},  // two rows: no double click
        {3, "point 40 6\nwait\npoint 40 12\nclick left\nclick left\nkey Enter\n", 1},    // below the last record
        {30, "wheel 3\nkey Enter\n", 3},
        {30, "wheel 2\nwheel -1\nkey Enter\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScratchDirectory dir;
        resetMachine();
        setMenuMouse(MenuMouse::Pointing);
        writeArchive(c.records);
        Session session;
        // Code 99 is in none of these archives, so its note still being there proves that nothing
        // was loaded.
        session.settings.design = designFor(99);
        bool loaded = false;
        withScript(c.script, [&] { loaded = loadSystem(session, nullptr); });
        EXPECT_EQ(loaded, c.loadedCode >= 0);
        EXPECT_EQ(session.settings.design.params.note.text(), noteFor(c.loadedCode >= 0 ? c.loadedCode : 99));
    }
}

TEST(LoadSystem, EscNoArchiveAndEmptyArchiveChangeNothing) {
    struct Case {
        const char* name;
        int records;  // -1: no archive at all
        const char* script;
    };
    // One key must be enough to come back from an empty archive: if loading asked for a second,
    // the script would run out and withScript would report a failure.
    const Case cases[] = {
        {"Esc", 5, "key Down\nkey Esc\n"},
        {"no archive", -1, "wait\nscreen box.txt\nkey x\n"},
        {"empty archive", 0, "key Enter\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory dir;
        resetMachine();
        if (c.records >= 0) writeArchive(c.records);
        Session session;
        Settings& settings = session.settings;
        bool& systemExists = session.systemExists;
        bool& zoomed = session.zoomed;
        settings.design = designFor(99);
        systemExists = true;
        // A successful load clears zoomed, so starting from true reveals a load that should not
        // have happened.
        zoomed = true;
        std::vector<std::string> screenBefore = rowsAboveTheClock();
        withScript(c.script, [&] { loadSystem(session, nullptr); });
        EXPECT_EQ(systemImage(settings.design), systemImage(designFor(99)));
        EXPECT_TRUE(systemExists);
        EXPECT_TRUE(zoomed);
        EXPECT_EQ(rowsAboveTheClock(), screenBefore);
        // Trying to load must not create an archive where there was none.
        EXPECT_EQ(fileExists(ArchiveFileName), c.records >= 0);
        if (c.records < 0) {
            std::vector<std::string> box = screenLines("box.txt");
            ASSERT_EQ(box.size(), 25u);
            EXPECT_EQ(lineCells(box[13], 35, 56), "█ No systems to load █");
            EXPECT_EQ(lineCells(box[14], 35, 56), "█   press any key    █");
        }
    }
}

// Counts the entries Linux lists for this process's open files. The number includes "." and ".."
// and the descriptor of the listing itself, so it is useful only for comparing two calls.
int openDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d)) ++n;
    closedir(d);
    return n;
}

TEST(LoadSystem, EveryPathClosesTheArchive) {
    ScratchDirectory dir;
    resetMachine();
    writeArchive(3);
    int before = openDescriptors();
    Session session;
    for (const char* key : {"Esc", "Enter"}) {
        withScript(std::string("key Down\nkey ") + key + "\n", [&] { loadSystem(session, nullptr); });
        // A save follows each way out of the browser, so saving is checked for leaked descriptors
        // too. The two passes add two records to the three written at first, hence the five
        // counted at the end.
        saveSystem(session.settings.design);
    }
    // The count is taken before the archive is opened again below, since that would add a
    // descriptor of its own.
    EXPECT_EQ(openDescriptors(), before);
    SystemArchive archive;
    ASSERT_TRUE(openArchive(archive));
    EXPECT_EQ(countRecords(archive), 5);
    closeArchive(archive);
}

}  // namespace
