// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/paramdialog.h"

#include "tui/dialog.h"
#include "tui/fields.h"
#include "tui/input.h"
#include "tui/textscreen.h"

namespace {

constexpr int LabelColumn = 17;
constexpr int IndicatorColumn = 16;
constexpr int FirstRow = 9;  // row of field 1; field f is on row f + 8
constexpr int SaveField = 10;
constexpr int SaveWidth = 15;  // "Save parameters"

// The values index Lines and the texts in writeLines and also give the screen row, so the order
// must be the same in all three. SaveField follows NoteField directly.
enum Field { GField = 1, VelocityField, ColorRateField, RadiusRatioField, DtField, LockField, FunctionField,
             VideoField, NoteField };

struct FieldLine {
    const char* label;
    // One blank after the label: "Color rate:" has 11 characters from column 17, so its value
    // starts at 17 + 11 + 1 = 29. A changed label needs a new column.
    int valueColumn;
};

const FieldLine Lines[NoteField + 1] = {
    {"", 0},
    {"G (accelleration costant):", 44},
    {"Maximum planet velocity(*):", 45},
    {"Color rate:", 29},
    {"Radius ratio:", 31},
    {"\xEB" "t:", 21},  // code page 437 235 is the delta
    {"Lock suns:", 28},
    {"Draw function:", 32},
    {"Video mode:", 29},
    {"Note:", 23},
};

constexpr int NoteSize = 50;

// The dialog's lines inside its frame: under the pointing rule a click on one goes to its field.
constexpr CellArea FieldLines = {IndicatorColumn, FirstRow, 72, FirstRow + SaveField - 1};

int fieldUnder(const InputEvent& click) { return click.row - FirstRow + 1; }

CharSet dialogExitKeys() {
    CharSet keys;
    keys.add(KeyEnter).add(KeyEsc).add(KeyUp).add(KeyDown);
    return keys;
}

// Field 1 is on row 9 and "Save parameters", stop 10, on row 18, the last row inside the dialog's
// frame.
int rowOf(int field) { return field + FirstRow - 1; }

void drawIndicator(int field) {
    fillRun(IndicatorColumn, rowOf(field), 1, activeScheme.indicatorChar(), activeScheme.light());
}

// Values count from 1: 10 gives "J", while 0 or a value above count gives "?".
std::string chooserLetter(uint8_t value, int count) {
    return value >= 1 && value <= count ? std::string(1, char('A' + value - 1)) : "?";
}

void writeLines(const DrawParameters& p) {
    std::string lock(1, char(p.lockSuns));
    const std::string values[NoteField + 1] = {
        "", realToText(p.g, 0), realToText(p.maxPlanetVelocity, 0), realToText(p.colorRate, 0),
        realToText(p.radiusRatio, 0), realToText(p.dt, 0), lock, drawFunctionName(p.drawFunction),
        videoModeText(p.videoMode), p.note.text()};
    for (int f = GField; f <= NoteField; ++f) labelledText(LabelColumn, rowOf(f), Lines[f].label, values[f]);
    writeChars(LabelColumn, rowOf(SaveField), "Save parameters");
}

// Edits one field (or waits on "Save parameters"); returns the key that left it, KeyClick for a
// click on another line of the dialog.
uint8_t editField(int field, DrawParameters& p) {
    const CharSet exitKeys = dialogExitKeys();
    const int x = Lines[field < SaveField ? field : 0].valueColumn, y = rowOf(field);
    switch (field) {
        case GField: return realField(p.g, x, y, exitKeys, FieldLines);
        case VelocityField: return realField(p.maxPlanetVelocity, x, y, exitKeys, FieldLines);
        case ColorRateField: return realField(p.colorRate, x, y, exitKeys, FieldLines);
        case RadiusRatioField: return realField(p.radiusRatio, x, y, exitKeys, FieldLines);
        case DtField: return realField(p.dt, x, y, exitKeys, FieldLines);
        case LockField: {
            CharSet yesNo;
            yesNo.add('N').add('Y');
            return charField(p.lockSuns, x, y, yesNo, exitKeys, FieldLines);
        }
        case FunctionField: return chooseDrawFunction(p.drawFunction, x, y);
        case VideoField: return chooseResolution(p.videoMode, x, y);
        case NoteField: {
            CharSet printable;
            printable.addRange(32, 127);
            std::string text = p.note.text();
            uint8_t key = textField(text, NoteSize, x, y, printable, exitKeys, FieldLines);
            // An untouched note keeps its stored bytes, length byte included.
            if (text != p.note.text()) p.note.assign(text);
            return key;
        }
        default: {
            setAttrRun(LabelColumn, y, SaveWidth, activeScheme.reverse());
            uint8_t key;
            do key = readKeyOrClick();
            while (key == KeyClick && !FieldLines.has(lastClick().column, lastClick().row));
            setAttrRun(LabelColumn, y, SaveWidth, activeScheme.windowBackground());
            return key;
        }
    }
}

// Highlights the chooser's cell in the dialog until one of the keys that close it is read; a
// click on an entry of the chooser is that entry's letter (letterAt: the letter under a pointer
// event, or 0), and one on another line of the dialog, beside the chooser's window, is KeyClick.
uint8_t readChooserKey(int x, int y, const CellArea& window, bool (*accepted)(uint8_t),
                       uint8_t (*letterAt)(const InputEvent&)) {
    for (;;) {
        setAttrRun(x, y, 1, activeScheme.reverse());
        InputEvent e = readInput();
        setAttrRun(x, y, 1, activeScheme.windowBackground());
        uint8_t key = e.key;
        // The second click of a double click belongs to the first: it may have opened this chooser.
        if (e.kind == InputEvent::PointerOver || e.kind == InputEvent::DoubleClick) continue;
        if (e.kind != InputEvent::Key) {
            key = letterAt(e);
            if (key == 0) {
                if (FieldLines.has(e.column, e.row) && e.row != y && !window.has(e.column, e.row)) return KeyClick;
                continue;
            }
        }
        if (key == KeyEnter || key == KeyEsc || key == KeyUp || key == KeyDown || accepted(key)) return key;
    }
}

bool isFunctionLetter(uint8_t k) { return k >= 'A' && k <= 'F'; }

// The "Draw functions" chooser lists A..F on rows 7..12 inside columns 41..62.
uint8_t functionLetterAt(const InputEvent& e) {
    int item = itemUnderPointer(e, 41, 62, 7, DrawFunctionCount);
    return item ? uint8_t('A' + item - 1) : 0;
}

// "Change resolution" lists A..F on rows 6..11 in columns 41..53, G..K beside them in 54..70.
uint8_t resolutionLetterAt(const InputEvent& e) {
    int first = itemUnderPointer(e, 41, 53, 6, 6), second = itemUnderPointer(e, 54, 70, 6, VideoModeCount - 6);
    return first ? uint8_t('A' + first - 1) : second ? uint8_t('G' + second - 1) : 0;
}

// B (640x200x16) and H (640x400x256) are shown but cannot be chosen.
bool isResolutionLetter(uint8_t k) { return k >= 'A' && k <= 'K' && k != 'B' && k != 'H'; }

}  // namespace

