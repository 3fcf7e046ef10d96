// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/browser.h"

#include <string>

#include "tui/dialog.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/messagebox.h"
#include "tui/textscreen.h"

namespace {

// The window: frame from (1, 3) to (79, 21); the list in columns 3..77 of rows 5..19.
constexpr int WindowLeft = 1, WindowTop = 3, WindowRight = 79, WindowBottom = 21;
constexpr int ListLeft = 3, ListRight = 77, ListTop = 5, ListBottom = ListTop + ListRows - 1;
constexpr int BarLeft = 2, BarWidth = 77;
constexpr int HeaderRow = 4, KeyLineRow = 20;

const std::string ColumnHeader = " Code     Note" + std::string(63, ' ');
const std::string KeyLine = " CR Load  F1 Expand  F2 (De)Select" + std::string(34, ' ') + "Esc Exit ";

// Subtracting first keeps every partial sum within the count, up to INT32_MAX records.
int32_t currentRecord(const ArchiveBrowser& b) { return b.topRecord - 1 + b.cursorRow; }

int screenRowOf(int listRow) { return listRow + ListTop - 1; }

// Reads record number (counted from 1) into the browser's one buffer and paints it on listRow.
void paintRecord(ArchiveBrowser& b, int listRow, int32_t number) {
    readRecord(b.archive, number - 1, b.record);
    paintRow(b, listRow, b.record, number - 1);
}

void setCursorBar(const ArchiveBrowser& b, uint8_t attr) {
    setAttrRun(BarLeft, screenRowOf(b.cursorRow), BarWidth, attr);
}

// " Systems saved (C-N) " with C right-aligned in as many columns as N has digits.
void writePositionLine(const ArchiveBrowser& b) {
    std::string n = intToText(b.recordCount, 0);
    std::string text = " Systems saved (" + intToText(currentRecord(b), int(n.size())) + "-" + n + ") ";
    writeCentred(WindowLeft, WindowRight, WindowTop, text, activeScheme.activeWindow());
}

void moveUp(ArchiveBrowser& b) {
    if (currentRecord(b) <= 1) return;
    if (b.cursorRow > 1) --b.cursorRow;
    else scrollList(b, -1);
}

void moveDown(ArchiveBrowser& b) {
    if (currentRecord(b) >= b.recordCount) return;
    if (b.cursorRow < ListRows) ++b.cursorRow;
    else scrollList(b, 1);
}

// Ten records back, or to record 1 when fewer lie above.
void pageUp(ArchiveBrowser& b) {
    int32_t c = currentRecord(b);
    if (c <= 1) return;
    if (b.cursorRow > PageStep) {
        b.cursorRow -= PageStep;
        return;
    }
    if (c > PageStep) scrollList(b, b.cursorRow - (PageStep + 1));
    else scrollList(b, 1 - b.topRecord);
    b.cursorRow = 1;
}

// Ten records on, or to the last record when fewer lie below.
void pageDown(ArchiveBrowser& b) {
    int32_t c = currentRecord(b), n = b.recordCount;
    if (c >= n) return;
    int32_t lastRowInView = n - b.topRecord + 1;  // list row of record N, if it were on this page
    // n - c rather than c + PageStep: near the largest count the sum would not fit.
    if (b.cursorRow <= 5) {
        b.cursorRow = n - c < PageStep ? uint8_t(lastRowInView) : uint8_t(b.cursorRow + PageStep);
        return;
    }
    if (n - c <= PageStep && lastRowInView <= ListRows) {
        b.cursorRow = uint8_t(lastRowInView);
        return;
    }
    scrollList(b, n - c >= PageStep ? b.cursorRow - 5 : int(n - c - ListRows + b.cursorRow));
    b.cursorRow = ListRows;
}

// F1: the record under the cursor goes through the editor and, unless cancelled, back over itself.
void expandRecord(ArchiveBrowser& b) {
    if (!b.editParameters) return;
    int32_t code = currentRecord(b) - 1;
    readRecord(b.archive, code, b.record);
    if (!b.editParameters(b.record)) return;
    writeRecord(b.archive, code, b.record);
    paintRow(b, b.cursorRow, b.record, code);
}

void actOnKey(ArchiveBrowser& b, uint8_t key) {
    switch (key) {
        case KeyUp: moveUp(b); break;
        case KeyDown: moveDown(b); break;
        case KeyPgUp: pageUp(b); break;
        case KeyPgDn: pageDown(b); break;
        case KeyHome: showFirstPage(b); break;
        case KeyEnd: showLastPage(b); break;
        case KeyF1: expandRecord(b); break;
        case KeyF2:
            toggleMark(b, currentRecord(b) - 1);
            paintRecord(b, b.cursorRow, currentRecord(b));
            break;
        default: break;
    }
}

// The pointer over a record's row moves the cursor there; a double click on it loads it.
uint8_t actOnPointer(ArchiveBrowser& b, const InputEvent& e) {
    int rows = b.recordCount - b.topRecord + 1;  // rows in use on this page
    int row = itemUnderPointer(e, BarLeft, BarLeft + BarWidth - 1, ListTop, rows < ListRows ? rows : ListRows);
    if (row == 0) return 0;
    b.cursorRow = uint8_t(row);
    return e.kind == InputEvent::DoubleClick ? uint8_t(KeyEnter) : 0;
}

}  // namespace

