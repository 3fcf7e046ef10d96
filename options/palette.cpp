// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/palette.h"

#include <string>

#include "model/model.h"
#include "tui/desktop.h"
#include "tui/dialog.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/menu.h"
#include "tui/textscreen.h"

namespace {

constexpr int ItemCount = 13;
constexpr int SaveItem = 13;
constexpr int BlinkItem = 10;
constexpr int DesktopCharItem = 11;
constexpr int IndicatorCharItem = 12;
constexpr int FirstItemRow = 9;  // item k is on row k + 8
constexpr int LabelColumn = 8;
constexpr int LabelWidth = 19;
constexpr int IndicatorColumn = 7;
constexpr int SampleCharColumn = 25;

// Dialog frame and saved area.
constexpr int DialogLeft = 6, DialogTop = 8, DialogRight = 28, DialogBottom = 22;

constexpr uint8_t FilledSquare = 254;
constexpr uint8_t UpTriangle = 30;

struct ColorItem {
    const char* label;
    uint8_t slot;  // slot of the scheme it edits; unused for "Save parameters"
};

// The order of the items is not that of the slots: "Blink" comes after "Extra" and "Notes".
const ColorItem Items[ItemCount + 1] = {
    {"", 0},
    {"Background", BackgroundSlot},
    {"Window background", WindowBackgroundSlot},
    {"Active window", ActiveWindowSlot},
    {"Inactive window", InactiveWindowSlot},
    {"Window shadow", WindowShadowSlot},
    {"Reverse", ReverseSlot},
    {"Light", LightSlot},
    {"Extra", ExtraSlot},
    {"Notes", NotesSlot},
    {"Blink", BlinkSlot},
    {"Desktop char :   ", DesktopCharSlot},
    {"Indicator char : ", IndicatorCharSlot},
    {"Save parameters", 0},
};

int itemRow(int item) { return item + FirstItemRow - 1; }

void putIndicator(int item) {
    fillRun(IndicatorColumn, itemRow(item), 1, activeScheme.indicatorChar(), activeScheme.light());
}

// Each label in the attribute it stands for, and the two characters after their labels.
void paintSamples(const ColorScheme& w) {
    for (int item = 1; item < DesktopCharItem; ++item)
        setAttrRun(LabelColumn, itemRow(item), LabelWidth, w.slots[Items[item].slot]);
    writeChars(SampleCharColumn, itemRow(DesktopCharItem), std::string(1, char(w.desktopChar())));
    writeChars(SampleCharColumn, itemRow(IndicatorCharItem), std::string(1, char(w.indicatorChar())));
}

// Cell (c, r) of a grid (see runGrid) under a pointer event; false, and c and r unchanged, for none.
bool gridCellAt(const InputEvent& e, int columns, int gridLeft, int step, int& c, int& r) {
    int dx = e.column - (gridLeft + step), dy = e.row - 5;
    if (e.kind == InputEvent::Key || dx < 0 || dx >= step * columns || dy < 0 || dy >= 16) return false;
    c = dx / step + 1;
    r = dy / 2 + 1;
    return true;
}

// One grid picker of columns × 8 cells; the marker under cell (c, r) stands at column
// gridLeft + step × c, row 4 + 2r. It starts on the value's cell (a blink bit is ignored: the
// grid has none) and moves with the arrows, wrapping at every edge; CR gives the value the
// chosen cell, Esc does not. The pointer over a cell (its sample, the marker's place under it
// and the columns up to the next cell) moves the marker there, a click chooses the cell.
// Returns that closing key.
uint8_t runGrid(uint8_t& value, int columns, int gridLeft, int step) {
    int c = value % columns + 1, r = value / columns % 8 + 1;
    uint8_t key;
    do {
        int x = gridLeft + step * c, y = 4 + 2 * r;
        writeText(x, y, std::string(1, char(UpTriangle)), activeScheme.light());
        InputEvent e = readInput();
        key = e.kind == InputEvent::Key ? e.key : 0;
        writeText(x, y, " ", activeScheme.windowBackground());
        if (gridCellAt(e, columns, gridLeft, step, c, r) && e.kind != InputEvent::PointerOver) key = KeyEnter;
        if (key == KeyUp) r = r == 1 ? 8 : r - 1;
        else if (key == KeyDown) r = r == 8 ? 1 : r + 1;
        else if (key == KeyLeft) c = c == 1 ? columns : c - 1;
        else if (key == KeyRight) c = c == columns ? 1 : c + 1;
        else if (key == KeyEnter) value = uint8_t((r - 1) * columns + (c - 1));
    } while (key != KeyEnter && key != KeyEsc);
    return key;
}

}  // namespace