std::string videoModeText(uint8_t v) {
    // The range is checked before v is used as an index; 10 gives "800x600x256".
    if (v < 1 || v > VideoModeCount) return "?";
    return std::string(ResolutionNames[v]) + (videoModeDepth(v) == 256 ? "x256" : "x16");
}

uint8_t chooseDrawFunction(uint8_t& value, int x, int y) {
    Dialog chooser;
    const CellArea window = {40, 6, 64, 14};  // with its shadow
    openDialog(chooser, window.left, window.top, window.right - 1, window.bottom - 1, "Draw functions", 2);
    for (int i = 0; i < DrawFunctionCount; ++i) {
        writeText(42, 7 + i, std::string(1, char('A' + i)), activeScheme.light());
        writeText(44, 7 + i, DrawFunctionNames[i + 1], activeScheme.windowBackground());
    }
    writeChars(x, y, chooserLetter(value, DrawFunctionCount) + std::string(16, ' '));
    uint8_t key = readChooserKey(x, y, window, isFunctionLetter, functionLetterAt);
    if (isFunctionLetter(key)) value = uint8_t(key - 'A' + 1);
    writeChars(x, y, drawFunctionName(value));
    closeDialog(chooser);
    return key == KeyEnter || isFunctionLetter(key) ? uint8_t(KeyDown) : key;
}

uint8_t chooseResolution(uint8_t& value, int x, int y) {
    Dialog chooser;
    const CellArea window = {40, 4, 72, 13};  // with its shadow
    openDialog(chooser, window.left, window.top, window.right - 1, window.bottom - 1, "Change resolution", 2);
    writeText(41, 5, "   16c          256c          ", activeScheme.extra());
    for (int i = 0; i < VideoModeCount; ++i) {
        int c = (i / 6) * 13 + 42, r = i % 6 + 6;
        writeText(c, r, std::string(1, char('A' + i)), activeScheme.light());
        writeText(c + 2, r, ResolutionNames[i + 1], activeScheme.windowBackground());
    }
    writeChars(x, y, chooserLetter(value, VideoModeCount) + std::string(11, ' '));
    uint8_t key = readChooserKey(x, y, window, isResolutionLetter, resolutionLetterAt);
    if (isResolutionLetter(key)) value = uint8_t(key - 'A' + 1);
    writeChars(x, y, videoModeText(value));
    closeDialog(chooser);
    return key == KeyEnter || isResolutionLetter(key) ? uint8_t(KeyDown) : key;
}

bool editDrawParameters(SystemDesign& design) {
    Dialog dialog;
    openDialog(dialog, 15, 8, 73, 19, "Draw parameters", 4);
    SystemDesign copy = design;
    writeLines(copy.params);
    bool accepted = true;
    int current = GField;
    drawIndicator(current);
    uint8_t key;
    do {
        int previous = current;
        key = editField(current, copy.params);
        if (key == KeyClick) {
            // A click on "Save parameters" presses it, as Enter there does.
            current = fieldUnder(lastClick());
            if (current == SaveField) current = GField, key = KeyEnter;
        } else if (key == KeyUp) current = current == GField ? SaveField : current - 1;
        else if (key == KeyDown || key == KeyEnter) current = current == SaveField ? GField : current + 1;
        else if (key == KeyEsc) accepted = false;
        if (current != previous) {
            fillRun(IndicatorColumn, rowOf(previous), 1, ' ', activeScheme.windowBackground());
            drawIndicator(current);
        }
    } while (!(current == GField && key == KeyEnter) && accepted);
    if (accepted) design = copy;
    closeDialog(dialog);
    return accepted;
}