bool isMarked(const ArchiveBrowser& b, int32_t code) {
    for (int p = 0; p < b.markCount; ++p)
        if (b.marks[p] == code) return true;
    return false;
}

void toggleMark(ArchiveBrowser& b, int32_t code) {
    for (int p = 0; p < b.markCount; ++p) {
        if (b.marks[p] != code) continue;
        for (int q = p + 1; q < b.markCount; ++q) b.marks[q - 1] = b.marks[q];
        --b.markCount;
        return;
    }
    if (b.markCount < MaxMarks) b.marks[b.markCount++] = code;
}

void paintRow(const ArchiveBrowser& b, int listRow, const SystemDesign& design, int32_t code) {
    int y = screenRowOf(listRow);
    fillRun(ListLeft, y, ListRight - ListLeft + 1, ' ', activeScheme.windowBackground());
    if (isMarked(b, code)) writeChars(4, y, "*");
    writeChars(5, y, intToText(code, 7));
    // text() stops at the note's 50 characters whatever its length byte says.
    writeChars(14, y, design.params.note.text());
}

void showFirstPage(ArchiveBrowser& b) {
    b.topRecord = 1;
    b.cursorRow = 1;
    for (int i = 1; i <= ListRows && i <= b.recordCount; ++i) paintRecord(b, i, i);
}

void showLastPage(ArchiveBrowser& b) {
    fillRect(ListLeft, ListTop, ListRight, ListBottom, ' ', activeScheme.windowBackground());
    if (b.recordCount >= ListRows) {
        b.topRecord = b.recordCount - (ListRows - 1);
        b.cursorRow = ListRows;
    } else {
        b.topRecord = 1;
        b.cursorRow = uint8_t(b.recordCount);
    }
    for (int i = 1; i <= ListRows && b.topRecord - 1 + i <= b.recordCount; ++i) paintRecord(b, i, b.topRecord - 1 + i);
}

void scrollList(ArchiveBrowser& b, int n) {
    uint8_t blankAttr = activeScheme.windowBackground();
    if (n > 0) {
        scrollUp(ListLeft, ListTop, ListRight, ListBottom, n, ' ', blankAttr);
        for (int i = 1; i <= n; ++i) {
            int32_t number = b.topRecord + (ListRows - 1) + i;
            if (number <= b.recordCount) paintRecord(b, ListRows - n + i, number);
        }
    } else if (n < 0) {
        scrollDown(ListLeft, ListTop, ListRight, ListBottom, -n, ' ', blankAttr);
        for (int i = -n; i >= 1; --i) {
            int32_t number = b.topRecord + n + i - 1;
            if (number >= 1 && number <= b.recordCount) paintRecord(b, i, number);
        }
    }
    b.topRecord += n;
}

uint8_t browseArchive(ArchiveBrowser& b) {
    Dialog window;
    openDialog(window, WindowLeft, WindowTop, WindowRight, WindowBottom,
               "Systems saved (1-" + intToText(b.recordCount, 0) + ")", 3);
    writeText(BarLeft, HeaderRow, ColumnHeader, activeScheme.extra());
    writeText(BarLeft, KeyLineRow, KeyLine, activeScheme.extra());
    b.markCount = 0;
    showFirstPage(b);
    setCursorBar(b, activeScheme.reverse());
    uint8_t key;
    bool onlyMoved;  // an empty list waits for a key or a click, not for the pointer's motion
    do {
        InputEvent e = readInput();
        key = e.kind == InputEvent::Key ? e.key : 0;
        onlyMoved = e.kind == InputEvent::PointerOver;
        setCursorBar(b, activeScheme.windowBackground());
        if (b.recordCount > 0 && e.kind != InputEvent::Key) key = actOnPointer(b, e);
        else if (b.recordCount > 0) actOnKey(b, key);
        writePositionLine(b);
        setCursorBar(b, activeScheme.reverse());
    } while (key != KeyEnter && key != KeyEsc && (b.recordCount > 0 || onlyMoved));
    // Marks only decorate the list: they are dropped with the window.
    closeDialog(window);
    return key;
}

bool loadSystem(Session& session, ParameterEditor editParameters) {
    ArchiveBrowser b;
    if (!openArchive(b.archive)) {
        messageBox(35, 13, "No systems to load", "press any key", 1000, true);
        return false;
    }
    b.recordCount = countRecords(b.archive);
    b.editParameters = editParameters;
    bool loaded = browseArchive(b) == KeyEnter && b.recordCount >= 1;
    if (loaded) readRecord(b.archive, b.topRecord - 2 + b.cursorRow, session.settings.design);
    closeArchive(b.archive);
    if (!loaded) return false;
    // A record from elsewhere may count more bodies than there are slots: it is never drawn.
    const SystemDesign& design = session.settings.design;
    session.systemExists = design.lastBody >= 1 && design.lastBody < MaxBodies;
    session.zoomed = false;
    return true;
}