uint8_t pickColor(uint8_t& value) {
    Dialog grid;
    openDialog(grid, 36, 4, 70, 21, "Colors palette", 2);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 16; ++c)
            writeText(36 + 2 * c, 3 + 2 * r, std::string(1, char(FilledSquare)), uint8_t((r - 1) * 16 + (c - 1)));
    uint8_t key = runGrid(value, 16, 36, 2);
    closeDialog(grid);
    return key;
}

uint8_t pickChar(uint8_t& value) {
    Dialog grid;
    openDialog(grid, 36, 4, 71, 21, "Characters", 2);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 32; ++c) writeChars(37 + c, 3 + 2 * r, std::string(1, char((r - 1) * 32 + (c - 1))));
    uint8_t key = runGrid(value, 32, 37, 1);
    closeDialog(grid);
    return key;
}

void editColors(Session& session, Menu& rootMenu, Menu& optionsMenu) {
    Dialog dialog;
    openDialog(dialog, DialogLeft, DialogTop, DialogRight, DialogBottom, "Change colors", 3);
    int cur = session.lastColorItem;
    putIndicator(cur);
    ColorScheme w = activeScheme;
    for (int item = 1; item <= ItemCount; ++item) writeChars(LabelColumn, itemRow(item), Items[item].label);
    writeChars(SampleCharColumn, itemRow(DesktopCharItem), std::string(1, char(activeScheme.desktopChar())));
    writeChars(SampleCharColumn, itemRow(IndicatorCharItem), std::string(1, char(activeScheme.indicatorChar())));
    setAttrRect(SampleCharColumn, itemRow(DesktopCharItem), SampleCharColumn, itemRow(IndicatorCharItem),
                activeScheme.light());
    // The samples are painted at the start and while the latest pick was taken with CR.
    uint8_t pickKey = KeyEnter;
    uint8_t key;
    for (;;) {
        if (pickKey == KeyEnter) paintSamples(w);
        int prev = cur;
        if (cur == SaveItem) setAttrRun(LabelColumn, itemRow(SaveItem), LabelWidth, activeScheme.reverse());
        InputEvent e = readInput();
        key = e.kind == InputEvent::Key ? e.key : 0;
        if (cur == SaveItem) setAttrRun(LabelColumn, itemRow(SaveItem), LabelWidth, activeScheme.windowBackground());
        if (int item = itemUnderPointer(e, IndicatorColumn, LabelColumn + LabelWidth - 1, FirstItemRow, ItemCount)) {
            cur = item;
            if (e.kind != InputEvent::PointerOver) key = KeyEnter;
        }
        if (key == KeyUp) {
            cur = cur == 1 ? ItemCount : cur - 1;
        } else if (key == KeyDown) {
            cur = cur == ItemCount ? 1 : cur + 1;
        } else if (key == KeyEnter && cur != SaveItem) {
            setFrameAttr(DialogLeft, DialogTop, DialogRight, DialogBottom, activeScheme.inactiveWindow());
            uint8_t& slot = w.slots[Items[cur].slot];
            if (cur == BlinkItem) {
                // The blink bit stays as it was: the user picks the colours among the 128 others.
                slot ^= 0x80;
                pickKey = pickColor(slot);
                slot ^= 0x80;
            } else if (cur >= DesktopCharItem) {
                pickKey = pickChar(slot);
            } else {
                pickKey = pickColor(slot);
            }
            setFrameAttr(DialogLeft, DialogTop, DialogRight, DialogBottom, activeScheme.activeWindow());
        }
        if (cur != prev) {
            fillRun(IndicatorColumn, itemRow(prev), 1, ' ', activeScheme.windowBackground());
            putIndicator(cur);
        }
        if (key == KeyEsc || (key == KeyEnter && cur == SaveItem)) break;
    }
    session.lastColorItem = uint8_t(cur);
    closeDialog(dialog);
    if (key == KeyEsc) return;
    (textScreen.isMono ? session.settings.monoScheme : session.settings.colorScheme) = w;
    activeScheme = w;
    closeMenu(optionsMenu);
    closeMenu(rootMenu);
    drawDesktop();
    openMenu(rootMenu);
    openMenu(optionsMenu);
}
